// The built-in options (help, version, option-value switches) and the
// general runtime options, created together at the start of a parse.
//
// Both groups are lazily created singletons destroyed at shutdown; the
// runtime options keep their values in the group's outside variables and
// push the crash-handling and color values to their owners as they arrive.
#include "support/options/BuiltinOptions.h"

#include "support/options/HelpPrinter.h"
#include "support/options/OptionRegistry.h"
#include "support/options/Setting.h"
#include "support/output/OutStream.h"
#include "support/system/CrashGuard.h"
#include "support/system/LazySingleton.h"
#include "support/system/ProgramExit.h"

#include <functional>

namespace trovex::cl {

namespace {

struct GenericCategoryCreator {
  static void *call() { return new HelpCategory("Generic Options"); }
};
struct ColorCategoryCreator {
  static void *call() { return new HelpCategory("Color Options"); }
};
LazySingleton<HelpCategory, GenericCategoryCreator> theGenericCategory;
LazySingleton<HelpCategory, ColorCategoryCreator> theColorCategory;

// An option that acts when given (prints help or the version and exits)
// instead of storing a value. Its value is read as a bool; only a true value
// acts.
class ActionOption : public OptionBase {
public:
  template <typename... Mods>
  ActionOption(std::function<void()> action, const Mods &...mods)
      : OptionBase(AtMostOnce, Visible), action_(std::move(action)) {
    (apply(mods), ...);
    finishConstruction();
  }

  [[nodiscard]] bool takeValue(unsigned position, std::string_view argName,
                               std::string_view value) override {
    bool wanted = false;
    if (readBool(*this, argName, value, wanted))
      return true;
    setPosition(position);
    if (wanted)
      action_();
    return false;
  }
  size_t helpWidth() const override { return nameWidth(name()); }
  void printHelp(OutStream &out, size_t globalWidth) const override {
    printPlainHelp(out, *this, globalWidth);
  }
  void printValue(OutStream &out, size_t globalWidth,
                  bool force) const override {
    if (!force)
      return;
    printOptionNameLine(out, *this, globalWidth);
    out << "= *cannot print option value*\n";
  }
  void restoreDefault() override {}

private:
  std::function<void()> action_;
};

[[noreturn]] void finishAndExit() { endProgram(0); }

// The options every program gets from the option library.
struct BuiltinGroup {
  HelpCategory &generic = *theGenericCategory;

  ActionOption helpList{
      [] {
        printHelpText(standardOutput(), /*categorized=*/false,
                      /*showHidden=*/false);
        finishAndExit();
      },
      "help-list",
      help("Display list of available options (--help-list-hidden for more)"),
      ValueDisallowed, HelpHidden, category(generic), sub(AllScopes)};
  ActionOption helpListHidden{
      [] {
        printHelpText(standardOutput(), /*categorized=*/false,
                      /*showHidden=*/true);
        finishAndExit();
      },
      "help-list-hidden", help("Display list of all available options"),
      ValueDisallowed, HelpHidden, category(generic), sub(AllScopes)};
  ActionOption helpOption{[this] { chooseHelp(/*showHidden=*/false); }, "help",
                          help("Display available options (--help-hidden "
                               "for more)"),
                          ValueDisallowed, category(generic), sub(AllScopes)};
  alias helpAlias{"h", help("Alias for --help"), aliasopt(helpOption),
                  Overridable};
  ActionOption helpHidden{[this] { chooseHelp(/*showHidden=*/true); },
                          "help-hidden",
                          help("Display all available options"),
                          ValueDisallowed, HelpHidden, category(generic),
                          sub(AllScopes)};
  setting<bool> printOptions{
      "print-options",
      help("Print non-default options after command line parsing"),
      initial(false), HelpHidden, category(generic), sub(AllScopes)};
  setting<bool> printAllOptions{
      "print-all-options",
      help("Print all option values after command line parsing"),
      initial(false), HelpHidden, category(generic), sub(AllScopes)};
  ActionOption version{
      [] {
        printVersion(standardOutput());
        finishAndExit();
      },
      "version", help("Display the version of this program"),
      ValueDisallowed, category(generic)};

  void chooseHelp(bool showHidden) {
    printChosenHelp(standardOutput(), showHidden);
    finishAndExit();
  }
};

// A debug-counter entry is "<counter>=<count>": a non-empty counter name,
// "=", and a decimal count. Anything else is malformed and reported; no
// counter of this program reads the entries.
void checkDebugCounterEntry(std::string_view entry) {
  OutStream &err = OptionRegistry::get().errorStream();
  size_t equal = entry.find('=');
  if (equal == std::string_view::npos || equal == 0) {
    err << "DebugCounter Error: " << entry << " does not have an = in it\n";
    return;
  }
  std::string_view count = entry.substr(equal + 1);
  bool digits = !count.empty();
  for (char c : count)
    digits = digits && c >= '0' && c <= '9';
  if (!digits)
    err << "DebugCounter Error: " << count << " is not a number\n";
}

// The general runtime options. Their values are stored; statistics, timers,
// debug counters and the random seed have no further effect here.
struct RuntimeGroup {
  RuntimeOptionValues values;

  setting<bool> stats{
      "stats",
      help("Enable statistics output from program (available with Asserts)"),
      location(values.stats), initial(false), HelpHidden};
  setting<bool> statsJson{"stats-json",
                          help("Display statistics as json data"),
                          location(values.statsJson), initial(false),
                          HelpHidden};
  setting<bool> trackMemory{
      "track-memory",
      help("Enable -time-passes memory tracking (this may be slow)"),
      initial(false), HelpHidden};
  setting<std::string> infoOutputFile{
      "info-output-file", value_name("filename"),
      help("File to append -stats and -timer output to"),
      location(values.infoOutputFile), initial(std::string()), HelpHidden};
  setting<bool> sortTimers{"sort-timers",
                           help("In the report, sort the timers in each "
                                "group in wall clock time order"),
                           initial(true), HelpHidden};
  setting_list<std::string> debugCounter{
      "debug-counter",
      help("Comma separated list of debug counter skip and count"),
      location(values.debugCounters), CommaSplit, HelpHidden};
  setting<bool> printDebugCounter{
      "print-debug-counter",
      help("Print out debug counter info after all counters accumulated"),
      initial(false), HelpHidden};
  setting<uint64_t> rngSeed{"rng-seed", value_name("seed"),
                            help("Seed for the random number generator"),
                            initial(uint64_t(0)), HelpHidden};
  setting<bool> treatScalable{
      "treat-scalable-fixed-error-as-warning",
      help("Treat issues where a fixed-width property is requested from a "
           "scalable type as a warning, instead of an error."),
      initial(false), AnyNumber, HelpHidden};
  setting<bool> disableSymbolication{
      "disable-symbolication", help("Disable symbolizing crash backtraces."),
      location(values.disableSymbolication), initial(false), HelpHidden};
  setting<std::string> crashDiagnosticsDir{
      "crash-diagnostics-dir", value_name("directory"),
      help("Directory for crash diagnostic files."),
      location(values.crashDiagnosticsDir), initial(std::string()),
      HelpHidden};
  setting<TriBool> color{"color",
                         help("Use colors in output (default=autodetect)"),
                         initial(TriUnset), category(*theColorCategory)};

  RuntimeGroup() {
    debugCounter.setCallback(
        [](const std::string &entry) { checkDebugCounterEntry(entry); });
    disableSymbolication.setCallback(
        [](const bool &value) { setSymbolizationDisabled(value); });
    crashDiagnosticsDir.setCallback(
        [](const std::string &value) { setCrashDiagnosticsDir(value); });
    color.setCallback([](const TriBool &value) {
      setColorOptionState(value == TriTrue    ? ColorOptionState::On
                          : value == TriFalse ? ColorOptionState::Off
                                              : ColorOptionState::Unset);
    });
  }
};

LazySingleton<BuiltinGroup> theBuiltins;
LazySingleton<RuntimeGroup> theRuntime;

} // namespace

HelpCategory &genericCategory() { return *theGenericCategory; }
HelpCategory &colorCategory() { return *theColorCategory; }

void printChosenHelp(OutStream &out, bool showHidden) {
  // With several categories the categorized help is printed, and the list
  // help is then shown in it.
  if (OptionRegistry::get().categories().size() > 1) {
    theBuiltins->helpList.setVisibility(Visible);
    printHelpText(out, /*categorized=*/true, showHidden);
  } else {
    printHelpText(out, /*categorized=*/false, showHidden);
  }
}

void createBuiltinOptions() {
  (void)*theBuiltins;
  (void)*theRuntime;
}

const RuntimeOptionValues &runtimeOptionValues() { return theRuntime->values; }

bool printOptionsRequested() { return theBuiltins->printOptions; }
bool printAllOptionsRequested() { return theBuiltins->printAllOptions; }

} // namespace trovex::cl
