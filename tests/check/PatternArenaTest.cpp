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
  // Enough pieces to fill several heap blocks and then large blocks, with
  // pieces kept apart: one larger than a heap block, one larger than a
  // large block.
  for (size_t i = 0; i < 100000; ++i) {
    const size_t size = i == 7       ? size_t(300000)
                        : i == 90000 ? size_t(3) << 20
                                     : 1 + i % 61;
    std::string text(size, char('a' + i % 26));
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
