// The cache of compiled expressions and the prefiltered search: the search
// must find exactly what a fresh matcher finds over the whole text, groups
// included, for expressions with anchors, boundaries, classes that cross
// lines and back-references.
#include "match/ExpressionCache.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace trovex {
namespace {

TEST(ExpressionCacheTest, SearchAgreesWithWholeTextMatch) {
  const char *expressions[] = {
      "fn_[0-9]+:",     "^mov[a-z]* %e(a|b)x",  "(%r[a-z]+), \\1",
      "ab$",            "\\bcd[a-z]*",          "x[[:space:]]+y",
      "call +fn",       "end\\'",               "\\<ab",
      "b(x)?c",         "q{1,2}uux",            "fn_1:|ab",
      "[^a]b c",        "(\n$)",                "d\\>",
  };
  const char *pieces[] = {"fn_1:", "ab",   "cd",  "x",    " ",   "\n",
                          "y",     "%rax", ", ",  "mov",  "movl", " %eax",
                          "call ", "fn",   "end", "bc",   "bxc", "quux",
                          "qquux", "d",    "\t",  "%rbx"};
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int count = 1 + int(random() % 40);
    for (int i = 0; i < count; ++i)
      text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    for (const char *expression : expressions) {
      for (unsigned flags : {unsigned(NewlineSensitive),
                             unsigned(NewlineSensitive | CaseInsensitive)}) {
        CompiledExpression compiled(expression, flags);
        RegexMatcher fresh(expression, flags);
        std::vector<std::string_view> expected, found;
        const bool want = fresh.match(text, &expected);
        ASSERT_EQ(searchExpression(compiled, text, &found).isMatch(), want)
            << expression << " in [" << text << "]";
        if (!want)
          continue;
        ASSERT_EQ(found.size(), expected.size());
        for (size_t g = 0; g < found.size(); ++g) {
          EXPECT_EQ(found[g].data(), expected[g].data()) << expression;
          EXPECT_EQ(found[g].size(), expected[g].size()) << expression;
        }
      }
    }
  }
}

TEST(ExpressionCacheTest, ReusesEntriesByTextAndFlags) {
  ExpressionCache cache;
  const CompiledExpression &a = cache.lookup("a+b", NewlineSensitive);
  EXPECT_EQ(&cache.lookup("a+b", NewlineSensitive), &a);
  EXPECT_NE(&cache.lookup("a+b", NewlineSensitive | CaseInsensitive), &a);
  EXPECT_EQ(cache.size(), 2u);
  // Filling more than two generations drops the oldest entries but keeps
  // the cache bounded.
  for (size_t i = 0; i < 3 * ExpressionCache::kGenerationSize; ++i)
    cache.lookup("x" + std::to_string(i), NewlineSensitive);
  EXPECT_LE(cache.size(), 2 * ExpressionCache::kGenerationSize);
  const CompiledExpression &again = cache.lookup("a+b", NewlineSensitive);
  std::vector<std::string_view> groups;
  EXPECT_TRUE(searchExpression(again, "xxaab", &groups).isMatch());
  EXPECT_EQ(groups[0], "aab");
}

// An expression that does not compile is a failed search, not "no match":
// a NOT directive must not pass on it.
TEST(ExpressionCacheTest, InvalidExpressionIsAFailureNotNoMatch) {
  CompiledExpression compiled("(ab", NewlineSensitive);
  std::vector<std::string_view> groups;
  RegexOutcome outcome = searchExpression(compiled, "ab (ab", &groups);
  EXPECT_TRUE(outcome.isFailure());
  EXPECT_EQ(outcome.reason(), RegexOutcome::NotCompiled);
  EXPECT_TRUE(groups.empty());
}

} // namespace
} // namespace trovex
