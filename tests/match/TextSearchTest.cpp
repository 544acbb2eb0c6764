#include "match/TextSearch.h"

#include <gtest/gtest.h>

#include <random>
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

// The exact search against the standard library's on texts and needles of
// few distinct bytes, where the end-byte filter passes many starts that
// fail (and the search goes over to memmem part way), and on needles from
// two bytes to longer than a 16-byte block, at every offset near the end.
TEST(TextSearchTest, ExactSearchAgreesWithStringFind) {
  std::mt19937 rng(5);
  for (int round = 0; round < 4000; ++round) {
    const unsigned letters = 1 + rng() % 3;
    std::string text(rng() % 600, 'a');
    for (char &c : text)
      c = char('a' + rng() % letters);
    std::string needle(1 + rng() % 40, 'a');
    for (char &c : needle)
      c = char('a' + rng() % letters);
    if (rng() % 2 && text.size() >= needle.size())
      text.replace(text.size() - needle.size() - rng() % (text.size() - needle.size() + 1),
                   needle.size(), needle);
    const size_t want = text.find(needle);
    EXPECT_EQ(findFixedString(text, needle, false), want)
        << text << " / " << needle;
  }
  // Every start a candidate on its end bytes, none a match until the end.
  std::string flat(100000, 'a');
  std::string needle = std::string(50, 'a') + "b" + std::string(50, 'a');
  EXPECT_EQ(findFixedString(flat, needle, false), std::string::npos);
  flat += needle;
  EXPECT_EQ(findFixedString(flat, needle, false), 100000u);
}

} // namespace
} // namespace trovex
