// A test file as lines: each line's text and its line break kept apart, so
// that a rewrite can replace some lines and give back every other byte
// unchanged (CRLF breaks, a missing final line break). Also finds the
// directives of a set of check prefixes on those lines, as the checker
// recognises them.
//
// A TestFile owns its text; Directive views point into its lines.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::suite {

// text without its leading spaces and tabs and its trailing spaces, tabs
// and carriage returns.
std::string_view trimBlanks(std::string_view text);

struct FileLine {
  std::string text;  // without the line break
  std::string brk;   // "\n", "\r\n" or "" (the last line without one)
};

class TestFile {
public:
  explicit TestFile(std::string_view bytes);
  std::vector<FileLine> lines;
  // The break new lines get: that of the first line that has one, "\n"
  // when none has.
  std::string lineBreak = "\n";
  // The bytes again.
  std::string render() const;
};

// A directive of one of the check prefixes on a line.
struct Directive {
  size_t prefixIndex = 0; // into the prefixes searched for
  std::string word;       // the prefix and suffix, e.g. "CHECK-NEXT"
  bool isLabel = false;
  std::string pattern;    // the text after the colon, blanks trimmed
};

// The directive on line (the first, as the checker finds them: a prefix at
// the line's start or after a character that is not a letter, digit, "_"
// or "-", followed by a valid suffix and ":"; the longest prefix wins where
// several start at one place). Comment prefixes ("COM", "RUN" when empty)
// that come first make the line a comment: no directive.
std::optional<Directive>
findDirective(std::string_view line, const std::vector<std::string> &prefixes,
              const std::vector<std::string> &commentPrefixes = {});

} // namespace trovex::suite
