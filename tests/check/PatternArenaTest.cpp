// The arena behind pattern expressions and variable lists.
#include "check/PatternArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace trovex {
namespace {

TEST(PatternArenaTest, PiecesAreAlignedDisjointAndKeepTheirBytes) {
  PatternArena arena;
  std::vector<std::pair<std::string_view, std::string>> copies;
  // Enough pieces to fill several blocks, with one larger than a block.
  for (size_t i = 0; i < 20000; ++i) {
    std::string text(i == 7 ? size_t(300000) : 1 + i % 61, char('a' + i % 26));
    copies.emplace_back(arena.copyText(text), text);
    void *word = arena.allocate(8, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(word) % 8, 0u);
    std::memset(word, 0xff, 8);
  }
  for (const auto &[copy, original] : copies)
    ASSERT_EQ(copy, original);
  EXPECT_TRUE(arena.copyText("").empty());
}

} // namespace
} // namespace trovex
