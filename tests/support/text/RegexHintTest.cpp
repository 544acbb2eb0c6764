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
