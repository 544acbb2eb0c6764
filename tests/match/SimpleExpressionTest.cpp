// The simple form: which expressions it takes and which it leaves to the
// engine (each left one would give a different match or group if read
// greedily, or is a form whose engine behaviour was not pinned down), and
// its matches on the shapes check files assemble, compared with a fresh
// RegexMatcher. The generated comparison lives in SearchDifferentialTest.
#include "match/SimpleExpression.h"

#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

constexpr unsigned kSensitive = NewlineSensitive;
constexpr unsigned kFolded = NewlineSensitive | CaseInsensitive;

TEST(SimpleExpressionTest, AcceptsOnlyTheFormWithOneDecomposition) {
  struct Case {
    const char *expression;
    unsigned flags;
    bool accepted;
  };
  const Case cases[] = {
      // The shapes check patterns assemble.
      {"movl \\$([0-9]+), (%[a-z0-9]+)", kSensitive, true},
      {"\\.L([0-9]+):", kSensitive, true},
      {"imulq \\$58, %[a-z0-9]+, %[a-z0-9]+", kSensitive, true},
      {"^([a-z_]+):$", kFolded, true},
      {"call [^,]*,", kSensitive, true},
      {"x{y}z]", kSensitive, true}, // braces and "]" that open nothing
      {"a[]b]c[^]d]", kSensitive, true},
      {"[[:digit:]]+[[:alpha:]_]", kSensitive, true},
      {"([0-9]*)x", kSensitive, true}, // a group that may be empty
      {", 0x1($)", kSensitive, true},   // an anchor block: an empty group
      {"(^)[a-z]+($)", kSensitive, true},
      // A varying step whose bytes the next step may take.
      {"[a-z]+x", kSensitive, false},
      {"[0-9]*[0-9]", kSensitive, false},
      {"a?a", kSensitive, false},
      {"[^,]*[a-z]", kSensitive, false},
      // ... also past steps that may be empty.
      {"[a-z]*[0-9]?b", kSensitive, false},
      {"[a-z]*[0-9]?_", kSensitive, true},
      {"[a-z]*[0-9]?1", kSensitive, false},
      // ... also when only case folding makes them meet.
      {"[a-z]+X", kSensitive, true},
      {"[a-z]+X", kFolded, false},
      // Repeated or nested groups, alternation, inner anchors, counts.
      {"(ab)+", kSensitive, false},
      {"((a))", kSensitive, false},
      {"a|b", kSensitive, false},
      {"a^b", kSensitive, false},
      {"a$b", kSensitive, false},
      {"(a$)", kSensitive, false},
      {"a{2}", kSensitive, false},
      {"a+?", kSensitive, false},
      {"()", kSensitive, false},
      {"a(^)", kSensitive, false},
      {"($)a", kSensitive, false},
      {"(^)(^)a", kSensitive, false},
      {"a($)$", kSensitive, false},
      {"(^)*a", kSensitive, false},
      // Sets that hold the line feed, and forms not read.
      {"[[:space:]]", kSensitive, false},
      {"[\t-\r]x", kSensitive, false},
      {"[[.a.]]", kSensitive, false},
      {"[[=a=]]", kSensitive, false},
      {"[a-c-e]", kSensitive, false},
      {"[[:foo:]]", kSensitive, false},
      {"[a", kSensitive, false},
      {"[]", kSensitive, false},
      // Ranges the engine refuses, and letter ranges under folding that
      // it reads its own way.
      {"[z-a]", kSensitive, false},
      {"[a-Z]", kSensitive, false},
      {"[]-a]", kSensitive, true},
      {"[]-a]", kFolded, false},
      {"[A-z]", kFolded, false},
      {"[!-/]", kFolded, true},
      // Escapes: punctuation stands for itself, letters and digits do not
      // (classes, anchors, back-references, or nothing under folding).
      {"\\(\\)\\[\\{\\.\\*\\\\", kSensitive, true},
      {"\\s", kSensitive, false},
      {"\\w", kSensitive, false},
      {"\\n", kSensitive, false},
      {"\\1", kSensitive, false},
      {"\\<a", kSensitive, false},
      {"\\`a", kSensitive, false},
      // Flags other than newline-sensitive matching, a line feed, NUL.
      {"ab", NoRegexFlags, false},
      {"a\nb", kSensitive, false},
  };
  for (const Case &c : cases) {
    SimpleExpression simple;
    EXPECT_EQ(simple.parse(c.expression, c.flags), c.accepted)
        << c.expression << " flags " << c.flags;
  }
  SimpleExpression simple;
  EXPECT_FALSE(simple.parse(std::string_view("a\0b", 3), kSensitive));
  EXPECT_FALSE(simple.parse(
      std::string(SimpleExpression::kMaxExpressionSize, 'a') + "[0-9]+",
      kSensitive));
}

// Matches and groups on texts of the shapes the benchmarks and the issue
// describe, as the engine gives them.
TEST(SimpleExpressionTest, MatchesAsTheEngine) {
  struct Case {
    const char *expression;
    unsigned flags;
    std::string text;
  };
  const std::string letters(5000, 'a');
  const Case cases[] = {
      {"movl \\$([0-9]+), (%[a-z0-9]+)", kSensitive,
       "movl $x, %eax\nmovl $12, %r8d\n"},
      {"^([a-z_]+):$", kFolded, "ab: \nFoo_Bar:\n"},
      {"^[a-z]*$", kSensitive, "ab1\n\nxy"},
      {"^[a-z]*$", kSensitive, "ab1\nxy\n"},
      {"x$", kSensitive, "x y\nzx"},
      {"([0-9]*)x", kSensitive, "ax 12x"},
      {"b([0-9]*)", kSensitive, "ab"},
      {"[^,]*,", kSensitive, "abc\nde,f"},
      {".", kSensitive, std::string("\n\0a", 3)},
      {"[^a]", kSensitive, std::string("a\0", 2)},
      // A long run of the class before the literal: one pass, no restart
      // per start position.
      {"a[a-z]*1", kSensitive, letters + "1"},
      {"(a*)b", kSensitive, letters + "c" + letters + "b"},
      {"marker = ([0-9]+)", kSensitive, letters + "marker = 42" + letters},
      // Greedy readings from one start after the other: failing apart,
      // failing over each other until the state pass takes over, and from
      // line starts only.
      {"ab[0-9]+c", kSensitive, "ab1 ab2 ab ab4c ab5c"},
      {"a[a-z]*1", kSensitive, letters + "x" + letters + "1"},
      {"^[a-z]+1", kSensitive, letters + "\n" + letters + "1"},
  };
  for (const Case &c : cases) {
    SimpleExpression simple;
    ASSERT_TRUE(simple.parse(c.expression, c.flags)) << c.expression;
    RegexMatcher engine(c.expression, c.flags);
    std::vector<std::string_view> expected;
    std::vector<std::string_view> found;
    const bool want = engine.match(c.text, &expected);
    ASSERT_EQ(simple.search(c.text, found), want) << c.expression;
    if (!want)
      continue;
    ASSERT_EQ(found.size(), expected.size()) << c.expression;
    for (size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].data(), expected[i].data()) << c.expression << " " << i;
      EXPECT_EQ(found[i].size(), expected[i].size()) << c.expression << " " << i;
    }
  }
}

} // namespace
} // namespace trovex
