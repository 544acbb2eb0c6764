// The cache is two hash maps keyed by the flags byte followed by the
// expression text. The search walks from one occurrence of the required
// literal to the next; lines without it cannot hold a match because a match
// never spans a line feed when the hint says so, and every match contains
// the literal.
#include "match/ExpressionCache.h"

#include "match/TextSearch.h"

#include <cstring>
#include <string.h>

namespace trovex {

CompiledExpression::CompiledExpression(std::string_view expression,
                                       unsigned matcherFlags)
    : hint(analyzeRegex(expression)), matcher(expression, matcherFlags, hint),
      flags(matcherFlags) {}

const CompiledExpression &ExpressionCache::lookup(std::string_view expression,
                                                  unsigned flags) {
  key_.assign(1, char(flags));
  key_.append(expression);
  auto found = current_.find(key_);
  if (found != current_.end())
    return *found->second;
  std::unique_ptr<CompiledExpression> entry;
  auto old = old_.find(key_);
  if (old != old_.end()) {
    entry = std::move(old->second);
    old_.erase(old);
  } else {
    entry = std::make_unique<CompiledExpression>(expression, flags);
  }
  if (current_.size() >= kGenerationSize) {
    old_ = std::move(current_);
    current_ = Map();
  }
  const CompiledExpression &result = *entry;
  current_.emplace(key_, std::move(entry));
  return result;
}

RegexOutcome searchExpression(const CompiledExpression &compiled,
                              std::string_view text,
                              std::vector<std::string_view> *groups) {
  const RegexHint &hint = compiled.hint;
  if (hint.literal.empty() || !hint.singleLine ||
      !(compiled.flags & NewlineSensitive) || !compiled.matcher.isCompiled())
    return compiled.matcher.search(text, groups);
  const bool ignoreCase = (compiled.flags & CaseInsensitive) != 0;
  const char *base = text.data();
  const size_t size = text.size();
  size_t from = 0; // always a line start
  while (from < size) {
    const size_t found = findFixedString(text.substr(from), hint.literal,
                                         ignoreCase);
    if (found == std::string_view::npos)
      return RegexOutcome::noMatch();
    const size_t at = from + found;
    const void *before = memrchr(base + from, '\n', at - from);
    const size_t lineStart =
        before ? size_t(static_cast<const char *>(before) - base) + 1 : from;
    const void *after = std::memchr(base + at, '\n', size - at);
    const size_t lineEnd =
        after ? size_t(static_cast<const char *>(after) - base) : size;
    // Most candidate lines do not match; the matcher asks the engine for
    // the groups only once it knows that the line does.
    RegexOutcome outcome =
        compiled.matcher.searchWithin(text, lineStart, lineEnd, groups);
    if (outcome.kind() != RegexOutcome::NoMatch)
      return outcome;
    from = lineEnd + 1;
  }
  return RegexOutcome::noMatch();
}

ExpressionCache &ExpressionCache::forThisThread() {
  thread_local ExpressionCache cache;
  return cache;
}

} // namespace trovex
