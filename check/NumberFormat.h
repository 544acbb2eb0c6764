// Numeric formats and values: the exact integers that numeric blocks compute
// with, and the ways they are written, matched and read back.
//
// NumberValue covers -2^63 .. 2^64-1; arithmetic reports every result outside
// that range as NumericOverflowError and never wraps. Values and formats are
// small copied values; nothing here holds views except the errors, which
// point into registered texts.
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace trovex {

class SourceBuffers;
class ExprNode;
class NumericExpression;
class VariableValues;

// How digits are written.
enum class NumberKind : uint8_t {
  Unspecified = 0,
  UnsignedDecimal = 1,
  SignedDecimal = 2,
  UpperHex = 3,
  LowerHex = 4,
};

// How a number is written: digit kind, minimum digit count (0 = none) and
// the "0x" prefix (only ever set for the hexadecimal kinds).
struct NumberFormat {
  NumberKind kind = NumberKind::Unspecified;
  uint32_t precision = 0;
  bool alternateForm = false;

  bool operator==(const NumberFormat &) const = default;
  // Equal and concrete: an Unspecified kind agrees with nothing.
  bool agreesWith(const NumberFormat &other) const {
    return kind != NumberKind::Unspecified && *this == other;
  }
};

// An integer in -2^63 .. 2^64-1. bits holds the value itself when it is not
// negative, and its 64-bit two's-complement pattern when it is. Zero is
// never negative.
struct NumberValue {
  uint64_t bits = 0;
  bool negative = false;

  static NumberValue fromUnsigned(uint64_t value) { return {value, false}; }
  static NumberValue fromSigned(int64_t value) {
    return {uint64_t(value), value < 0};
  }
  // The signed reading of bits; meaningful for values below 2^63.
  int64_t asSigned() const { return int64_t(bits); }
  bool operator==(const NumberValue &) const = default;
};

// The regular expression (POSIX extended) matching one number in format.
// Unspecified fails with a TextError (EINVAL) "trying to match value with
// invalid format".
Result<std::string> matchRegex(const NumberFormat &format);
// The text of value in format. Fails with NumericOverflowError when format
// cannot show value, and as matchRegex for Unspecified.
Result<std::string> formatValue(const NumberFormat &format, NumberValue value);
// Reads a whole matched text (a view into a registered buffer). Failures are
// located diagnostic errors: "unable to represent numeric value" or
// "missing alternate form prefix". Precision plays no part.
Result<NumberValue> parseValue(const NumberFormat &format,
                               std::string_view text,
                               const SourceBuffers &sourceBuffers);
// The format's name in messages: "<none>", "%u", "%d", "%X" or "%x".
std::string_view kindName(const NumberFormat &format);

// Arithmetic; each fails only with NumericOverflowError. div truncates
// toward zero and treats a zero divisor as an overflow.
Result<NumberValue> add(NumberValue left, NumberValue right);
Result<NumberValue> sub(NumberValue left, NumberValue right);
Result<NumberValue> mul(NumberValue left, NumberValue right);
Result<NumberValue> div(NumberValue left, NumberValue right);
Result<NumberValue> max(NumberValue left, NumberValue right);
Result<NumberValue> min(NumberValue left, NumberValue right);
// |value|; the absolute value of -2^63 is 2^63.
NumberValue absolute(NumberValue value);

// The implicit format of an operation node from its two operands: errors of
// the operands joined left first; an Unspecified side yields to the other;
// differing concrete formats fail with the located "implicit format
// conflict between ..." diagnostic over the operation's text.
Result<NumberFormat> combineFormats(const ExprNode &operation,
                                    const ExprNode &left, const ExprNode &right,
                                    const SourceBuffers &sourceBuffers);

// Evaluates expression with the variable values of values and writes the
// value in its format. Failures (UndefinedVariableError,
// NumericOverflowError) are the result.
Result<std::string> numericSubstitutionText(const NumericExpression &expression,
                                            const VariableValues &values);

} // namespace trovex
