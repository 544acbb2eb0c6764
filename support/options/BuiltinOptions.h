// The options every program gets from the option library and the runtime:
// help, version and option-value switches ("Generic Options"), the general
// runtime options (statistics, timers, debug counters, random seed, crash
// handling) and the color option ("Color Options").
//
// Both groups are created on first use (at parse start) and destroyed at
// shutdown; their values stay readable until then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace trovex {
class OutStream;
}

namespace trovex::cl {

class HelpCategory;

// Creates and registers the built-in and general runtime options (once).
void createBuiltinOptions();

// What -help and -help-hidden print: with more than one category the
// categorized help, after making help-list visible so that it is listed;
// otherwise the list help. Does not exit.
void printChosenHelp(OutStream &out, bool showHidden);

// The built-in categories, made on first use.
HelpCategory &genericCategory();
HelpCategory &colorCategory();

// Values of the general runtime options after parsing.
struct RuntimeOptionValues {
  bool stats = false;
  bool statsJson = false;
  std::string infoOutputFile;
  std::vector<std::string> debugCounters;
  bool disableSymbolication = false;
  std::string crashDiagnosticsDir;
};
// The outside variables of the general runtime options.
const RuntimeOptionValues &runtimeOptionValues();
// Whether print-options / print-all-options were given.
bool printOptionsRequested();
bool printAllOptionsRequested();

} // namespace trovex::cl
