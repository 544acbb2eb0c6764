// Linting one check file: the lines that look like checks but check
// nothing. Reports misspelt directives (words the checker reads as text),
// and, from the file's RUN lines, prefixes no directive uses, directives of
// prefixes no RUN line names and -D variables no pattern uses.
//
// Findings hold offsets into the linted text and own their messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::suite {

struct LintSettings {
  // The check prefixes looked for; empty: those of the file's checked RUN
  // lines (each RUN line's set on its own), or CHECK when it has none.
  std::vector<std::string> checkPrefixes;
  // The comment prefixes, whose lines are not examined; empty: each RUN
  // line's own, or the defaults COM and RUN.
  std::vector<std::string> commentPrefixes;
};

struct LintFinding {
  size_t offset = 0; // where the caret goes, into the linted text
  std::string message;
  bool operator==(const LintFinding &) const = default;
};

// The findings for text, the content of the file at path (the name RUN
// lines give it as %s), ordered by offset. Fails (nullopt, with the reason
// in error) only when the prefixes of settings are invalid.
std::optional<std::vector<LintFinding>>
lintCheckFile(std::string_view text, std::string_view path,
              const LintSettings &settings, std::string *error);

// True when a pattern text uses the variable name: "[[NAME]]", or NAME in
// a numeric block other than as the variable it defines ("[[#NAME+1]]",
// not "[[#NAME:]]"). Definitions ("[[NAME:re]]") are no uses.
bool patternUsesVariable(std::string_view pattern, std::string_view name);

} // namespace trovex::suite
