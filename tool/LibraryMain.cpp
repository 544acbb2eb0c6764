// A second trovex program, built on the public library instead of the run
// layer: it parses the same command line with the command's own options,
// hands the files to trovex::check and writes what the result holds. The
// end-to-end cases run through it too, which shows that the library gives
// the command's verdicts and bytes.
#include "support/output/OutStream.h"
#include "support/system/CrashGuard.h"
#include "tool/ToolOptions.h"
#include "tool/TrovexMain.h"
#include "trovex/Check.h"

#include <algorithm>

namespace {

using namespace trovex;

InputDumpMode publicMode(DumpMode mode) {
  switch (mode) {
  case DumpMode::Never:
    return InputDumpMode::Never;
  case DumpMode::Fail:
    return InputDumpMode::Fail;
  case DumpMode::Always:
    return InputDumpMode::Always;
  case DumpMode::Help:
    return InputDumpMode::Help;
  }
  return InputDumpMode::Fail;
}

InputDumpFilter publicFilter(DumpFilter filter) {
  switch (filter) {
  case DumpFilter::Error:
    return InputDumpFilter::Error;
  case DumpFilter::Annotation:
    return InputDumpFilter::Annotation;
  case DumpFilter::AnnotationFull:
    return InputDumpFilter::AnnotationFull;
  case DumpFilter::All:
    return InputDumpFilter::All;
  }
  return InputDumpFilter::Error;
}

int runOnLibrary(int argc, char **argv) {
  CrashGuard crashGuard(argc, argv, /*pipeExit=*/true);
  cl::parseArguments(argc, argv, "", nullptr, "TROVEX_OPTS");

  CheckSettings settings;
  // The largest value of each dump option given wins.
  const auto &modes = toolopt::dumpInput.values();
  if (!modes.empty())
    settings.dumpInput = publicMode(*std::max_element(modes.begin(), modes.end()));
  const auto &filters = toolopt::dumpInputFilter.values();
  if (!filters.empty())
    settings.dumpInputFilter =
        publicFilter(*std::max_element(filters.begin(), filters.end()));
  const auto &contexts = toolopt::dumpInputContext.values();
  if (!contexts.empty())
    settings.dumpInputContext =
        *std::max_element(contexts.begin(), contexts.end());

  const std::string &checkFileName = toolopt::checkFileName.getValue();
  if (settings.dumpInput != InputDumpMode::Help && checkFileName.empty()) {
    standardError() << "<check-file> not specified\n";
    return 2;
  }
  settings.checkPrefixes.assign(toolopt::checkPrefixes.begin(),
                                toolopt::checkPrefixes.end());
  settings.commentPrefixes.assign(toolopt::commentPrefixes.begin(),
                                  toolopt::commentPrefixes.end());
  settings.implicitCheckNot.assign(toolopt::implicitCheckNot.begin(),
                                   toolopt::implicitCheckNot.end());
  settings.defines.assign(toolopt::globalDefines.begin(),
                          toolopt::globalDefines.end());
  settings.strictWhitespace = toolopt::strictWhitespace;
  settings.allowEmpty = toolopt::allowEmpty;
  settings.allowUnusedPrefixes = toolopt::allowUnusedPrefixes;
  settings.matchFullLines = toolopt::matchFullLines;
  settings.ignoreCase = toolopt::ignoreCase;
  settings.enableVarScope = toolopt::enableVarScope;
  settings.allowDeprecatedDagOverlap = toolopt::allowDeprecatedDagOverlap;
  settings.verbosity = toolopt::veryVerbose ? 2 : toolopt::verbose ? 1 : 0;
  // Colours as the command would write them to standard error.
  settings.color = colorsWanted(standardError());

  CheckResult result =
      check(TextSource::fromFile(checkFileName),
            TextSource::fromFile(toolopt::inputFileName.getValue()), settings);
  standardOutput() << result.stdoutText;
  standardError() << result.stderrText;
  if (result.emptyInputRefused)
    printCommandLine(argc, argv);
  return result.status;
}

} // namespace

int main(int argc, char **argv) { return runOnLibrary(argc, argv); }
