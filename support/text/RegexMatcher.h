// POSIX extended regular expressions over texts given by pointer and length.
//
// A RegexMatcher owns one compiled expression; it never throws: an invalid
// pattern is reported through isCompiled and matches nothing. The pattern
// text need not outlive construction. Group slices are views into the text
// that was matched. A "{" that cannot start a repetition count (outside a
// bracket expression, not escaped, not followed by a digit) matches itself.
#pragma once

#include "support/text/EditDistance.h"

#include <string>
#include <string_view>
#include <vector>

namespace trovex {

enum RegexFlag : unsigned {
  NoRegexFlags = 0,
  CaseInsensitive = 1,
  NewlineSensitive = 2, // . and [^...] skip newlines; ^ and $ match at them
};

class RegexMatcher {
public:
  explicit RegexMatcher(std::string_view pattern, unsigned flags = NoRegexFlags);
  ~RegexMatcher();
  RegexMatcher(const RegexMatcher &) = delete;
  RegexMatcher &operator=(const RegexMatcher &) = delete;

  // True when the pattern compiled; otherwise errorText receives the
  // engine's message (and is left alone on success).
  bool isCompiled(std::string &errorText) const;
  bool isCompiled() const { return status_ == 0; }
  // Number of parenthesised groups; meaningful only when compiled.
  unsigned groupCount() const;
  // Matches within exactly text. On a match, groups (when given) receive the
  // whole match then one slice per group; a group that did not take part is
  // a slice with a null data pointer. On failure groups is left untouched.
  bool match(std::string_view text,
             std::vector<std::string_view> *groups = nullptr) const;
  // Matches within text[begin, end) only. The bytes before begin stay
  // visible to anchors and word boundaries, exactly as in a search of the
  // whole text; end counts as the end of the text. Group slices point into
  // text.
  bool matchWithin(std::string_view text, size_t begin, size_t end,
                   std::vector<std::string_view> *groups = nullptr) const;

private:
  struct Compiled;
  Compiled *compiled_;
  int status_;
};

// text with each of ()^$|*+?.[]\{} and NUL preceded by a backslash.
std::string escapeRegex(std::string_view text);

} // namespace trovex
