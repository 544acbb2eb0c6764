// Tests of the shared unsigned-number reader: radix rules, greedy digits,
// overflow at 64 bits, and the failure contract (the text is left as it
// was), in one table; then the whole-text form.
#include "support/text/NumberReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace trovex {
namespace {

constexpr unsigned kDec = 10;
constexpr unsigned kPre = kRadixFromPrefix;

TEST(NumberReaderTest, ConsumeUnsignedTable) {
  struct Case {
    const char *text;
    unsigned radix;
    bool ok;
    uint64_t value;
    const char *rest; // what is left of text, success or not
  } cases[] = {
      // Decimal: no prefix is recognised.
      {"12", kDec, true, 12, ""},
      {"12:x", kDec, true, 12, ":x"},
      {"0x1F", kDec, true, 0, "x1F"},
      {"017", kDec, true, 17, ""},
      {"18446744073709551615", kDec, true, UINT64_MAX, ""},
      {"18446744073709551616", kDec, false, 0, "18446744073709551616"},
      {"99999999999999999999x", kDec, false, 0, "99999999999999999999x"},
      {"", kDec, false, 0, ""},
      {"a1", kDec, false, 0, "a1"},
      {"-1", kDec, false, 0, "-1"},
      {" 1", kDec, false, 0, " 1"},
      // Prefixed: each prefix, and digits taken greedily.
      {"0x1Fg", kPre, true, 31, "g"},
      {"0X1f", kPre, true, 31, ""},
      {"0b101", kPre, true, 5, ""},
      {"0B112", kPre, true, 3, "2"},
      {"0o17", kPre, true, 15, ""},
      {"017", kPre, true, 15, ""},
      {"0O17", kPre, true, 0, "O17"}, // only a lower-case o is a prefix
      {"0", kPre, true, 0, ""},
      {"00", kPre, true, 0, ""},
      {"0-", kPre, true, 0, "-"},
      {"12", kPre, true, 12, ""},
      {"0xFFFFFFFFFFFFFFFF", kPre, true, UINT64_MAX, ""},
      // Failures leave the prefix in place too.
      {"0x", kPre, false, 0, "0x"},
      {"0x:", kPre, false, 0, "0x:"},
      {"0b2", kPre, false, 0, "0b2"},
      {"08", kPre, false, 0, "08"}, // 8 is no octal digit
      {"0x10000000000000000", kPre, false, 0, "0x10000000000000000"},
  };
  for (const Case &c : cases) {
    std::string_view text = c.text;
    uint64_t value = 7777;
    EXPECT_EQ(consumeUnsigned(text, c.radix, value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 7777u) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
    if (!c.ok) {
      EXPECT_EQ(text.data(), c.text) << c.text;
    }
  }
}

TEST(NumberReaderTest, RadixPrefixOf) {
  struct Case {
    const char *text;
    unsigned radix;
    size_t length;
  } cases[] = {{"0x", 16, 2}, {"0Xz", 16, 2}, {"0b", 2, 2}, {"0B", 2, 2},
               {"0o", 8, 2},  {"09", 8, 1},   {"0O", 10, 0}, {"0", 10, 0},
               {"1x", 10, 0}, {"", 10, 0}};
  for (const Case &c : cases) {
    RadixPrefix prefix = radixPrefixOf(c.text);
    EXPECT_EQ(prefix.radix, c.radix) << c.text;
    EXPECT_EQ(prefix.length, c.length) << c.text;
  }
}

TEST(NumberReaderTest, ReadWholeUnsignedTable) {
  struct Case {
    const char *text;
    bool ok;
    uint64_t value;
  } cases[] = {
      {"0x1F", true, 31},
      {"0X1f", true, 31},
      {"017", true, 15},
      {"0o17", true, 15},
      {"0b101", true, 5},
      {"0B11", true, 3},
      {"0", true, 0},
      {"00", true, 0},
      {"12", true, 12},
      {"18446744073709551615", true, UINT64_MAX},
      {"08", false, 0},
      {"", false, 0},
      {"0x", false, 0}, // no digit after the prefix
      {"0b2", false, 0},
      {"12a", false, 0}, // trailing text: value stays unchanged
      {"-1", false, 0},
      {" 1", false, 0},
      {"+1", false, 0},
      {"18446744073709551616", false, 0},
  };
  for (const Case &c : cases) {
    uint64_t value = 7777;
    EXPECT_EQ(readWholeUnsigned(c.text, kRadixFromPrefix, value), c.ok)
        << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 7777u) << c.text;
  }
  // A fixed radix, as captured numbers are read.
  uint64_t value = 0;
  EXPECT_FALSE(readWholeUnsigned("0x10", 10, value));
  EXPECT_TRUE(readWholeUnsigned("010", 10, value));
  EXPECT_EQ(value, 10u);
  EXPECT_TRUE(readWholeUnsigned("fFfFfFfFfFfFfFfF", 16, value));
  EXPECT_EQ(value, UINT64_MAX);
  EXPECT_FALSE(readWholeUnsigned("1ffffffffffffffff", 16, value));
  EXPECT_FALSE(readWholeUnsigned("0x1f", 16, value));
}

} // namespace
} // namespace trovex
