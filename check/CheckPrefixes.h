// Check and comment prefixes: validation, defaults, the combined prefix
// expression, and the search for the next directive in check-file text.
//
// Prefixes are views into option values (or static default texts) that live
// until the end of the run; every view returned by the search points into the
// check-file text being searched.
#pragma once

#include "check/CheckOptions.h"
#include "check/DirectiveType.h"
#include "check/PrefixFinder.h"
#include "support/text/RegexMatcher.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

class OutStream;

// True when every user prefix is valid. On failure writes one
// "error: supplied ..." line to errors (standard error when null).
bool validatePrefixes(const CheckOptions &options, OutStream *errors = nullptr);

// Puts the default prefixes into options (setting defaultCheckPrefixInUse when
// "CHECK" is supplied) and returns the text of the combined expression: the
// check prefixes, then the comment prefixes, joined by "|".
std::string completePrefixesAndJoin(CheckOptions &options);

// completePrefixesAndJoin compiled without flags; the caller tests isCompiled.
std::unique_ptr<RegexMatcher> buildPrefixRegex(CheckOptions &options);

// One directive found by findFirstDirective.
struct FoundDirective {
  // Where the prefix stands in the searched text; empty when none was found.
  std::string_view prefix;
  DirectiveType type;
  // The text after the directive's suffix; empty when nothing follows.
  std::string_view afterSuffix;
  // A failure when the search could not be carried out (prefix is then
  // empty, and the rest of the text was not searched); otherwise no match.
  RegexOutcome failure = RegexOutcome::noMatch();
};

// Told of each occurrence of a prefix that the search passes over as
// ordinary text although it stands where a directive may start (not inside
// a word): a misspelt directive is always one of these. The checker itself
// passes none; the check-file lint collects them.
class SkippedPrefixObserver {
public:
  virtual ~SkippedPrefixObserver() = default;
  // prefix is the occurrence where it stands in the searched text; the text
  // after it runs on to the end of the searched text.
  virtual void skippedPrefix(std::string_view prefix) = 0;
};

// Searches text for the next directive. text moves forward to the prefix
// found (or past the last skipped occurrence when none is left, or to where
// the search failed) and lineNumber grows by the line feeds passed.
// commentPrefixes decides which prefixes are comment prefixes. With a
// finder of the same prefixes, the prefixes are searched for as literals,
// with the same result; the finder is then used for each successive part of
// one text. observer, when given, hears of every occurrence skipped at a
// word start.
FoundDirective findFirstDirective(std::string_view &text,
                                  const RegexMatcher &prefixRegex,
                                  uint64_t &lineNumber,
                                  const std::vector<std::string_view> &commentPrefixes,
                                  PrefixFinder *finder = nullptr,
                                  SkippedPrefixObserver *observer = nullptr);

} // namespace trovex
