// Number formats and exact 64-bit arithmetic over -2^63 .. 2^64-1.
//
// Overflow is detected with the compiler's checked-arithmetic builtins, so
// no intermediate result ever wraps. Errors built here point into the
// registered texts handed in (matched input, check-file expressions).
#include "check/NumberFormat.h"

#include "check/NumericExpression.h"
#include "support/output/DiagnosticError.h"
#include "support/text/NumberReader.h"

#include <cerrno>

namespace trovex {

namespace {

// Serves both as the smallest magnitude that no longer fits int64_t and as the largest negative
// magnitude allowed.
constexpr uint64_t kSignBit = uint64_t(1) << 63; // 2^63

// Every range failure in this file goes through here, including a zero divisor in div, so callers
// see one error type for all of them.
ErrorValue overflow() { return makeError<NumericOverflowError>(); }

ErrorValue invalidFormat() {
  return makeTextError(std::make_error_code(std::errc::invalid_argument),
                       "trying to match value with invalid format");
}

bool isHex(NumberKind kind) {
  return kind == NumberKind::UpperHex || kind == NumberKind::LowerHex;
}

// The position and span cover all of text, so text must be a view into one of the registered
// buffers for the location to resolve.
ErrorValue unreadable(std::string_view text, const SourceBuffers &buffers,
                      std::string_view message) {
  return makeDiagnosticError(buffers, text.data(), message,
                             SourceSpan{text.data(), text.data() + text.size()});
}

// Mathematical order over the whole range.
bool lessThan(NumberValue left, NumberValue right) {
  // A negative value is below every non-negative one. Two negatives compare by their signed
  // reading, which is exact because negatives never go below -2^63. Two non-negatives compare as
  // unsigned magnitudes, which also covers values above 2^63-1.
  if (left.negative != right.negative)
    return left.negative;
  if (left.negative)
    return left.asSigned() < right.asSigned();
  return left.bits < right.bits;
}

// Non-negative minus non-negative; negative results down to -2^63.
Result<NumberValue> subUnsigned(uint64_t left, uint64_t right) {
  if (left >= right)
    return NumberValue::fromUnsigned(left - right);
  // Example: 3 - 10 gives a difference of 7, stored as the two's-complement pattern of -7. 0 -
  // 2^63 sits exactly at the bound and still fits.
  uint64_t difference = right - left;
  if (difference > kSignBit)
    return overflow();
  return NumberValue{0 - difference, true};
}

Result<NumberValue> mulUnsigned(uint64_t left, uint64_t right) {
  uint64_t product;
  // The product is a non-negative magnitude, and anything past 2^64-1 fails instead of wrapping.
  if (__builtin_mul_overflow(left, right, &product))
    return overflow();
  return NumberValue::fromUnsigned(product);
}

// 0 - value for a non-negative value.
Result<NumberValue> negate(NumberValue value) {
  // Fails when value exceeds 2^63, because the negation would fall below -2^63. Negating 0 yields
  // a non-negative zero because subUnsigned takes its first branch.
  return subUnsigned(0, value.bits);
}

} // namespace

Result<std::string> matchRegex(const NumberFormat &format) {
  // The prefix goes before the sign, but parseFormat lets alternateForm through only for the hex
  // kinds, and those have no sign.
  std::string prefix = format.alternateForm ? "0x" : "";
  std::string_view sign, first, digits;
  switch (format.kind) {
  case NumberKind::Unspecified:
    return invalidFormat();
  case NumberKind::UnsignedDecimal:
    first = "[1-9]", digits = "[0-9]";
    break;
  case NumberKind::SignedDecimal:
    sign = "-?", first = "[1-9]", digits = "[0-9]";
    break;
  case NumberKind::UpperHex:
    first = "[1-9A-F]", digits = "[0-9A-F]";
    break;
  case NumberKind::LowerHex:
    first = "[1-9a-f]", digits = "[0-9a-f]";
    break;
  }
  std::string result = prefix;
  result += sign;
  // With no precision, any run of one or more digits matches, leading zeros included.
  if (format.precision == 0) {
    result += digits;
    result += '+';
    return result;
  }
  // Exactly N digits, or more than N without a leading zero.
  result += '(';
  // Example: SignedDecimal with precision 3 gives "-?([1-9][0-9]*)?[0-9]{3}". It needs at least
  // three digits, and more than three only when the first is not zero, so "007" and "1234" match.
  result += first;
  result += digits;
  result += "*)?";
  result += digits;
  result += '{' + std::to_string(format.precision) + '}';
  return result;
}

Result<std::string> formatValue(const NumberFormat &format,
                                NumberValue value) {
  if (format.kind == NumberKind::Unspecified)
    return invalidFormat();
  uint64_t magnitude = value.bits;
  // For %d, a negative value prints its magnitude after '-', and a non-negative value above 2^63-1
  // cannot be shown. Every other kind rejects all negatives.
  if (format.kind == NumberKind::SignedDecimal) {
    if (value.negative)
      magnitude = absolute(value).bits;
    else if (value.bits >= kSignBit)
      return overflow();
  } else if (value.negative) {
    return overflow();
  }

  unsigned radix = isHex(format.kind) ? 16 : 10;
  const char *digitChars = format.kind == NumberKind::UpperHex
                               ? "0123456789ABCDEF"
                               : "0123456789abcdef";
  std::string digits;
  // Digits come out least significant first and are inserted at the front. The do-while still
  // emits "0" for a zero magnitude.
  do {
    digits.insert(digits.begin(), digitChars[magnitude % radix]);
    magnitude /= radix;
  } while (magnitude != 0);

  std::string result;
  if (value.negative)
    result += '-';
  if (format.alternateForm)
    result += "0x";
  // Padding goes between the sign or prefix and the digits. For example, -5 at precision 3 gives
  // "-005", and 255 as %#.4x gives "0x00ff".
  if (digits.size() < format.precision)
    result.append(format.precision - digits.size(), '0');
  result += digits;
  return result;
}

Result<NumberValue> parseValue(const NumberFormat &format,
                               std::string_view text,
                               const SourceBuffers &sourceBuffers) {
  static constexpr std::string_view kUnrepresentable =
      "unable to represent numeric value";
  // %d accepts one leading '-'. The magnitude limit is 2^63 with a minus and 2^63-1 without, so
  // "-9223372036854775808" reads but "9223372036854775808" does not.
  if (format.kind == NumberKind::SignedDecimal) {
    bool minus = !text.empty() && text[0] == '-';
    uint64_t magnitude;
    if (!readWholeUnsigned(text.substr(minus ? 1 : 0), 10, magnitude) ||
        magnitude > (minus ? kSignBit : kSignBit - 1))
      return unreadable(text, sourceBuffers, kUnrepresentable);
    // "-0" reads as the non-negative zero, keeping the rule that zero is never negative.
    if (minus && magnitude != 0)
      return NumberValue{0 - magnitude, true};
    return NumberValue::fromUnsigned(magnitude);
  }

  unsigned radix = isHex(format.kind) ? 16 : 10;
  uint64_t value;
  if (format.alternateForm) {
    // When the prefix is missing, the message depends on whether the whole text would still read
    // as a number in the radix.
    if (!text.starts_with("0x"))
      return unreadable(text, sourceBuffers,
                        readWholeUnsigned(text, radix, value)
                            ? "missing alternate form prefix"
                            : kUnrepresentable);
    text.remove_prefix(2);
  }
  // Only the digits after any prefix are read, so an error here is located over just that part.
  if (!readWholeUnsigned(text, radix, value))
    return unreadable(text, sourceBuffers, kUnrepresentable);
  return NumberValue::fromUnsigned(value);
}

std::string_view kindName(const NumberFormat &format) {
  switch (format.kind) {
  case NumberKind::Unspecified:
    return "<none>";
  case NumberKind::UnsignedDecimal:
    return "%u";
  case NumberKind::SignedDecimal:
    return "%d";
  case NumberKind::UpperHex:
    return "%X";
  case NumberKind::LowerHex:
    return "%x";
  }
  // Reached only for a kind value outside the named enumerators.
  return "<none>";
}

NumberValue absolute(NumberValue value) {
  if (!value.negative)
    return value;
  return NumberValue{0 - value.bits, false};
}

Result<NumberValue> add(NumberValue left, NumberValue right) {
  // Two negatives sum exactly in int64_t, so overflow here means the sum is below -2^63.
  if (left.negative && right.negative) {
    int64_t sum;
    if (__builtin_add_overflow(left.asSigned(), right.asSigned(), &sum))
      return overflow();
    return NumberValue::fromSigned(sum);
  }
  // Mixed signs become a subtraction of the negative side's magnitude; for example, -3 + 10
  // becomes sub(10, 3).
  if (left.negative)
    return sub(right, absolute(left));
  if (right.negative)
    return sub(left, absolute(right));
  uint64_t sum;
  if (__builtin_add_overflow(left.bits, right.bits, &sum))
    return overflow();
  return NumberValue::fromUnsigned(sum);
}

Result<NumberValue> sub(NumberValue left, NumberValue right) {
  // (-a) - (-b) equals b - a. Both magnitudes come from absolute, so -2^63 contributes 2^63.
  if (left.negative && right.negative)
    return subUnsigned(absolute(right).bits, absolute(left).bits);
  if (left.negative) {
    // A negative minus a non-negative can only fall. A right side of 2^63 or more is outside
    // int64_t and always pushes the result below -2^63, and smaller ones are checked by the signed
    // subtraction.
    if (right.bits >= kSignBit)
      return overflow();
    int64_t difference;
    if (__builtin_sub_overflow(left.asSigned(), right.asSigned(), &difference))
      return overflow();
    return NumberValue::fromSigned(difference);
  }
  // left - (-b) is left + b, with both operands non-negative.
  if (right.negative)
    return add(left, absolute(right));
  return subUnsigned(left.bits, right.bits);
}

Result<NumberValue> mul(NumberValue left, NumberValue right) {
  // Equal signs give a non-negative product of magnitudes. Mixed signs negate that product, which
  // fails when it exceeds 2^63.
  if (left.negative == right.negative)
    return mulUnsigned(absolute(left).bits, absolute(right).bits);
  Result<NumberValue> product =
      mulUnsigned(absolute(left).bits, absolute(right).bits);
  if (!product)
    return product.takeError();
  return negate(*product);
}

Result<NumberValue> div(NumberValue left, NumberValue right) {
  // Two negatives cannot include a zero divisor, since zero is never negative. Example: -2^63 / -1
  // gives 2^63, which is representable here.
  if (left.negative && right.negative)
    return NumberValue::fromUnsigned(absolute(left).bits /
                                     absolute(right).bits);
  if (right.bits == 0)
    return overflow();
  uint64_t quotient = absolute(left).bits / absolute(right).bits;
  // Negating the truncated magnitude quotient rounds toward zero; for example, -7 / 2 gives -3.
  if (left.negative || right.negative)
    return negate(NumberValue::fromUnsigned(quotient));
  return NumberValue::fromUnsigned(quotient);
}

Result<NumberValue> max(NumberValue left, NumberValue right) {
  // On equal values both max and min return left.
  return lessThan(left, right) ? right : left;
}

Result<NumberValue> min(NumberValue left, NumberValue right) {
  return lessThan(right, left) ? right : left;
}

Result<NumberFormat> combineFormats(const ExprNode &operation,
                                    const ExprNode &left, const ExprNode &right,
                                    const SourceBuffers &sourceBuffers) {
  Result<NumberFormat> leftFormat = left.implicitFormat(sourceBuffers);
  Result<NumberFormat> rightFormat = right.implicitFormat(sourceBuffers);
  if (!leftFormat || !rightFormat)
    return combineErrors(leftFormat ? ErrorValue() : leftFormat.takeError(),
                         rightFormat ? ErrorValue() : rightFormat.takeError());
  // An Unspecified left yields the right format even when that one is Unspecified too.
  if (leftFormat->kind == NumberKind::Unspecified)
    return *rightFormat;
  if (rightFormat->kind == NumberKind::Unspecified ||
      *leftFormat == *rightFormat)
    return *leftFormat;
  // The message names each operand's text and format, as in "implicit format conflict between 'a'
  // (%u) and 'b' (%x), ...", and is located over the whole operation's text.
  std::string message = "implicit format conflict between '";
  message += left.text();
  message += "' (";
  message += kindName(*leftFormat);
  message += ") and '";
  message += right.text();
  message += "' (";
  message += kindName(*rightFormat);
  message += "), need an explicit format specifier";
  std::string_view text = operation.text();
  return makeDiagnosticError(sourceBuffers, text.data(), message,
                             SourceSpan{text.data(), text.data() + text.size()});
}

Result<std::string> numericSubstitutionText(const NumericExpression &expression,
                                            const VariableValues &values) {
  // A block without a tree never becomes a substitution; guard anyway.
  if (!expression.ast())
    return makeTextError(std::make_error_code(std::errc::invalid_argument),
                         "numeric expression has no value");
  Result<NumberValue> value = expression.ast()->evaluate(values);
  if (!value)
    return value.takeError();
  // The value is written in the expression's own format, so formatValue's overflow failures apply
  // here, such as a negative result under %u.
  return formatValue(expression.format(), *value);
}

} // namespace trovex
