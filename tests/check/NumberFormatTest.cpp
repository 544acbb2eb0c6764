// Tests for number formats and values: exact arithmetic at the edges of the
// signed and unsigned 64-bit ranges, writing and reading numbers in every
// format, and the expressions that match them.
#include "check/NumberFormat.h"

#include "support/output/DiagnosticError.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

#include <limits>

namespace trovex {
namespace {

// Exercises NumberValue, which keeps 64 bits and a separate negative flag, through the arithmetic
// functions, formatValue, matchRegex, kindName and parseValue. Small helpers turn each result or
// error into one string, so each table row needs a single comparison. The arithmetic cases sit at
// the limits of the unsigned and signed 64-bit ranges, where a result that fits neither range
// comes back as an overflow error. Reading goes through SourceBuffers so that failures render as
// located diagnostics, and a final loop writes values and reads them back.
constexpr uint64_t kUMax = std::numeric_limits<uint64_t>::max();
// 2^63 is one past the largest signed value and is also the magnitude of kSMin.
constexpr uint64_t k2p63 = uint64_t(1) << 63;
// The smallest signed value; its magnitude, 2^63, fits only as unsigned.
constexpr int64_t kSMin = std::numeric_limits<int64_t>::min();

// Short builders for table rows: u gives a non-negative value, and s gives one that may carry the
// negative flag.
NumberValue u(uint64_t value) { return NumberValue::fromUnsigned(value); }
NumberValue s(int64_t value) { return NumberValue::fromSigned(value); }

// "-5", "18446744073709551615", or "overflow error".
std::string show(Result<NumberValue> result) {
  // A failure shows as its error's text, so a row can expect "overflow error" as a plain string.
  if (!result) {
    ErrorValue error = result.takeError();
    return error.payload()->asText();
  }
  NumberValue value = *result;
  // Negative values print their magnitude after a minus sign. For kSMin, absolute gives unsigned
  // 2^63, which prints as 9223372036854775808 without negating a signed minimum.
  if (value.negative)
    return "-" + std::to_string(absolute(value).bits);
  // Otherwise the bits are the value itself, read as unsigned.
  return std::to_string(value.bits);
}

TEST(NumberFormatTest, ArithmeticAtTheEdges) {
  using Function = Result<NumberValue> (*)(NumberValue, NumberValue);
  // Each row names its case for the failure message, picks one binary operation, gives two
  // operands and the expected show() text.
  struct Case {
    const char *what;
    Function function;
    NumberValue left, right;
    std::string expected;
  } cases[] = {
      {"umax+1", &add, u(kUMax), u(1), "overflow error"},
      {"umax+0", &add, u(kUMax), u(0), "18446744073709551615"},
      {"smin+-1", &add, s(kSMin), s(-1), "overflow error"},
      {"-3+5", &add, s(-3), u(5), "2"},
      {"5+-7", &add, u(5), s(-7), "-2"},
      {"-1+umax", &add, s(-1), u(kUMax), "18446744073709551614"},
      {"smin-1", &sub, s(kSMin), u(1), "overflow error"},
      {"0-2^63", &sub, u(0), u(k2p63), "-9223372036854775808"},
      {"0-(2^63+1)", &sub, u(0), u(k2p63 + 1), "overflow error"},
      {"5-7", &sub, u(5), u(7), "-2"},
      {"-3--5", &sub, s(-3), s(-5), "2"},
      {"-1-2^63", &sub, s(-1), u(k2p63), "overflow error"},
      {"-1-(2^63-1)", &sub, s(-1), u(k2p63 - 1), "-9223372036854775808"},
      {"1-umax", &sub, u(1), u(kUMax), "overflow error"},
      {"umax--1", &sub, u(kUMax), s(-1), "overflow error"},
      {"2^63--2^63", &sub, u(k2p63), s(kSMin), "overflow error"},
      {"(2^63-1)--2^63", &sub, u(k2p63 - 1), s(kSMin), "18446744073709551615"},
      {"2^63*-1", &mul, u(k2p63), s(-1), "-9223372036854775808"},
      {"(2^63+1)*-1", &mul, u(k2p63 + 1), s(-1), "overflow error"},
      {"smin*-1", &mul, s(kSMin), s(-1), "9223372036854775808"},
      {"2^32*2^32", &mul, u(uint64_t(1) << 32), u(uint64_t(1) << 32),
       "overflow error"},
      {"0*-5", &mul, u(0), s(-5), "0"},
      {"7/2", &div, u(7), u(2), "3"},
      {"-7/2", &div, s(-7), u(2), "-3"},
      {"7/-2", &div, u(7), s(-2), "-3"},
      {"-7/-2", &div, s(-7), s(-2), "3"},
      {"1/0", &div, u(1), u(0), "overflow error"},
      {"-1/0", &div, s(-1), u(0), "overflow error"},
      {"umax/-1", &div, u(kUMax), s(-1), "overflow error"},
      {"smin/-1", &div, s(kSMin), s(-1), "9223372036854775808"},
      {"max(-1,0)", &max, s(-1), u(0), "0"},
      {"min(umax,0)", &min, u(kUMax), u(0), "0"},
      {"max(-5,-3)", &max, s(-5), s(-3), "-3"},
      {"min(-5,umax)", &min, s(-5), u(kUMax), "-5"},
      {"max(2^63,1)", &max, u(k2p63), u(1), "9223372036854775808"},
  };
  // Worked rows: "-1+umax" is 2^64-2, which still fits unsigned, so it gives 18446744073709551614.
  // "-1-2^63" is -(2^63+1), one below kSMin, so it overflows.
  for (const Case &c : cases)
    EXPECT_EQ(show(c.function(c.left, c.right)), c.expected) << c.what;
}

// The negative flag follows the mathematical value, not the bit pattern.
TEST(NumberFormatTest, ResultsCarryTheirSign) {
  // The absolute value of the signed minimum is 2^63, which int64_t could not hold.
  EXPECT_EQ(absolute(s(kSMin)), u(k2p63));
  EXPECT_FALSE(s(0).negative);
  // kSMin times -1 is +2^63, which fits only as unsigned, so the product must clear the negative
  // flag.
  Result<NumberValue> product = mul(s(kSMin), s(-1));
  ASSERT_TRUE(product);
  EXPECT_FALSE(product->negative);
  // -4 minus -4 must compare equal to unsigned zero, so no zero result stays flagged negative.
  Result<NumberValue> zero = sub(s(-4), s(-4));
  ASSERT_TRUE(zero);
  EXPECT_EQ(*zero, u(0));
}

// Builds a format from its kind, its minimum digit count and whether hex output carries the 0x
// prefix.
NumberFormat fmt(NumberKind kind, uint32_t precision = 0,
                 bool alternate = false) {
  return NumberFormat{kind, precision, alternate};
}

// Like show, but for written text. Errors get an "error: " prefix so that they cannot pass for a
// written number.
std::string text(Result<std::string> result) {
  if (!result) {
    ErrorValue error = result.takeError();
    return "error: " + error.payload()->asText();
  }
  return *result;
}

TEST(NumberFormatTest, WritesValues) {
  using K = NumberKind;
  // Precision pads with leading zeros but never truncates: precision 2 on 12345 still gives all
  // five digits. For signed values the minus sign comes before the padding, as in -005.
  struct Case {
    NumberFormat format;
    NumberValue value;
    std::string expected;
  } cases[] = {
      {fmt(K::UnsignedDecimal), u(0), "0"},
      {fmt(K::UnsignedDecimal), u(k2p63), "9223372036854775808"},
      {fmt(K::UnsignedDecimal), u(kUMax), "18446744073709551615"},
      {fmt(K::UnsignedDecimal), s(-1), "error: overflow error"},
      {fmt(K::UnsignedDecimal, 5), u(42), "00042"},
      {fmt(K::UnsignedDecimal, 2), u(12345), "12345"},
      {fmt(K::SignedDecimal), s(kSMin), "-9223372036854775808"},
      {fmt(K::SignedDecimal), u(k2p63 - 1), "9223372036854775807"},
      {fmt(K::SignedDecimal), u(k2p63), "error: overflow error"},
      {fmt(K::SignedDecimal, 3), s(-5), "-005"},
      {fmt(K::LowerHex, 4, true), u(31), "0x001f"},
      {fmt(K::UpperHex, 0, true), u(255), "0xFF"},
      {fmt(K::UpperHex), u(kUMax), "FFFFFFFFFFFFFFFF"},
      {fmt(K::LowerHex), u(0), "0"},
      {fmt(K::LowerHex), s(-1), "error: overflow error"},
      {fmt(K::Unspecified), u(1),
       "error: trying to match value with invalid format"},
  };
  // The kind name and the expected text are streamed so that a failing row can be identified.
  for (const Case &c : cases)
    EXPECT_EQ(text(formatValue(c.format, c.value)), c.expected)
        << kindName(c.format) << " " << c.expected;
}

TEST(NumberFormatTest, MatchingExpressions) {
  using K = NumberKind;
  // With precision n the pattern accepts exactly n digits, or a longer run that does not start
  // with zero. For precision 3, 042 and 1042 match but 0042 does not.
  struct Case {
    NumberFormat format;
    std::string expected;
  } cases[] = {
      {fmt(K::UnsignedDecimal), "[0-9]+"},
      {fmt(K::UnsignedDecimal, 3), "([1-9][0-9]*)?[0-9]{3}"},
      {fmt(K::SignedDecimal), "-?[0-9]+"},
      {fmt(K::SignedDecimal, 2), "-?([1-9][0-9]*)?[0-9]{2}"},
      {fmt(K::UpperHex), "[0-9A-F]+"},
      {fmt(K::UpperHex, 8, true), "0x([1-9A-F][0-9A-F]*)?[0-9A-F]{8}"},
      {fmt(K::LowerHex, 0, true), "0x[0-9a-f]+"},
      {fmt(K::LowerHex, 12), "([1-9a-f][0-9a-f]*)?[0-9a-f]{12}"},
      {fmt(K::Unspecified), "error: trying to match value with invalid format"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(text(matchRegex(c.format)), c.expected);

  // A second call checks the error's kind as well as its text: an unspecified format fails with
  // invalid_argument.
  Result<std::string> unspecified = matchRegex(fmt(K::Unspecified));
  ASSERT_FALSE(unspecified);
  EXPECT_EQ(unspecified.error().payload()->systemCode(),
            std::make_error_code(std::errc::invalid_argument));
}

TEST(NumberFormatTest, KindNames) {
  EXPECT_EQ(kindName(fmt(NumberKind::Unspecified)), "<none>");
  EXPECT_EQ(kindName(fmt(NumberKind::UnsignedDecimal)), "%u");
  EXPECT_EQ(kindName(fmt(NumberKind::SignedDecimal)), "%d");
  EXPECT_EQ(kindName(fmt(NumberKind::UpperHex)), "%X");
  EXPECT_EQ(kindName(fmt(NumberKind::LowerHex)), "%x");
}

// Reads text registered as "input.txt"; renders errors as located
// diagnostics so that the column and the range are checked too.
std::string read(NumberFormat format, std::string_view input) {
  SourceBuffers buffers;
  unsigned id = buffers.addBuffer(copyText(input, "input.txt"));
  // The parser gets the registered buffer's own text together with the buffers, which lets an
  // error map back to a file and column.
  Result<NumberValue> value =
      parseValue(format, buffers.bufferAt(id).text(), buffers);
  if (value)
    return show(std::move(value));
  std::string out;
  StringOutStream stream(out);
  ErrorValue error = value.takeError();
  // Every read failure is expected to be a DiagnosticError, the kind that renders with file, line,
  // caret and range.
  EXPECT_NE(error.as<DiagnosticError>(), nullptr);
  error.payload()->writeTo(stream);
  stream.flush();
  return out;
}

TEST(NumberFormatTest, ReadsValues) {
  using K = NumberKind;
  // Leading zeros read freely whatever the precision. A bad digit makes the range cover the whole
  // input, while with the alternate form an error after 0x starts at column 3. An uppercase 0X
  // counts as a bad number, not as a missing prefix.
  struct Case {
    NumberFormat format;
    std::string_view input;
    std::string expected;
  } cases[] = {
      {fmt(K::UnsignedDecimal), "0042", "42"},
      {fmt(K::UnsignedDecimal, 5), "7", "7"},
      {fmt(K::UnsignedDecimal), "18446744073709551615", "18446744073709551615"},
      {fmt(K::UnsignedDecimal), "18446744073709551616",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "18446744073709551616\n"
       "^~~~~~~~~~~~~~~~~~~~\n"},
      {fmt(K::UnsignedDecimal), "12a",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "12a\n"
       "^~~\n"},
      {fmt(K::SignedDecimal), "-9223372036854775808", "-9223372036854775808"},
      {fmt(K::SignedDecimal), "9223372036854775807", "9223372036854775807"},
      {fmt(K::SignedDecimal), "9223372036854775808",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "9223372036854775808\n"
       "^~~~~~~~~~~~~~~~~~~\n"},
      {fmt(K::SignedDecimal), "-0", "0"},
      {fmt(K::SignedDecimal), "-",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "-\n"
       "^\n"},
      {fmt(K::LowerHex), "fF", "255"},
      {fmt(K::UpperHex), "ffffffffffffffff", "18446744073709551615"},
      {fmt(K::UpperHex), "10000000000000000",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "10000000000000000\n"
       "^~~~~~~~~~~~~~~~~\n"},
      {fmt(K::UpperHex, 0, true), "0xFF", "255"},
      {fmt(K::UpperHex, 0, true), "FF",
       "input.txt:1:1: error: missing alternate form prefix\n"
       "FF\n"
       "^~\n"},
      {fmt(K::UpperHex, 0, true), "0XFF",
       "input.txt:1:1: error: unable to represent numeric value\n"
       "0XFF\n"
       "^~~~\n"},
      // After the prefix the error points past it.
      {fmt(K::LowerHex, 0, true), "0xg1",
       "input.txt:1:3: error: unable to represent numeric value\n"
       "0xg1\n"
       "  ^~\n"},
      {fmt(K::LowerHex, 0, true), "0x",
       "input.txt:1:3: error: unable to represent numeric value\n"
       "0x\n"
       "  ^\n"},
  };
  // The input is streamed so that a failing row shows which text was read.
  for (const Case &c : cases)
    EXPECT_EQ(read(c.format, c.input), c.expected) << c.input;
}

// Every value written in a format reads back as itself.
TEST(NumberFormatTest, WrittenValuesReadBack) {
  using K = NumberKind;
  // These formats pad and prefix, so reading back must strip the zeros and the 0x prefix again.
  const NumberFormat formats[] = {
      fmt(K::UnsignedDecimal, 4), fmt(K::SignedDecimal, 3),
      fmt(K::UpperHex, 0, true), fmt(K::LowerHex, 6, true)};
  // The values include range edges and negatives. Some have no text in some formats, such as s(-1)
  // under %u and %x, and those pairs are skipped below.
  const NumberValue values[] = {u(0), u(1), u(255), u(k2p63 - 1), s(-1),
                                s(kSMin), u(kUMax)};
  // One SourceBuffers holds every written text, because each parse is handed the buffers along
  // with its text.
  SourceBuffers buffers;
  for (const NumberFormat &format : formats) {
    for (NumberValue value : values) {
      Result<std::string> written = formatValue(format, value);
      // A value the format cannot write has nothing to read back, so its error is discarded and
      // the pair is skipped.
      if (!written) {
        discardError(written.takeError());
        continue;
      }
      unsigned id = buffers.addBuffer(copyText(*written, "value"));
      Result<NumberValue> back =
          parseValue(format, buffers.bufferAt(id).text(), buffers);
      // ASSERT ends the test at the first text that fails to read, so *back is only used on
      // success.
      ASSERT_TRUE(back) << *written;
      EXPECT_EQ(*back, value) << *written;
    }
  }
}

} // namespace
} // namespace trovex
