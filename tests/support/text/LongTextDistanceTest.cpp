// Tests of the long-text distance against EditDistance: they must agree on
// every pair, short texts and long ones alike.
#include "support/text/LongTextDistance.h"

#include "support/text/EditDistance.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trovex {
namespace {

TEST(LongTextDistanceTest, KnownValues) {
  struct Case {
    const char *shortText;
    const char *text;
    unsigned expected;
  } cases[] = {
      {"", "", 0},          {"", "abc", 3},       {"abc", "", 3},
      {"flaw", "lawn", 2},  {"Abc", "abc", 1},    {"abcdef", "ab", 4},
      {"ba", "ab", 2},      {"abc", "xaxbxcx", 4}, {"check", "chekc", 2},
  };
  for (const Case &c : cases) {
    LongTextDistance distance(c.text);
    EXPECT_EQ(distance.distanceFrom(c.shortText), c.expected)
        << c.shortText << " / " << c.text;
  }
}

// Random pairs over small alphabets (many near alignments), with short
// strings longer than the text too; one index serves many short strings.
TEST(LongTextDistanceTest, AgreesWithEditDistance) {
  std::mt19937 random(99);
  auto make = [&](size_t length, int letters) {
    std::string s;
    for (size_t i = 0; i < length; ++i)
      s += char('a' + random() % letters);
    return s;
  };
  for (int round = 0; round < 300; ++round) {
    const int letters = 1 + round % 4;
    const std::string text = make(random() % (round < 200 ? 30 : 400), letters);
    LongTextDistance distance(text);
    for (int k = 0; k < 10; ++k) {
      const std::string shortText = make(random() % 25, letters + k % 2);
      EXPECT_EQ(distance.distanceFrom(shortText), EditDistance(shortText, text))
          << shortText << " / " << text;
    }
  }
}

// Bytes above 127 index like any other.
TEST(LongTextDistanceTest, HighBytes) {
  const std::string text = "\xff\x80z\xff";
  LongTextDistance distance(text);
  EXPECT_EQ(distance.distanceFrom("\xff\xff"), 2u);
  EXPECT_EQ(distance.distanceFrom("\x80z"), 2u);
}

} // namespace
} // namespace trovex
