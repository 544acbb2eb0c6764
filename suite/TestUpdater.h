// Updating one test file from its RUN lines: run the commands, generate
// check lines for each checked run's output, merge them over the runs'
// prefixes, keep the blocks that still pass, verify the new file against
// every output with each RUN line's own options, and write it atomically.
//
// updateTestFile is self-contained and may run for several files at once
// on different threads. Reports own their text.
#pragma once

#include <string>
#include <vector>

namespace trovex::suite {

struct UpdateSettings {
  // Generation options from the command line: --label, --var, --rules and
  // -D. When none is given, those remembered in the file are used.
  std::vector<std::string> labels;
  std::vector<std::string> variables; // NAME=REGEX
  std::vector<std::string> ruleSets;
  std::vector<std::string> defines; // NAME=VALUE
  std::vector<std::string> substitutions; // %NAME=VALUE
  unsigned timeoutSeconds = 60;
  bool regenerateAll = false; // --mode=all
  bool allowUnused = false;
  // Write the file (otherwise only report what would change).
  bool write = true;
  // Give the unified diff of the change.
  bool wantDiff = false;
};

enum class UpdateOutcome { Updated, Unchanged, Failed };

struct UpdateReport {
  UpdateOutcome outcome = UpdateOutcome::Failed;
  // For Failed: one line saying why.
  std::string reason;
  // Lines that explain more (a command's standard error, the failing
  // diagnostics, removed blocks), each ending in a line break.
  std::string details;
  // The unified diff when asked for and the file changes.
  std::string diff;
  // Set when verification of the new file failed: an internal error.
  bool internalError = false;
};

UpdateReport updateTestFile(const std::string &path,
                            const UpdateSettings &settings);

// The generation options remembered in a file ("trovex-suite: ..." on a
// comment line after the RUN lines), as words; empty when there is none.
std::vector<std::string> readRememberedOptions(const std::string &fileText);

} // namespace trovex::suite
