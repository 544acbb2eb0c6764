// The analysis behind the literal prefilter: which literal every match
// holds, whether matches stay on one line, and which expressions stand for
// exactly one text.
#include "support/text/RegexHint.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

struct HintCase {
  const char *expression;
  const char *literal;
  bool singleLine;
};

TEST(RegexHintTest, LiteralAndLineRule) {
  const HintCase cases[] = {
      {"movl %[a-z0-9]+, %eax", "movl %", true}, // first of equal runs
      {"mov %[a-z0-9]+, %eaxx", ", %eaxx", true}, // the longest run
      {"abc*de", "ab", true},       // c may repeat zero times
      {"abc+de", "abc", true},      // the run ends at the repetition
      {"ab{2}cdef", "cdef", true},  // a count may be zero: b is dropped
      {"x{abc", "x{abc", true},     // a brace that opens no count
      {"a\\.b\\[c", "a.b[c", true}, // escaped punctuation
      {"ab|cd", "", true},          // alternation at the top
      {"(ab|cd)efg", "efg", true},  // alternation inside a group
      {"(abcdef)?g", "g", true},    // group contents are never taken
      {"\\bword\\w+", "word", true},
      {"^start.*$", "start", true},
      {"a[[:space:]]b", "a", false}, // a class that holds the line feed
      {"a[^x]b", "a", true},         // a negated list skips line feeds
      {"a[\t-\r]b", "a", false},     // a range over the line feed
      {"a[a-z]b", "a", true},
      {"(\n$)", "", false},
      {"end\\'", "end", false}, // buffer anchor
      {"[abc", "", false},      // unterminated bracket: no hint
      {"a)b", "", false},
  };
  for (const HintCase &c : cases) {
    RegexHint hint = analyzeRegex(c.expression);
    EXPECT_EQ(hint.literal, c.literal) << c.expression;
    EXPECT_EQ(hint.singleLine, c.singleLine) << c.expression;
  }
}

// The engine lets \s and \W match a line feed in newline-sensitive mode;
// the line rule once took every escaped letter for single-line.
TEST(RegexHintTest, EscapesThatMatchLineFeeds) {
  const HintCase cases[] = {
      {"foo(\\s)bar", "foo", false},
      {"foo\\sbar", "foo", false},
      {"foo(\\W)bar", "foo", false},
      {"foo(\\s*)bar", "foo", false},
      {"foo(\\S)bar", "foo", true},
      {"foo(\\w)bar", "foo", true},
      {"foo(\\b\\<x\\>\\B)bar", "foo", true},
      {"(a)foo\\1", "foo", true},
      {"foo\\`", "foo", false},
  };
  for (const HintCase &c : cases) {
    RegexHint hint = analyzeRegex(c.expression);
    EXPECT_EQ(hint.literal, c.literal) << c.expression;
    EXPECT_EQ(hint.singleLine, c.singleLine) << c.expression;
  }
}

// A chain of repetition operators may repeat its operand zero times when
// any link may ("a+?" is "(a+)?"); the literal once kept the byte.
TEST(RegexHintTest, RepetitionChains) {
  const HintCase cases[] = {
      {"xab+?y", "xa", true},   {"xab{1}*y", "xa", true},
      {"xab+{0,1}y", "xa", true}, {"xab{2}c", "xab", true},
      {"xab{0,3}c", "xa", true},  {"xab++c", "xab", true},
      {"xab{1,}{2}c", "xab", true},
  };
  for (const HintCase &c : cases) {
    RegexHint hint = analyzeRegex(c.expression);
    EXPECT_EQ(hint.literal, c.literal) << c.expression;
    EXPECT_EQ(hint.singleLine, c.singleLine) << c.expression;
  }
}

// Forms the analysis does not read give no hint at all, so the plain search
// runs: escaped letters that are no operator (they match the letter, or
// nothing when case is folded), "\0", collating and equivalence forms,
// unknown classes, odd ranges and counts, repetitions of nothing, NUL.
TEST(RegexHintTest, UnknownFormsGiveNoHint) {
  using namespace std::string_literals;
  const std::string expressions[] = {
      "foo\\nbar",       "foo\\tbar",        "foo\\Abar",
      "foo\\0bar",       "foo\\dbar",        "foo[[.a.]]bar",
      "foo[[=a=]]bar",     "foo[[.\n.]]bar",    "foo[[:foo:]]bar",
      "foo[a-c-e]bar",     "foo[[:alpha:]-z]bar", "foo[a-[.z.]]bar",
      "foob{1a}",          "foob{2,1}",          "foob{1",
      "foob{1,2,3}",       "*foo",               "foo|*bar",
      "foo^*",             "foo(*a)",            "foo\\b*",
      "foo\\",           "foo\0bar"s,         "foo\\\0bar"s,
      "foo[a\0]bar"s,     "foo)",               "(foo",
  };
  for (const std::string &expression : expressions) {
    RegexHint hint = analyzeRegex(expression);
    EXPECT_EQ(hint.literal, "") << expression;
    EXPECT_FALSE(hint.singleLine) << expression;
  }
}

TEST(RegexHintTest, PlainLiteral) {
  struct Case {
    const char *expression;
    bool plain;
    const char *literal;
  } cases[] = {
      {"leal \\(%rax,%rax,8\\), %rdx", true, "leal (%rax,%rax,8), %rdx"},
      {"\\.L1234:", true, ".L1234:"},
      {"x{y}", false, ""}, // a lone closing brace is left to the engine
      {"x{y", true, "x{y"},
      {"a{2}", false, ""},
      {"a.b", false, ""},
      {"a\\wb", false, ""},
      {"a\\1", false, ""},
      {"", false, ""},
      {"a|b", false, ""},
      // Escaped bytes that stand for themselves with and without case
      // folding; escaped letters and digits do not.
      {"a\\ b\\\t\\\xe9\\_\\/", true, "a b\t\xe9_/"},
      {"a\\n", false, ""},
      {"a\\0", false, ""},
      {"a\\\n", false, ""},
      // Runs around escapes of operators, the backslash and the braces.
      {"a\\\\b\\[c\\{\\}", true, "a\\b[c{}"},
      {"ab\\", false, ""},
  };
  for (const Case &c : cases) {
    std::string literal;
    EXPECT_EQ(isPlainLiteral(c.expression, literal), c.plain) << c.expression;
    if (c.plain) {
      EXPECT_EQ(literal, c.literal) << c.expression;
    }
  }
}

} // namespace
} // namespace trovex
