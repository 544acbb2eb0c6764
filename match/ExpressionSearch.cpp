// Chooses between the substring search and the hinted engine search. A
// plain literal has no groups, so its match is the one slice of the text.
#include "match/ExpressionSearch.h"

#include "match/ExpressionCache.h"
#include "match/SimpleExpression.h"
#include "match/TextSearch.h"
#include "support/text/RegexHint.h"
#include "support/text/RegexMatcher.h"

#include <string>

namespace trovex {

RegexOutcome findExpressionMatch(std::string_view expression, unsigned flags,
                                 std::string_view text,
                                 std::vector<std::string_view> &groups,
                                 ExpressionCache &cache) {
  std::string &literal = cache.literalScratch();
  if (isPlainLiteral(expression, literal)) {
    // An expression that stands for one text (typically literal text with
    // substituted values) matches at the first occurrence of that text.
    const size_t at =
        findFixedString(text, literal, (flags & CaseInsensitive) != 0);
    if (at == std::string_view::npos)
      return RegexOutcome::noMatch();
    groups.assign(1, text.substr(at, literal.size()));
    return RegexOutcome::match();
  }
  // An expression of the simple form is matched without the engine, in one
  // pass, with the engine's result. Parsing it costs less than a cache
  // lookup, so the parsed form is not kept. A text beyond the engine's
  // offsets stays with the engine, whose windowed search may refuse it: the
  // outcome is then the same whichever way the expression is written.
  if (text.size() <= kRegexOffsetLimit) {
    SimpleExpression simple;
    if (simple.parse(expression, flags))
      return simple.search(text, groups) ? RegexOutcome::match()
                                         : RegexOutcome::noMatch();
  }
  // A compiled form is reused only for the identical expression text and
  // flags, so the match found is the one a fresh compilation would find.
  const CompiledExpression &compiled = cache.lookup(expression, flags);
  return searchExpression(compiled, text, &groups);
}

} // namespace trovex
