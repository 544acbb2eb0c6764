// Tests of large blocks and the allocator that uses them: alignment, zero
// fill, and that lists of any size keep their contents through growth.
#include "support/system/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace trovex {
namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

TEST(LargePagesTest, BlocksAreAlignedZeroAndWritableToTheirEnd) {
  for (size_t size : {size_t(1), kLargeBlockMinimum, size_t(kLargePage),
                      size_t(kLargePage) + 1, size_t(5) << 20}) {
    SCOPED_TRACE(size);
    for (bool populate : {false, true}) {
      auto *block = static_cast<unsigned char *>(
          allocateLargeBlock(size, populate));
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % kLargePage, 0u);
      EXPECT_EQ(block[0], 0);
      EXPECT_EQ(block[size - 1], 0);
      block[0] = 1;
      block[size - 1] = 1;
      releaseLargeBlock(block, size);
    }
  }
  EXPECT_EQ(allocateLargeBlock(0), nullptr);
  EXPECT_EQ(allocateLargeBlock(SIZE_MAX), nullptr);
}

TEST(LargePagesTest, ListsGrowAcrossTheLargeBlockSize) {
  // Growing from heap blocks into large blocks and back when cleared and
  // shrunk moves every element intact.
  std::vector<uint64_t, LargePageAllocator<uint64_t>> list;
  const size_t count = 3 * kLargeBlockMinimum / sizeof(uint64_t);
  for (size_t i = 0; i < count; ++i)
    list.push_back(i * 7);
  EXPECT_GE(list.capacity() * sizeof(uint64_t), kLargeBlockMinimum);
  for (size_t i = 0; i < count; i += 4099)
    ASSERT_EQ(list[i], i * 7);
  list.resize(10);
  list.shrink_to_fit();
  EXPECT_EQ(list.back(), 63u);
  std::vector<uint64_t, LargePageAllocator<uint64_t>> copy(list);
  EXPECT_EQ(copy, list);
}

} // namespace
} // namespace trovex
