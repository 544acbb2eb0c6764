// The vocabulary of directives: their kinds, counts and modifiers, and the
// names by which diagnostics call them.
//
// A DirectiveType is a small value copied into every pattern; it points into
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trovex {

// What a directive asks for. The numeric values are fixed.
enum class DirectiveKind : uint8_t {
  None = 0,      // not a directive
  Plain = 1,     // ":" or "-COUNT-n:"
  Next = 2,      // "-NEXT:"
  Same = 3,      // "-SAME:"
  Not = 4,       // "-NOT:"; also implicit patterns
  Dag = 5,       // "-DAG:"
  Label = 6,     // "-LABEL:"
  Empty = 7,     // "-EMPTY:"
  Comment = 8,   // ":" after a comment prefix
  EndOfFile = 9, // pseudo-directive for trailing NOT/DAG patterns
  BadNot = 10,   // "-NOT" combined with NEXT, SAME, EMPTY or DAG
  BadCount = 11, // "-COUNT-" with an invalid count
};

// Bits of DirectiveType::modifiers.
enum class DirectiveModifier : uint8_t {
  Literal = 1u << 0, // "{LITERAL}": the pattern is taken as plain text
};

// Kind, count and modifiers of one directive. Eight bytes: every pattern and
// every match record carries one.
struct DirectiveType {
  // 1, or n for the count form (1 <= n <= 2147483647).
  int32_t count = 1;
  DirectiveKind kind = DirectiveKind::None;
  // Set of DirectiveModifier bits.
  uint8_t modifiers = 0;
  // For a directive read from a check file, the bytes from the start of its
  // prefix to its pattern text, when fewer than 65536; otherwise 0. Lets a
  // directive find its prefix again without keeping a pointer to it (the
  // field fills room the layout leaves free).
  uint16_t prefixDistance = 0;

  DirectiveType() = default;
  DirectiveType(DirectiveKind directiveKind, int32_t directiveCount,
                uint8_t modifierBits)
      : count(directiveCount), kind(directiveKind), modifiers(modifierBits) {}

  bool hasModifier(DirectiveModifier modifier) const {
    return (modifiers & uint8_t(modifier)) != 0;
  }
  void setModifier(DirectiveModifier modifier) {
    modifiers |= uint8_t(modifier);
  }
  bool isLiteral() const { return hasModifier(DirectiveModifier::Literal); }
};

// The name of a directive in diagnostics, such as "CHECK-NEXT{LITERAL}",
// "CHECK-COUNT", "implicit EOF" or "bad NOT".
std::string describeDirectiveType(DirectiveType type, std::string_view prefix);

} // namespace trovex
