// Line-end and blank folding of loaded texts.
#include "run/NormalizeText.h"

#include <gtest/gtest.h>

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

TEST(NormalizeTextTest, LargeTextLeavesInlineStorage) {
  std::string big(10000, 'x');
  NormalizedText buffer;
  EXPECT_EQ(normalizeText(big, buffer, false).size(), 10000u);
  EXPECT_FALSE(buffer.isSmall());
}

} // namespace
} // namespace trovex
