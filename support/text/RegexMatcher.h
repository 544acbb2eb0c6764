// POSIX extended regular expressions over texts given by pointer and length.
//
// A RegexMatcher owns one compiled expression; it never throws: an invalid
// pattern is reported through isCompiled. A search answers match, no match,
// or failure: the engine gave up (its memory ran out, the expression did not
// compile) or the text lies beyond the reach of the engine's offsets. A
// failure says nothing about the text. The pattern text need not outlive
// construction. Group slices are views into the text that was matched. A
// "{" that cannot start a repetition count (outside a bracket expression,
// not escaped, not followed by a digit) matches itself.
#pragma once

#include "support/text/EditDistance.h"
#include "support/text/RegexHint.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

enum RegexFlag : unsigned {
  NoRegexFlags = 0,
  CaseInsensitive = 1,
  NewlineSensitive = 2, // . and [^...] skip newlines; ^ and $ match at them
};

// The answer of a search. Failures carry their reason; none of them means
// that the text holds no match.
class RegexOutcome {
public:
  enum Kind : uint8_t { Match, NoMatch, Failure };
  // Why a search failed.
  enum Reason : uint8_t {
    None,
    NotCompiled,  // the expression did not compile
    EngineError,  // the engine failed while searching
    LineTooLong,  // a line of the range is beyond the offsets' reach
    TextTooLarge, // the range is beyond that reach and matches may span lines
  };

  static RegexOutcome match() { return RegexOutcome(Match, None, 0, 0); }
  static RegexOutcome noMatch() { return RegexOutcome(NoMatch, None, 0, 0); }
  // A NotCompiled or EngineError failure with the engine's error code.
  static RegexOutcome engineFailure(Reason reason, int engineCode) {
    return RegexOutcome(Failure, reason, engineCode, 0);
  }
  // A failure for a range (or a line of it) of size bytes starting at
  // offset in the text searched, where offsets reach no further than limit.
  static RegexOutcome tooLarge(Reason reason, uint64_t offset, uint64_t size,
                               uint64_t limit) {
    RegexOutcome outcome(Failure, reason, 0, size);
    outcome.offset_ = offset;
    outcome.limit_ = limit;
    return outcome;
  }

  Kind kind() const { return kind_; }
  bool isMatch() const { return kind_ == Match; }
  bool isFailure() const { return kind_ == Failure; }
  Reason reason() const { return reason_; }
  // True for a failure because the engine ran out of memory, compiling or
  // searching; such a failure is fatal to the caller.
  bool isOutOfMemory() const;
  // For LineTooLong and TextTooLarge: where the part that could not be
  // searched starts, as an offset in the text given to the search.
  uint64_t offset() const { return offset_; }
  // The reason of a failure in words: the engine's own message ("Regular
  // expression too big"), or one saying how large the text or line is.
  // Empty for a match or no match.
  std::string failureText() const;

private:
  RegexOutcome(Kind kind, Reason reason, int engineCode, uint64_t size)
      : kind_(kind), reason_(reason), engineCode_(engineCode), size_(size) {}

  Kind kind_;
  Reason reason_;
  int engineCode_;
  uint64_t size_;
  uint64_t offset_ = 0;
  uint64_t limit_ = 0;
};

// The reason every caller gives to the out-of-memory fatal path when the
// engine runs out of memory, compiling or searching.
inline constexpr const char *kRegexOutOfMemory =
    "Regular expression engine ran out of memory";

// The largest offset the engine's offsets can hold: a search reaches no
// further than this many bytes from the address it is given.
extern const uint64_t kRegexOffsetLimit;

class RegexMatcher {
public:
  explicit RegexMatcher(std::string_view pattern, unsigned flags = NoRegexFlags);
  // The same, given hint = analyzeRegex(pattern) made by the caller, so
  // that a caller that keeps the analysis does not have it made twice.
  RegexMatcher(std::string_view pattern, unsigned flags, const RegexHint &hint);
  ~RegexMatcher();
  RegexMatcher(const RegexMatcher &) = delete;
  RegexMatcher &operator=(const RegexMatcher &) = delete;

  // True when the pattern compiled; otherwise errorText receives the
  // engine's message (and is left alone on success).
  bool isCompiled(std::string &errorText) const;
  bool isCompiled() const { return status_ == 0; }
  // True when the expression was refused for exceeding the sizes this
  // matcher compiles (see isRegexTooBig); isCompiled is then false.
  bool isTooBig() const;
  // True when compiling ran out of memory; isCompiled is then false.
  bool ranOutOfMemory() const;
  // Number of parenthesised groups; meaningful only when compiled.
  unsigned groupCount() const;

  // Searches exactly text. On a match, groups (when given) receive the
  // whole match then one slice per group; a group that did not take part is
  // a slice with a null data pointer. Otherwise groups is left untouched.
  RegexOutcome search(std::string_view text,
                      std::vector<std::string_view> *groups = nullptr) const;
  // Searches text[begin, end) only. The bytes before begin stay visible to
  // anchors and word boundaries, exactly as in a search of the whole text;
  // end counts as the end of the text. Group slices point into text. A
  // range beyond the offset limit is searched in windows of whole lines
  // when no match can contain a line feed; otherwise, or when one line is
  // beyond the limit, the search fails.
  RegexOutcome searchWithin(std::string_view text, size_t begin, size_t end,
                            std::vector<std::string_view> *groups =
                                nullptr) const;
  // search and searchWithin answering only yes or no, for callers to which
  // a failure means nothing more than no match (tests and benchmarks).
  bool match(std::string_view text,
             std::vector<std::string_view> *groups = nullptr) const {
    return search(text, groups).isMatch();
  }
  bool matchWithin(std::string_view text, size_t begin, size_t end,
                   std::vector<std::string_view> *groups = nullptr) const {
    return searchWithin(text, begin, end, groups).isMatch();
  }

  // True when no match can contain a line feed, so that a search may be cut
  // into windows of whole lines; false for an expression that did not
  // compile.
  bool neverSpansLines() const { return singleLine_; }
  // Lowers the offset limit (kRegexOffsetLimit by default, at least 2) so
  // that tests reach the windowed search with small texts.
  void setOffsetLimit(uint64_t limit);
  // The offset limit in force: texts up to this size are searched whole.
  uint64_t offsetLimit() const { return offsetLimit_; }

private:
  // Analyses pattern itself when hint is null.
  RegexMatcher(std::string_view pattern, unsigned flags, const RegexHint *hint);
  // Searches text[begin, end) with the engine, placing groups only once a
  // match is known; endIsLineBreak marks a window that ends inside the
  // range, just after a line feed. See searchWithin.
  RegexOutcome searchWindow(std::string_view text, size_t begin, size_t end,
                            bool endIsLineBreak,
                            std::vector<std::string_view> *groups) const;

  struct Compiled;
  Compiled *compiled_;
  int status_;
  bool singleLine_ = false;
  uint64_t offsetLimit_;
};

// True when pattern is beyond the sizes RegexMatcher compiles: too deeply
// nested, too many empty-width steps or too many nodes once repetition
// bounds are expanded (the engine works by recursion over them and would
// exhaust the stack). Such a pattern is refused with the engine's "too big"
// message, which errorText (when given) receives. Linear in the pattern and
// compiles nothing.
bool isRegexTooBig(std::string_view pattern, std::string *errorText = nullptr);

// text with each of ()^$|*+?.[]\{} and NUL preceded by a backslash.
std::string escapeRegex(std::string_view text);
// The same escaped text, appended to out.
void appendEscapedRegex(std::string_view text, std::string &out);

} // namespace trovex
