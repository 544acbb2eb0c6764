// Values inserted into a pattern's expression just before it is matched.
//
// The pattern parser makes one record per variable use or numeric
// expression in the PatternStore's arena, where it stays as long as the
// parsed check; patterns and their copies hold plain pointers. Records never
// change once made (nor are they destroyed: their destructors are trivial):
// the values come from the VariableValues of the run that asks. fromText
// points into the check file (or an implicit-pattern buffer).
#pragma once

#include "check/NumericExpression.h"
#include "support/errors/ErrorValue.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trovex {

class VariableValues;

// One value to insert into CheckPattern::regexText.
class Substitution {
public:
  Substitution(std::string_view text, size_t index)
      : fromText(text), insertIndex(index) {}
  Substitution(const Substitution &) = delete;
  Substitution &operator=(const Substitution &) = delete;

  // The text to insert with the variable values of values, or why there is
  // none (an undefined variable, an overflow).
  virtual Result<std::string>
  substitutedText(const VariableValues &values) const = 0;

  // The variable name (string use) or the numeric block text.
  std::string_view fromText;
  // Byte offset in regexText, as the parser left it, of the insertion.
  size_t insertIndex;

protected:
  // Never destroyed through the base: the arena runs no destructors.
  ~Substitution() = default;
};

// The value of a string variable, escaped so that it matches itself.
class StringSubstitution final : public Substitution {
public:
  using Substitution::Substitution;
  // Fails with UndefinedVariableError when the variable has no value.
  Result<std::string>
  substitutedText(const VariableValues &values) const override;
};

// The value of a numeric expression, written in the expression's format.
class NumericSubstitution final : public Substitution {
public:
  NumericSubstitution(std::string_view text, NumericExpression value,
                      size_t index)
      : Substitution(text, index), expression(value) {}
  // Fails when evaluation fails (undefined variable, overflow).
  Result<std::string>
  substitutedText(const VariableValues &values) const override;

  // The expression whose value is inserted; its tree is in the same arena.
  NumericExpression expression;
};

} // namespace trovex
