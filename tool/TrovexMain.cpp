// The trovex command: its command line, turned into run settings and file
// texts for the run (run/PreparedCheck), whose status it returns.
//
// The settings hold views into the option values, which the option library
// keeps until the program ends.
#include "tool/TrovexMain.h"

#include "run/InputLoader.h"
#include "run/PreparedCheck.h"
#include "support/output/OutStream.h"
#include "support/system/CrashGuard.h"
#include "tool/ToolOptions.h"

#include <optional>
#include <string>

namespace trovex {

void printCommandLine(int argc, const char *const *argv) {
  OutStream &errors = standardError();
  errors << "Trovex command line: ";
  for (int i = 0; i < argc; ++i)
    errors << ' ' << argv[i];
  errors << '\n';
}

int runTrovex(int argc, char **argv) {
  CrashGuard crashGuard(argc, argv, /*pipeExit=*/true);
  cl::parseArguments(argc, argv, "", nullptr, "TROVEX_OPTS");

  RunSettings settings;
  settings.dump = computeDumpSettings(toolopt::dumpInput.values(),
                                      toolopt::dumpInputFilter.values(),
                                      toolopt::dumpInputContext.values());
  OutStream &errors = standardError();
  const std::string &checkFileName = toolopt::checkFileName.getValue();
  if (settings.dump.mode != DumpMode::Help && checkFileName.empty()) {
    errors << "<check-file> not specified\n";
    return 2;
  }

  CheckOptions &options = settings.options;
  for (const std::string &prefix : toolopt::checkPrefixes)
    options.checkPrefixes.push_back(prefix);
  for (const std::string &prefix : toolopt::commentPrefixes)
    options.commentPrefixes.push_back(prefix);
  for (const std::string &pattern : toolopt::implicitCheckNot)
    options.implicitCheckNot.push_back(pattern);
  for (const std::string &define : toolopt::globalDefines)
    settings.defines.push_back(define);
  options.strictWhitespace = toolopt::strictWhitespace;
  options.allowEmpty = toolopt::allowEmpty;
  options.allowUnusedPrefixes = toolopt::allowUnusedPrefixes;
  options.matchFullLines = toolopt::matchFullLines;
  options.ignoreCase = toolopt::ignoreCase;
  options.defaultCheckPrefixInUse = false;
  options.enableVarScope = toolopt::enableVarScope;
  options.allowDeprecatedDagOverlap = toolopt::allowDeprecatedDagOverlap;
  options.verbose = toolopt::verbose;
  options.veryVerbose = toolopt::veryVerbose;
  if (options.veryVerbose)
    options.verbose = true;

  // A large input file is loaded on a second thread while the check file
  // is read, and verified there as its directives come.
  const std::string &inputFileName = toolopt::inputFileName.getValue();
  const RunText check{checkFileName, checkFileName, true};
  const RunText input{inputFileName, inputFileName, true};
  PreparedCheck prepared(settings);
  InputOutcome outcome;
  if (settings.dump.mode != DumpMode::Help && inputFileName != checkFileName) {
    InputLoader loader(inputFileName, options.strictWhitespace);
    outcome = prepared.readAndCheck(check, input, errors, standardOutput(),
                                    loader);
  } else {
    if (std::optional<int> status =
            prepared.read(check, errors, standardOutput()))
      return *status;
    outcome = prepared.check(input, errors);
  }
  if (outcome.emptyInputRefused)
    printCommandLine(argc, argv);
  return outcome.status;
}

} // namespace trovex
