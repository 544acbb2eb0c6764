// Every shortcut of the expression search against the plain search, over a
// fixed table of the faults found so far and over generated expressions and
// texts from a fixed seed. The "shortcut" fuzz target runs the same
// comparison for long runs.
#include "SearchDifferential.h"

#include "match/ExpressionCache.h"
#include "match/ExpressionSearch.h"
#include "match/SimpleExpression.h"
#include "support/text/RegexHint.h"
#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

#include <iostream>

namespace trovex::testing {
namespace {

constexpr unsigned kSensitive = NewlineSensitive;
constexpr unsigned kFolded = NewlineSensitive | CaseInsensitive;

// Expressions whose matches the line-by-line search used to miss or that
// sit at the edge of what the analysis understands; each with the whole
// match the engine finds.
struct PinnedCase {
  const char *expression;
  unsigned flags;
  std::string_view text;
  std::string_view match; // empty: no match
};

TEST(SearchDifferentialTest, PinnedCases) {
  using namespace std::string_view_literals;
  const PinnedCase cases[] = {
      // \s and \W match a line feed in newline-sensitive mode.
      {"foo(\\s)bar", kSensitive, "foo\nbar\n", "foo\nbar"},
      {"foo(\\W)bar", kSensitive, "foo\nbar\n", "foo\nbar"},
      {"(foo\\sbar)", kSensitive, "foo\nbar\n", "foo\nbar"},
      {"foo(\\s)bar", kFolded, "FOO\nbar\n", "FOO\nbar"},
      {"foo(\\s+)bar", kSensitive, "x foo \n\n bar", "foo \n\n bar"},
      {"foo(\\b\\W\\b)bar", kSensitive, "foo\nbar", "foo\nbar"},
      {"foo(\\s)\\1bar", kSensitive, "foo\n\nbar", "foo\n\nbar"},
      // ... but \S, \w, "." and a negated list do not.
      {"foo(\\S)bar", kSensitive, "foo\nbar foo_bar", "foo_bar"},
      {"foo(\\w)bar", kSensitive, "foo\nbar foo_bar", "foo_bar"},
      {"foo(.)bar", kSensitive, "foo\nbar foo-bar", "foo-bar"},
      {"foo([^a])bar", kSensitive, "foo\nbar foo-bar", "foo-bar"},
      // Brackets that hold the line feed.
      {"foo([[:space:]])bar", kSensitive, "foo\nbar", "foo\nbar"},
      {"foo([\t-\r])bar", kSensitive, "foo\nbar", "foo\nbar"},
      {"foo([[.\n.]])bar", kSensitive, "foo\nbar", "foo\nbar"},
      {"foo([[=\n=]])bar", kSensitive, "foo\nbar", "foo\nbar"},
      // A chain of repetitions that may repeat zero times.
      {"xa+?y", kSensitive, "xy", "xy"},
      {"xa{1}*y", kSensitive, "xy", "xy"},
      // Escaped small letters match nothing when case is folded.
      {"foo\\nbar", kFolded, "foonbar", ""},
      {"foo\\nbar", kSensitive, "foo\nbar foonbar", "foonbar"},
      {"foo\\Nbar", kFolded, "foonbar", "foonbar"},
      // Case folding is ASCII only, in literals and plain texts alike.
      {"caf\xc3\xa9", kFolded, "CAF\xc3\x89 CAF\xc3\xa9", "CAF\xc3\xa9"},
      {"caf\xc3\xa9(x)?", kFolded, "CAF\xc3\x89 CAF\xc3\xa9", "CAF\xc3\xa9"},
      // The pass over a line starts at the run of bytes the steps before
      // the required literal take, ending at its first occurrence; a later
      // occurrence or line may hold the match.
      {"[a-z]+ tail\"", kSensitive, "0xab cd tail\" ab tail\"", "cd tail\""},
      {"x[a-z]*,end", kSensitive, "x1ab,end xab,end", "xab,end"},
      {"(0x[0-9a-f]+),end", kSensitive, "0x12, 0x0x1f,end", "0x1f,end"},
      {"[a-z]+ tail\"", kSensitive, "1 tail\"\nzz tail\"", "zz tail\""},
      {"[A-Z]* tail", kFolded, "x1 TAIL ab tail", " TAIL"},
      {"^[a-z]+ tail", kSensitive, "ab ab tail\nab tail", "ab tail"},
      // An anchor alone in a group.
      {", 0x1($)", kSensitive, ", 0x1f, 0x1\n, 0x1", ", 0x1"},
      {"(^)[a-z]+,", kSensitive, " ab,\ncd,", "cd,"},
      {"(^)a($)", kSensitive, "ba\na\n", "a"},
      {"a(^)", kSensitive, "a", ""},
      {"($)a", kSensitive, "a", ""},
  };
  for (const PinnedCase &c : cases) {
    SearchCase search{c.expression, c.flags, std::string(c.text)};
    EXPECT_EQ(compareSearches(search), "") << c.expression;
    std::vector<std::string_view> groups;
    ExpressionCache cache;
    const bool found = findExpressionMatch(search.expression, c.flags,
                                           search.text, groups, cache)
                           .isMatch();
    EXPECT_EQ(found, !c.match.empty()) << c.expression;
    if (found && !c.match.empty()) {
      EXPECT_EQ(groups[0], c.match) << c.expression;
    }
  }
}

// The generated cases must reach every path: matches and misses, plain
// literals, and expressions that the line-by-line search takes.
TEST(SearchDifferentialTest, GeneratedCasesAgree) {
  constexpr unsigned kCases = 10000;
  SeededChoices choices(16);
  unsigned failures = 0;
  unsigned matched = 0;
  unsigned literals = 0;
  unsigned hinted = 0;
  unsigned hintedMatches = 0;
  unsigned simple = 0;
  unsigned simpleMatches = 0;
  unsigned simpleGroups = 0;
  for (unsigned i = 0; i < kCases; ++i) {
    const SearchCase search = generateSearchCase(choices);
    const std::string difference = compareSearches(search);
    if (!difference.empty() && ++failures <= 10) {
      ADD_FAILURE() << "case " << i << ": " << difference;
    }
    RegexMatcher plain(search.expression, search.flags);
    const bool found = plain.match(search.text);
    matched += found;
    SimpleExpression form;
    if (form.parse(search.expression, search.flags)) {
      ++simple;
      simpleMatches += found;
      simpleGroups += found && form.groupCount() > 0;
    }
    std::string literal;
    if (isPlainLiteral(search.expression, literal)) {
      ++literals;
      continue;
    }
    const RegexHint hint = analyzeRegex(search.expression);
    if (!hint.literal.empty() && hint.singleLine && plain.isCompiled()) {
      ++hinted;
      hintedMatches += found;
    }
  }
  EXPECT_EQ(failures, 0u);
  EXPECT_GT(matched, kCases / 10);
  EXPECT_GT(literals, kCases / 50);
  EXPECT_GT(hinted, kCases / 20);
  EXPECT_GT(hintedMatches, kCases / 50);
  EXPECT_GT(simple, kCases / 10);
  EXPECT_GT(simpleMatches, kCases / 20);
  EXPECT_GT(simpleGroups, kCases / 50);
  std::cout << "simple form: " << simple << " of " << kCases
            << " cases accepted, " << simpleMatches << " matched, "
            << simpleGroups << " with groups\n";
}

TEST(SearchDifferentialTest, ByteChoicesAreDeterministic) {
  ByteChoices a("\x05\x80\xff\x01\x02");
  ByteChoices b("\x05\x80\xff\x01\x02");
  const SearchCase first = generateSearchCase(a);
  const SearchCase second = generateSearchCase(b);
  EXPECT_EQ(first.expression, second.expression);
  EXPECT_EQ(first.text, second.text);
  EXPECT_EQ(first.flags, second.flags);
  // Bytes run out: zeros from there on.
  ByteChoices empty("");
  EXPECT_EQ(empty.pick(7), 0u);
  EXPECT_EQ(empty.pick(1000), 0u);
}

} // namespace
} // namespace trovex::testing
