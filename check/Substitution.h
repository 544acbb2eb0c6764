// Values inserted into a pattern's expression just before it is matched.
//
// The pattern parser creates one record per variable use or numeric
// expression and hands it to the VariableTable, which owns it for the whole
// run; patterns and their copies hold plain pointers. fromText points into
// the check file (or an implicit-pattern buffer).
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace trovex {

class NumericExpression;
class VariableTable;

// One value to insert into CheckPattern::regexText.
class Substitution {
public:
  Substitution(VariableTable &variableTable, std::string_view text,
               size_t index)
      : variables(variableTable), fromText(text), insertIndex(index) {}
  virtual ~Substitution();
  Substitution(const Substitution &) = delete;
  Substitution &operator=(const Substitution &) = delete;

  // The text to insert, or why there is none (an undefined variable, an
  // overflow).
  virtual Result<std::string> substitutedText() const = 0;

  // Where values are looked up.
  VariableTable &variables;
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
  Result<std::string> substitutedText() const override;
};

// The value of a numeric expression, written in the expression's format.
class NumericSubstitution final : public Substitution {
public:
  NumericSubstitution(VariableTable &variableTable, std::string_view text,
                      std::unique_ptr<NumericExpression> value, size_t index);
  ~NumericSubstitution() override;
  // Fails when evaluation fails (undefined variable, overflow).
  Result<std::string> substitutedText() const override;

  // The owned expression whose value is inserted.
  std::unique_ptr<NumericExpression> expression;
};

} // namespace trovex
