// The values that substitutions put into a pattern's expression.
//
// String values are views into the input or the "Global defines" buffer and
// are escaped here; numeric values are written by the number formats.
#include "check/Substitution.h"

#include "check/NumberFormat.h"
#include "check/NumericExpression.h"
#include "check/VariableValues.h"
#include "support/text/RegexMatcher.h"

namespace trovex {

Result<std::string>
StringSubstitution::substitutedText(const VariableValues &values) const {
  std::optional<std::string_view> value = values.stringValue(fromText);
  if (!value)
    return makeError<UndefinedVariableError>(fromText);
  // A captured text must match itself literally.
  return escapeRegex(*value);
}

Result<std::string>
NumericSubstitution::substitutedText(const VariableValues &values) const {
  return numericSubstitutionText(expression, values);
}

} // namespace trovex
