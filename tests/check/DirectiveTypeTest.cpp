// Tests for the names of directive types in diagnostics.
#include "check/DirectiveType.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// Checks describeDirectiveType against a table of directive types, each built from a kind, a
// number and a modifier mask, with "CHECK" as the prefix in every call. A number above 1 adds
// "-COUNT" and the literal bit adds "{LITERAL}". Comment and EndOfFile rows ignore that bit, and
// an out-of-range kind such as 42 reads as "invalid".
TEST(DirectiveTypeTest, Describe) {
  // The modifier as raw bits, so that it can fill the third field of a type.
  const uint32_t literal = uint32_t(DirectiveModifier::Literal);
  struct Case {
    DirectiveType type;
    std::string expected;
  } cases[] = {
      {{DirectiveKind::Plain, 1, 0}, "CHECK"},
      {{DirectiveKind::Plain, 5, 0}, "CHECK-COUNT"},
      {{DirectiveKind::Plain, 5, literal}, "CHECK-COUNT{LITERAL}"},
      {{DirectiveKind::Next, 1, literal}, "CHECK-NEXT{LITERAL}"},
      {{DirectiveKind::Same, 1, 0}, "CHECK-SAME"},
      {{DirectiveKind::Not, 1, 0}, "CHECK-NOT"},
      {{DirectiveKind::Dag, 1, 0}, "CHECK-DAG"},
      {{DirectiveKind::Label, 1, 0}, "CHECK-LABEL"},
      {{DirectiveKind::Empty, 1, literal}, "CHECK-EMPTY{LITERAL}"},
      {{DirectiveKind::Comment, 1, literal}, "CHECK"},
      {{DirectiveKind::EndOfFile, 1, literal}, "implicit EOF"},
      {{DirectiveKind::BadNot, 1, 0}, "bad NOT"},
      {{DirectiveKind::BadCount, 1, 0}, "bad COUNT"},
      {{DirectiveKind::None, 1, 0}, "invalid"},
      {{DirectiveKind(42), 1, 0}, "invalid"},
  };
  // Every row uses the same prefix, so each expected string spells it out in full.
  for (const Case &c : cases)
    EXPECT_EQ(describeDirectiveType(c.type, "CHECK"), c.expected);
}

} // namespace
} // namespace trovex
