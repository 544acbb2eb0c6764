// Reading the RUN lines of a test file: the commands they hold, the shell
// words of each pipeline stage, the substitutions (%s, %S, %t, %%, and the
// caller's own) and the checked runs, whose last stage runs trovex on the
// test file itself.
//
// Everything returned owns its text; nothing points into the file text.
#pragma once

#include "trovex/Check.h"

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::suite {

// One command of the RUN lines: a line holding "RUN:" (after any comment
// leader), joined with the following RUN lines while it ends in "\".
struct RunCommand {
  std::string text;          // after "RUN:", continuation lines joined
  size_t firstLine = 0;      // 0-based line index of its first RUN line
  size_t lastLine = 0;       // and of its last
  std::string commentLeader; // what precedes "RUN:" on the first line,
                             // e.g. "; ", "// ", "# " (blanks kept)
};

// The RUN commands of a test file, in order.
std::vector<RunCommand> readRunCommands(std::string_view fileText);

// The substitution table of one test: %s, %S, %t, %% and extra entries
// ("%cc" -> "gcc"). Longer names are tried first.
struct Substitutions {
  std::map<std::string, std::string, std::less<>> table;
  // %s = testPath, %S = its folder, %t = tempPath, %% = "%".
  Substitutions(std::string testPath, std::string tempPath);
  // Adds "%NAME=VALUE" (the text of --subst); false when malformed.
  [[nodiscard]] bool add(std::string_view nameEqualsValue);
  // The command with every substitution applied; nullopt when a "%" starts
  // no known name, with that name ("%x") in unknown.
  std::optional<std::string> apply(std::string_view command,
                                   std::string *unknown = nullptr) const;
};

// One stage of a pipeline: its text and its shell words (quotes and
// backslashes resolved; redirections such as "< F" kept as separate words).
struct PipelineStage {
  std::string text;
  std::vector<std::string> words;
};

// The stages of a command, split at "|" outside quotes ("||" does not
// split).
std::vector<PipelineStage> splitPipeline(std::string_view command);

// What a checked run's trovex stage says about how its checks are read.
struct CheckedRun {
  // The command without its trovex stage (and the "|" before it); empty
  // when the trovex stage stands alone. The trovex stage is the last simple
  // command: "make-out && trovex --input-file=F %s" has the producer
  // "make-out", which then does not feed the checker (producerFeedsInput
  // false: it runs for its side effects and the input is F or nothing).
  std::string producer;
  bool producerFeedsInput = false;
  // The file the trovex stage reads: --input-file F (which wins) or "< F".
  // The run's output is then that file's content; a producer before it is
  // run for its side effects only (the checker does not read its pipe).
  std::optional<std::string> inputFile;
  // Prefixes in order (--check-prefix, --check-prefixes); {"CHECK"} when
  // none is given.
  std::vector<std::string> prefixes;
  std::vector<std::string> commentPrefixes; // empty: the defaults
  bool allowUnusedPrefixes = false;
  bool matchFullLines = false;
  bool strictWhitespace = false;
  bool ignoreCase = false;
  bool enableVarScope = false;
  std::vector<std::string> defines; // "NAME=VALUE" of each -D
  // The remaining checking options, so that a check can be run exactly as
  // the RUN line runs it (checkSettingsOf).
  std::vector<std::string> implicitCheckNot;
  bool allowEmpty = false;
  bool allowDeprecatedDagOverlap = false;
  // The trovex stage is "not trovex ...": its checks are meant to fail.
  bool expectsFailure = false;
};

// The checked run of command (after substitution), when its last stage
// runs trovex (by name or path) on the test file: one of its arguments is
// one of testNames (the test's path as substituted for %s, and whatever
// else names the file from its folder).
std::optional<CheckedRun>
readCheckedRun(std::string_view command,
               const std::vector<std::string> &testNames);

// The library settings that check exactly as the RUN line's trovex stage
// does (the dump and verbosity options left at their defaults).
trovex::CheckSettings checkSettingsOf(const CheckedRun &run);

} // namespace trovex::suite
