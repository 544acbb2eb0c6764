// Compiled expressions of match attempts, kept for reuse. An entry is keyed
// by the exact expression text and the matcher flags, so a reused matcher is
// the one a fresh compilation would give. Each entry also holds the hint of
// the expression (a literal every match contains, whether matches stay on
// one line), which lets the search run the engine only on candidate lines.
// Entries own their matchers; views returned point into the cache and stay
// valid until the next lookup. A cache belongs to one run (MatchRun) and is
// used by one thread at a time.
#pragma once

#include "support/text/RegexHint.h"
#include "support/text/RegexMatcher.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovex {

// One compiled expression and what is known about its matches.
struct CompiledExpression {
  CompiledExpression(std::string_view expression, unsigned flags);
  // Made before the matcher, which takes it instead of analysing again.
  RegexHint hint;
  RegexMatcher matcher;
  unsigned flags;
};

// A bounded cache of compiled expressions. When the current generation is
// full it becomes the old one (the previous old one is dropped); entries
// found in the old generation move back into the current one.
class ExpressionCache {
public:
  // The cache of the calling thread, made on its first use there and
  // destroyed when the thread ends. Every run on the thread may use it: a
  // thread makes one lookup at a time and is done with what it found
  // before its next lookup, and an entry depends on nothing but its key.
  static ExpressionCache &forThisThread();

  // The compiled form of expression with flags, compiled on first use.
  const CompiledExpression &lookup(std::string_view expression,
                                   unsigned flags);
  size_t size() const { return current_.size() + old_.size(); }

  // Buffers the searches of this thread reuse from one to the next, so
  // that a search allocates nothing once they have grown: the expression
  // with its values inserted, the literal of an expression that stands for
  // one text, and the group slices of a match. Each is free again once the
  // search that filled it has returned its result.
  std::string &expressionScratch() { return expressionScratch_; }
  std::string &literalScratch() { return literalScratch_; }
  std::vector<std::string_view> &groupScratch() { return groupScratch_; }

  static constexpr size_t kGenerationSize = 64;

private:
  using Map = std::unordered_map<std::string, std::unique_ptr<CompiledExpression>>;
  Map current_;
  Map old_;
  std::string key_;
  std::string expressionScratch_;
  std::string literalScratch_;
  std::vector<std::string_view> groupScratch_;
};

// Finds the first (leftmost) match of compiled in text, with group slices
// as RegexMatcher::search gives them. When the hint allows it, only lines
// holding the literal are handed to the engine; the result is the same as
// searching the whole text. A failure of the engine (or a text beyond its
// reach) comes back as a failure, never as no match.
RegexOutcome searchExpression(const CompiledExpression &compiled,
                              std::string_view text,
                              std::vector<std::string_view> *groups);

} // namespace trovex
