// The lint sub-command: lints each file named and prints the findings as
// located diagnostics, in the form of trovex's own ("FILE:LINE:COL: error:
// MESSAGE", the line, a caret).
//
// Findings are errors, not warnings: each one is a check that does not do
// what its author wrote, and any finding makes the run fail (status 1) as a
// failing check makes trovex fail. They go to standard output, as the
// command's result; problems that stop a file (it cannot be read, the
// prefixes given are invalid) go to standard error with status 2.
#include "suite/DirectiveScan.h"
#include "suite/Linter.h"
#include "suite/SuiteCommands.h"
#include "suite/SuiteOptions.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/Terminal.h"
#include "support/system/TextBuffer.h"

namespace trovex::suite {

namespace {

constexpr int kClean = 0;
constexpr int kReported = 1;
constexpr int kError = 2;

// Lints one file; returns its status.
int lintFile(const std::string &path, const LintSettings &settings) {
  Result<std::unique_ptr<TextBuffer>> load = loadFileOrStdin(path);
  if (!load) {
    std::error_code code = codeOfError(load.takeError());
    standardError() << "trovex-suite lint: cannot read '" << path
                    << "': " << errorText(code.value()) << "\n";
    return kError;
  }
  SourceBuffers buffers;
  const unsigned id = buffers.addBuffer(std::move(load.value()));
  const TextBuffer &buffer = buffers.bufferAt(id);
  std::string error;
  std::optional<std::vector<LintFinding>> findings =
      lintCheckFile(buffer.text(), path, settings, &error);
  if (!findings) {
    standardError() << "trovex-suite lint: " << path << ": " << error << "\n";
    return kError;
  }
  for (const LintFinding &finding : *findings)
    SourceBuffers::render(buffers.makeDiagnostic(buffer.start() + finding.offset,
                                                 DiagSeverity::Error,
                                                 finding.message),
                          standardOutput());
  return findings->empty() ? kClean : kReported;
}

} // namespace

int runLint() {
  LintSettings settings;
  settings.checkPrefixes = suiteopt::checkPrefixes.values();
  settings.commentPrefixes = suiteopt::commentPrefixes.values();
  if (suiteopt::lintFiles.empty()) {
    standardError() << "trovex-suite lint: name the check files to lint "
                       "(see --help)\n";
    return kError;
  }
  // Prefixes given on the command line are the same for every file: an
  // invalid one is reported once, before any file is read.
  if (!settings.checkPrefixes.empty()) {
    std::string error;
    if (!DirectiveScanner::make({settings.checkPrefixes, settings.commentPrefixes},
                                &error)) {
      standardError() << "trovex-suite lint: " << error << "\n";
      return kError;
    }
  }
  int status = kClean;
  for (const std::string &path : suiteopt::lintFiles)
    status = std::max(status, lintFile(path, settings));
  standardOutput().flush();
  return status;
}

} // namespace trovex::suite
