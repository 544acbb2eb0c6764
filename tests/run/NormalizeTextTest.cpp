// Line-end and blank folding of loaded texts.
#include "run/NormalizeText.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trovex {
namespace {

TEST(NormalizeTextTest, Table) {
  struct Row {
    std::string in;
    bool strict;
    std::string out;
  } rows[] = {
      {"", false, ""},
      {"a\r\nb\r\n", false, "a\nb\n"},
      {"a \t b", false, "a b"},
      {"a \t b", true, "a \t b"},
      {"a\r\nb", true, "a\nb"},
      {"lone\rcr\n\r", false, "lone\rcr\n\r"},
      {"end\r", false, "end\r"},
      {"\t\t", false, " "},
      {"a\v\fb", false, "a\v\fb"},
      {std::string("nul\0 \0", 6), false, std::string("nul\0 \0", 6)},
      {"unchanged text\n", false, "unchanged text\n"},
      {"late  change", false, "late change"},
      {"x \r\n\r\n", false, "x \n\n"},
  };
  for (const Row &row : rows) {
    NormalizedText buffer;
    std::string_view view = normalizeText(row.in, buffer, row.strict);
    EXPECT_EQ(std::string(view), row.out) << row.in;
    EXPECT_EQ(view.data()[view.size()], '\0');

    // In place over a NUL-terminated copy: the same result, NUL after it.
    std::string bytes = row.in;
    std::string_view inPlace =
        normalizeInPlace(bytes.data(), row.in.size(), row.strict);
    EXPECT_EQ(inPlace.data(), bytes.data());
    EXPECT_EQ(std::string(inPlace), row.out) << row.in;
    EXPECT_EQ(inPlace.data()[inPlace.size()], '\0');
  }
}

// Byte by byte, as the rules read.
std::string reference(const std::string &in, bool strict) {
  std::string out;
  for (size_t i = 0; i < in.size(); ++i) {
    const char c = in[i];
    if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
      continue;
    if (!strict && (c == ' ' || c == '\t')) {
      if (i == 0 || (in[i - 1] != ' ' && in[i - 1] != '\t'))
        out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

// Texts of blanks, tabs, CRs and line feeds among other bytes, long enough
// to cross many 16-byte blocks with blank runs, CR LFs and tabs at every
// offset and across block ends.
TEST(NormalizeTextTest, RandomTextsMatchTheRules) {
  std::mt19937 rng(17);
  const char alphabet[] = {' ', '\t', '\r', '\n', 'a', 'b', '\v', '\xe9'};
  for (int round = 0; round < 3000; ++round) {
    const size_t size = rng() % 120;
    const unsigned weightOfOther = rng() % 8; // from blank-heavy to plain
    std::string in;
    for (size_t i = 0; i < size; ++i)
      in += rng() % 8 < weightOfOther ? char('c' + rng() % 20)
                                      : alphabet[rng() % sizeof alphabet];
    for (bool strict : {false, true}) {
      const std::string want = reference(in, strict);
      NormalizedText buffer;
      EXPECT_EQ(std::string(normalizeText(in, buffer, strict)), want) << in;
      std::string bytes = in;
      EXPECT_EQ(std::string(normalizeInPlace(bytes.data(), in.size(), strict)),
                want)
          << in;
    }
  }
}

TEST(NormalizeTextTest, LargeTextLeavesInlineStorage) {
  std::string big(10000, 'x');
  NormalizedText buffer;
  EXPECT_EQ(normalizeText(big, buffer, false).size(), 10000u);
  EXPECT_FALSE(buffer.isSmall());
}

} // namespace
} // namespace trovex
