// What a POSIX extended expression tells before it is run: a literal text
// that every match must contain, and whether a match can ever span a line
// feed. Searches use them to run the engine only on lines that hold the
// literal. The analysis is conservative: when in doubt it gives no literal
// or says that matches may span lines.
#pragma once

#include <string>
#include <string_view>

namespace trovex {

// The outcome of analyzeRegex.
struct RegexHint {
  // Bytes that occur, in this order and without gaps, in every match of the
  // expression; empty when none are known.
  std::string literal;
  // True when no match can contain a line feed, provided the expression is
  // compiled with NewlineSensitive (so "." and "[^...]" skip line feeds;
  // "\s" and "\W" still match them), and the expression has no buffer
  // anchor that would see a line end as the end of the text.
  bool singleLine = false;
};

// Analyzes expression as RegexMatcher compiles it (a "{" that cannot open a
// repetition count is a literal brace), with NewlineSensitive, with or
// without CaseInsensitive (the literal then holds for ASCII-folded
// comparison). The longest mandatory run of literal bytes outside groups
// becomes the literal; an alternation outside groups gives none. Only
// forms whose meaning is known exactly are read: any other (an escaped
// letter that is no known operator, a collating or equivalence form, an
// unknown class, an odd repetition count, a NUL, unbalanced groups) gives
// the empty hint, no literal and singleLine false, so that the caller runs
// the plain search.
RegexHint analyzeRegex(std::string_view expression);

// True when expression, compiled by RegexMatcher, matches exactly one
// non-empty text and nothing else: it is made of ordinary bytes and of
// punctuation escaped with a backslash (as escapeRegex writes it), with no
// operator, anchor, bracket or group. literal receives that text. Such an
// expression has no groups, and its leftmost match is the first occurrence
// of the text; under CaseInsensitive, the first occurrence with A to Z
// folded, as the engine folds (only ASCII letters, in the C locale).
bool isPlainLiteral(std::string_view expression, std::string &literal);

} // namespace trovex
