// Values inserted into a pattern's expression just before it is matched.
//
// The pattern parser creates one record per variable use or numeric
// expression and hands it to the PatternStore, which owns it as long as the
// parsed check; patterns and their copies hold plain pointers. Records never
// change once made: the values come from the VariableValues of the run that
// asks. fromText points into the check file (or an implicit-pattern buffer).
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace trovex {

class NumericExpression;
class VariableValues;

// One value to insert into CheckPattern::regexText.
class Substitution {
public:
  Substitution(std::string_view text, size_t index)
      : fromText(text), insertIndex(index) {}
  virtual ~Substitution();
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
};

// The value of a string variable, escaped so that it matches itself.
class StringSubstitution final : public Substitution {
public:
  using Substitution::Substitution;
  ~StringSubstitution() override;
  // Fails with UndefinedVariableError when the variable has no value.
  Result<std::string>
  substitutedText(const VariableValues &values) const override;
};

// The value of a numeric expression, written in the expression's format.
class NumericSubstitution final : public Substitution {
public:
  NumericSubstitution(std::string_view text,
                      std::unique_ptr<NumericExpression> value, size_t index);
  ~NumericSubstitution() override;
  // Fails when evaluation fails (undefined variable, overflow).
  Result<std::string>
  substitutedText(const VariableValues &values) const override;

  // The owned expression whose value is inserted.
  std::unique_ptr<NumericExpression> expression;
};

} // namespace trovex
