#include "match/TextSearch.h"

#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

constexpr size_t npos = std::string_view::npos;

struct SearchCase {
  const char *text;
  const char *needle;
  bool ignoreCase;
  size_t expected;
};

TEST(TextSearchTest, FindsFirstOccurrence) {
  const SearchCase cases[] = {
      {"hello world", "world", false, 6},
      {"hello world", "World", false, npos},
      {"hello world", "WORLD", true, 6},
      {"xFOOy", "Foo", true, 1},
      {"aaab", "aab", true, 1},          // restart after a partial match
      {"abaabab", "abab", true, 3},      // border reuse
      {"ababcabababd", "ababd", true, 7},
      {"a[B]c", "[b]", true, 1},         // only letters fold
      {"a{b]c", "[b]", true, npos},
      {"\xC4x", "\xE4x", true, npos},    // bytes above ASCII compare exactly
      {"short", "longer text", true, npos},
      {"abc", "", false, 0},
      {"", "a", false, npos},
      {"zzzzZ", "z", false, 0},
      {"xxxxZ", "z", true, 4},
  };
  for (const SearchCase &c : cases)
    EXPECT_EQ(findFixedString(c.text, c.needle, c.ignoreCase), c.expected)
        << c.text << " / " << c.needle;
}

TEST(TextSearchTest, CaseInsensitiveAgreesWithExactSearchOnLowerCase) {
  // A periodic text is the hard case for a naive search; both searches
  // must agree on it.
  std::string text(5000, 'a');
  text += "aaab";
  std::string needle(300, 'a');
  needle += "b";
  EXPECT_EQ(findFixedString(text, needle, false),
            findFixedString(text, needle, true));
  EXPECT_EQ(findFixedString(text, needle, true), text.size() - needle.size());
}

} // namespace
} // namespace trovex
