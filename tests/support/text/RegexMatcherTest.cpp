// Tests of RegexMatcher and escapeRegex: compiling, groups, flags, slices
// of larger buffers, and the literal-brace rule.
#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

TEST(RegexMatcherTest, MatchesWithinExactlyTheSlice) {
  const char buffer[] = "foobar";
  RegexMatcher regex("o$");
  ASSERT_TRUE(regex.isCompiled());
  EXPECT_TRUE(regex.match(std::string_view(buffer, 3)));
  EXPECT_FALSE(regex.match(std::string_view(buffer, 4)));
  RegexMatcher bar("bar");
  EXPECT_FALSE(bar.match(std::string_view(buffer, 5)));
  EXPECT_TRUE(bar.match(std::string_view(buffer, 6)));
}

TEST(RegexMatcherTest, NewlineSensitiveAnchors) {
  const std::string text = "abc\nfoo\nxyz";
  EXPECT_TRUE(RegexMatcher("^foo$", NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("^foo$").match(text));
  // Dot and negated lists skip newlines only with the flag.
  EXPECT_TRUE(RegexMatcher("c.f").match(text));
  EXPECT_FALSE(RegexMatcher("c.f", NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("c[^x]f", NewlineSensitive).match(text));
}

TEST(RegexMatcherTest, CaseInsensitive) {
  EXPECT_FALSE(RegexMatcher("HeLLo").match("hello"));
  EXPECT_TRUE(RegexMatcher("HeLLo", CaseInsensitive).match("hello"));
}

TEST(RegexMatcherTest, InvalidPatternReportsAndNeverMatches) {
  RegexMatcher regex("(");
  std::string error;
  EXPECT_FALSE(regex.isCompiled());
  EXPECT_FALSE(regex.isCompiled(error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\0'), std::string::npos);
  std::vector<std::string_view> groups = {"untouched"};
  EXPECT_FALSE(regex.match("(", &groups));
  EXPECT_FALSE(regex.match(""));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], "untouched");
}

TEST(RegexMatcherTest, ValidPatternLeavesErrorTextAlone) {
  std::string error = "kept";
  EXPECT_TRUE(RegexMatcher("a+").isCompiled(error));
  EXPECT_EQ(error, "kept");
}

TEST(RegexMatcherTest, GroupThatDidNotTakePartIsNullSlice) {
  RegexMatcher regex("b(x)?c");
  ASSERT_EQ(regex.groupCount(), 1u);
  const std::string text = "abc";
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match(text, &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], "bc");
  EXPECT_EQ(groups[0].data(), text.data() + 1);
  EXPECT_EQ(groups[1].data(), nullptr);
  EXPECT_EQ(groups[1].size(), 0u);
}

TEST(RegexMatcherTest, EmptyGroupHasNonNullStart) {
  RegexMatcher regex("a(x*)b");
  const std::string text = "ab";
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match(text, &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].data(), text.data() + 1);
  EXPECT_EQ(groups[1].size(), 0u);
  // An empty match of an empty view still has a start.
  std::vector<std::string_view> empty;
  ASSERT_TRUE(RegexMatcher("x*").match(std::string_view(), &empty));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].data(), nullptr);
}

TEST(RegexMatcherTest, MoreGroupsThanLocalSlots) {
  RegexMatcher regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
  ASSERT_EQ(regex.groupCount(), 10u);
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match("xxabcdefghijyy", &groups));
  ASSERT_EQ(groups.size(), 11u);
  EXPECT_EQ(groups[0], "abcdefghij");
  for (size_t i = 1; i <= 10; ++i)
    EXPECT_EQ(groups[i], std::string(1, char('a' + i - 1)));
}

TEST(RegexMatcherTest, GroupsReplacedOnMatch) {
  std::vector<std::string_view> groups = {"old", "old", "old"};
  ASSERT_TRUE(RegexMatcher("(o)k").match("ok", &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1], "o");
}

// A "{" that cannot start a repetition count is an ordinary character.
TEST(RegexMatcherTest, LiteralBraceRule) {
  struct Case {
    const char *pattern;
    const char *text;
    bool compiles;
    bool matches;
  };
  const Case cases[] = {
      {"{.*", "{x", true, true},
      {"{.*", "x", true, false},
      {"a{1}b", "ab", true, true},
      {"a{1}b", "a{1}b", true, false},
      {"a{2,3}", "aa", true, true},
      {"a{,2}", "a{,2}", true, true},
      {"a{,2}", "aa", true, false},
      {"x{}", "x{}", true, true},
      {"[{]", "{", true, true},
      {"[]{]x", "{x", true, true},
      {"[^]{]", "{", true, false},
      {"[[:alpha:]{]", "{", true, true},
      {"\\{", "{", true, true},
      {"\\{1}", "{1}", true, true},
      {"{{1}", "{", true, true},
      {"attributes #0 = {.* noreturn .*}", "attributes #0 = { cold noreturn }",
       true, true},
      {"{ i64, i16 }", "{ i64, i16 }", true, true},
      {"{", "{", true, true},
      {"{1}", "", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    RegexMatcher regex(c.pattern);
    EXPECT_EQ(regex.isCompiled(), c.compiles);
    EXPECT_EQ(regex.match(c.text), c.matches);
  }
}

TEST(RegexMatcherTest, LiteralBraceRuleKeepsGroupCount) {
  EXPECT_EQ(RegexMatcher("({)(x{2})[(]\\(").groupCount(), 2u);
}

// The engine takes NUL-terminated patterns, yet every byte given counts.
TEST(RegexMatcherTest, NulBytesInThePattern) {
  using namespace std::string_literals;
  const std::string text = "xa\0bz\n\0"s;
  EXPECT_TRUE(RegexMatcher("a\0b"s).match(text));
  EXPECT_TRUE(RegexMatcher("a\\\0b.$"s).match(text.substr(0, 5)));
  EXPECT_TRUE(RegexMatcher("^\0$"s, NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("a\0c"s).match(text));
  EXPECT_FALSE(RegexMatcher("a\0b"s).match("ab"));
  EXPECT_TRUE(RegexMatcher("^" + escapeRegex(text) + "$").match(text));
  // A NUL inside a bracket expression is refused rather than cut silently.
  EXPECT_FALSE(RegexMatcher("[a\0]b"s).isCompiled());
}

TEST(EscapeRegexTest, Cases) {
  EXPECT_EQ(escapeRegex("a.b*c"), "a\\.b\\*c");
  EXPECT_EQ(escapeRegex("x{1}"), "x\\{1\\}");
  EXPECT_EQ(escapeRegex("plain -/,= text"), "plain -/,= text");
  EXPECT_EQ(escapeRegex("()^$|*+?.[]\\{}"),
            "\\(\\)\\^\\$\\|\\*\\+\\?\\.\\[\\]\\\\\\{\\}");
  EXPECT_EQ(escapeRegex(std::string_view("a\0b", 3)),
            std::string("a\\\0b", 4));
  EXPECT_EQ(escapeRegex(""), "");
}

TEST(EscapeRegexTest, EscapedTextMatchesItself) {
  const std::string text = "a+b (c) [d] {e} ^$|?.\\*";
  RegexMatcher regex("^" + escapeRegex(text) + "$");
  ASSERT_TRUE(regex.isCompiled());
  EXPECT_TRUE(regex.match(text));
  EXPECT_FALSE(regex.match("aab (c) [d] {e} ^$|?.\\*"));
}

TEST(RegexMatcherTest, RefusesExpressionsTooBigForTheEngine) {
  auto repeat = [](std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
      out += piece;
    return out;
  };
  // Each of these once exhausted the stack inside the engine or took
  // gigabytes; they are refused before compiling.
  for (const std::string &pattern :
       {repeat("(", 100000) + "a" + repeat(")", 100000), repeat("a*", 100000),
        std::string("(a?){30000}x"), std::string("((a*){200}){200}x"),
        std::string("(()){32000}x"), repeat("a|", 200000) + "a"}) {
    RegexMatcher regex(pattern);
    std::string error;
    EXPECT_FALSE(regex.isCompiled(error)) << pattern.substr(0, 20);
    EXPECT_EQ(error, "Regular expression too big");
    EXPECT_FALSE(regex.match("aaaa"));
  }
  // Large but reasonable expressions still compile and match.
  for (const std::string &pattern :
       {repeat("(", 1000) + "a" + repeat(")", 1000), repeat("a?", 2000),
        std::string("[0-9]{1,3}(\\.[0-9]{1,3}){3}"), repeat("x", 100000) + "a*",
        std::string("(ab|cd){100}")}) {
    RegexMatcher regex(pattern);
    EXPECT_TRUE(regex.isCompiled()) << pattern.substr(0, 20);
  }
}

// A window deep into a text is searched with the byte before it still in
// view: anchors and word boundaries at the window start answer as in a
// search of the whole text, and the groups point into the text.
TEST(RegexMatcherTest, WindowKeepsTheByteBeforeIt) {
  const std::string text = "xx ab\ncd ef";
  struct Case {
    const char *pattern;
    size_t begin, end;
    bool matches;
  };
  const Case cases[] = {
      {"^cd", 6, 11, true},     // after a line feed
      {"^ab", 3, 6, false},     // after a space
      {"\\`cd", 6, 11, false}, // not the start of the whole text
      {"\\bab", 3, 6, true},   // word start after a space
      {"\\Bb", 4, 6, true},    // inside a word
      {"\\<b", 4, 6, false},
      {"d\\>", 6, 8, true},    // word end at a space
      {"d$", 6, 11, false},     // a space follows
      {"d$", 6, 8, true},       // the window end counts as the text end
  };
  for (const Case &c : cases) {
    RegexMatcher matcher(c.pattern, NewlineSensitive);
    ASSERT_TRUE(matcher.isCompiled()) << c.pattern;
    std::vector<std::string_view> groups;
    EXPECT_EQ(matcher.matchWithin(text, c.begin, c.end, &groups), c.matches)
        << c.pattern << " from " << c.begin;
    if (c.matches) {
      EXPECT_GE(groups[0].data(), text.data() + c.begin) << c.pattern;
      EXPECT_LE(groups[0].data() + groups[0].size(), text.data() + c.end);
    }
  }
}

} // namespace
} // namespace trovex
