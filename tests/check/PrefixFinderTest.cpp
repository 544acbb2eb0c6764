// The literal prefix search against the engine's search for the
// alternation of the same prefixes, over texts made of prefix pieces.
#include "check/PrefixFinder.h"

#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace trovex {
namespace {

TEST(PrefixFinderTest, FindsWhatTheAlternationFinds) {
  using namespace std::string_view_literals;
  // Prefix lists where one prefix starts, ends or contains another.
  const std::vector<std::vector<std::string_view>> lists = {
      {"CHECK"sv}, {"A"sv, "AB"sv}, {"AB"sv, "B"sv, "ABC"sv},
      {"FOO"sv, "O"sv}, {"X-Y"sv, "X"sv, "Y_Z"sv}};
  const std::vector<std::string_view> comments = {"COM"sv, "RUN"sv};
  std::mt19937 rng(7);
  const std::string_view pieces[] = {"CHECK", "A", "B", "C", "AB", "FO",
                                     "O", "X-", "Y_Z", "CO", "M", "RUN",
                                     ":", "\n", " "};
  for (const auto &checks : lists) {
    std::string expression;
    for (std::string_view p : checks)
      expression += std::string(expression.empty() ? "" : "|") + std::string(p);
    for (std::string_view p : comments)
      expression += "|" + std::string(p);
    RegexMatcher engine(expression, NoRegexFlags);
    ASSERT_TRUE(engine.isCompiled());
    for (int round = 0; round < 300; ++round) {
      std::string text;
      const int count = int(rng() % 30);
      for (int i = 0; i < count; ++i)
        text += pieces[rng() % std::size(pieces)];
      // Walk the text as the reader does: on from each occurrence by a
      // varying step, with one finder for the whole walk.
      PrefixFinder finder(checks, comments);
      std::string_view rest = text;
      while (true) {
        std::vector<std::string_view> groups;
        const bool found = engine.search(rest, &groups).isMatch();
        const std::string_view got = finder.find(rest);
        ASSERT_EQ(got.data() != nullptr, found) << text;
        if (!found)
          break;
        ASSERT_EQ(got.data(), groups[0].data()) << text;
        ASSERT_EQ(got.size(), groups[0].size()) << text;
        const size_t step = size_t(got.data() - rest.data()) + 1 + rng() % 3;
        if (step > rest.size())
          break;
        rest.remove_prefix(step);
      }
    }
  }
}

} // namespace
} // namespace trovex

namespace trovex {
namespace {

TEST(PrefixFinderTest, TextsFullOfThePrefixEndBytes) {
  // Every byte starts a near miss (on the first byte, or on both end bytes
  // for the second prefix), so the search switches to its linear fallback;
  // the occurrence is still found, and none where there is none.
  for (const std::string &prefix :
       {std::string(40, 'A') + "B", std::string(39, 'A') + "BA"}) {
    for (size_t before : {size_t(0), size_t(10), size_t(5000)}) {
      const std::string text = std::string(before, 'A') + prefix + "AAAA";
      PrefixFinder finder({prefix}, {});
      EXPECT_EQ(finder.find(text).data(), text.data() + before) << before;
      PrefixFinder none({prefix}, {});
      EXPECT_EQ(none.find(std::string(before + 40, 'A')).data(), nullptr);
    }
  }
}

} // namespace
} // namespace trovex
