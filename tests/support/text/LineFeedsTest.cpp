// Counting and skipping line feeds against a byte-by-byte walk, on texts of
// every density and of lengths around the block sizes the code works in.
#include "support/text/LineFeeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace trovex {
namespace {

TEST(LineFeedsTest, CountAndSkipAgreeWithAByteWalk) {
  std::mt19937 rng(5);
  for (unsigned density : {0u, 1u, 10u, 50u, 100u}) {
    for (size_t size : {size_t(0), size_t(15), size_t(16), size_t(17),
                        size_t(64 * 16), size_t(64 * 16 + 17),
                        size_t(255 * 16), size_t(255 * 16 + 5),
                        size_t(100000)}) {
      std::string text(size, 'x');
      for (char &c : text)
        if (rng() % 100 < density)
          c = '\n';
      SCOPED_TRACE(testing::Message() << density << "% of " << size);
      for (size_t from : {size_t(0), size_t(3), size / 2}) {
        if (from > size)
          continue;
        const uint64_t total =
            uint64_t(std::count(text.begin() + from, text.end(), '\n'));
        EXPECT_EQ(countLineFeeds(text.data() + from, text.data() + size),
                  total);
        // Counts that end in the first block, in a later stretch, in the
        // last one, and past the end.
        for (uint64_t count : {uint64_t(1), uint64_t(2), uint64_t(17),
                               total / 2 + 1, total > 0 ? total - 1 : 0,
                               total, total + 1}) {
          // The walk: just past the count-th line feed, or the end.
          size_t expected = from;
          uint64_t passed = 0;
          while (passed < count && expected < size)
            passed += text[expected++] == '\n';
          if (passed < count)
            expected = size;
          size_t at = from;
          EXPECT_EQ(skipLineFeeds(text, at, count), passed) << count;
          EXPECT_EQ(at, expected) << count;
        }
      }
    }
  }
}

} // namespace
} // namespace trovex
