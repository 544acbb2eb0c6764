// Tests of SmallArray: inline storage, growth rule, element handling and the
// growth-limit fatal messages.
#include "support/errors/SmallArray.h"

#include "support/errors/Allocation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace trovex {
namespace {

// Checks SmallArray, which keeps up to N elements inline and moves them to heap storage once more
// are needed. Growth follows detail::grownCapacity(requested, current, maximum): the result is the
// larger of the request and twice the current capacity plus one, capped at the size type's
// maximum. The tests also check element moves and copies across that switch, the zero-byte and
// failing cases of the checked allocation functions, and the fatal messages printed when growth
// cannot reach the requested size.
TEST(SmallArrayTest, StaysInlineUpToItsCapacity) {
  SmallArray<int, 4> array;
  EXPECT_TRUE(array.isSmall());
  EXPECT_EQ(array.capacity(), 4u);
  for (int i = 0; i < 4; ++i)
    array.push_back(i);
  EXPECT_TRUE(array.isSmall());
  array.push_back(4);
  // The fifth element no longer fits in the four inline slots, so storage moves to the heap.
  EXPECT_FALSE(array.isSmall());
  // Twice the capacity plus one.
  EXPECT_EQ(array.capacity(), 9u);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(array[size_t(i)], i);
}

TEST(SmallArrayTest, GrowthTakesTheLargerOfRequestAndDoubling) {
  SmallArray<char, 2, uint32_t> array;
  array.reserve(3);
  // From capacity 2, doubling gives 2*2+1 = 5, which is more than the request of 3, so the
  // capacity becomes 5.
  EXPECT_EQ(array.capacity(), 5u);
  array.reserve(100);
  // From 5, doubling gives 11, which is less than the request, so the request of 100 is taken.
  EXPECT_EQ(array.capacity(), 100u);
  array.reserve(101);
  // From 100, doubling gives 201, which is more than 101.
  EXPECT_EQ(array.capacity(), 201u);
}

TEST(SmallArrayTest, GrownCapacityRule) {
  EXPECT_EQ(detail::grownCapacity(5, 4, 100), 9u);
  EXPECT_EQ(detail::grownCapacity(50, 4, 100), 50u);
  // Doubling 60 gives 121, which is over the maximum of 100, so it is capped at 100.
  EXPECT_EQ(detail::grownCapacity(61, 60, 100), 100u);
  EXPECT_EQ(detail::grownCapacity(4294967295u, 4294967294u, 4294967295u),
            4294967295u);
  const size_t max64 = ~size_t(0);
  // Doubling here would pass the 64-bit maximum, so the result is clamped to it rather than
  // wrapping around.
  EXPECT_EQ(detail::grownCapacity(max64 / 2 + 2, max64 / 2 + 1, max64), max64);
}

TEST(SmallArrayTest, NonTrivialElementsMoveAcrossGrowth) {
  SmallArray<std::string, 2> array;
  array.push_back("one");
  array.emplace_back("two");
  // The array is full at 2 elements, so this push grows the array while its argument still refers
  // into the old storage. The check on array[2] shows that the value was taken correctly.
  array.push_back(array[0]); // an element of the array itself
  array.push_back(std::string(100, 'x'));
  ASSERT_EQ(array.size(), 4u);
  EXPECT_EQ(array[2], "one");
  EXPECT_EQ(array[3], std::string(100, 'x'));

  array.insert(array.begin() + 1, "between");
  EXPECT_EQ(array[1], "between");
  EXPECT_EQ(array[2], "two");
  array.erase(array.begin());
  EXPECT_EQ(array.front(), "between");
  const std::string more[] = {"a", "b"};
  array.insert(array.begin() + 1, std::begin(more), std::end(more));
  ASSERT_EQ(array.size(), 6u);
  EXPECT_EQ(array[1], "a");
  EXPECT_EQ(array[2], "b");
  EXPECT_EQ(array[3], "two");
  EXPECT_EQ(array.back(), std::string(100, 'x'));

  SmallArray<std::string, 2> moved(std::move(array));
  EXPECT_EQ(moved.size(), 6u);
  // The moved-from array is left empty.
  EXPECT_TRUE(array.empty());
  SmallArray<std::string, 2> copy = moved;
  EXPECT_EQ(copy, moved);
  copy.resize(1);
  EXPECT_EQ(copy.size(), 1u);
  copy.resize(3, "z");
  EXPECT_EQ(copy[2], "z");
}

TEST(SmallArrayTest, MoveOfInlineArrayMovesElements) {
  SmallArray<std::unique_ptr<int>, 4> array;
  array.push_back(std::make_unique<int>(7));
  SmallArray<std::unique_ptr<int>, 4> other;
  other = std::move(array);
  ASSERT_EQ(other.size(), 1u);
  EXPECT_EQ(*other[0], 7);
  // Moving an inline array moves its elements one by one, and the target stays inline. unique_ptr
  // shows that no copy is made.
  EXPECT_TRUE(other.isSmall());
}

TEST(SmallArrayTest, ByteArraysHaveA64BitSize) {
  // Byte-sized elements get a 64-bit size type, while int elements are limited to 32 bits.
  EXPECT_EQ((SmallArray<char, 8>::maxSize()), ~size_t(0));
  EXPECT_EQ((SmallArray<int, 8>::maxSize()), 4294967295u);
}

TEST(AllocationTest, ZeroByteRequestsGiveABlock) {
  // A request for zero bytes still gives a non-null block that can be passed to free.
  void *block = checkedMalloc(0);
  EXPECT_NE(block, nullptr);
  block = checkedRealloc(block, 0);
  EXPECT_NE(block, nullptr);
  std::free(block);
  block = checkedCalloc(0, 8);
  EXPECT_NE(block, nullptr);
  std::free(block);
}

using SmallArrayDeathTest = ::testing::Test;

TEST_F(SmallArrayDeathTest, RequestAboveThe32BitLimit) {
  using Array = SmallArray<int, 4, uint32_t>;
  // The request is one above the 32-bit maximum, so growth ends the process and prints both
  // numbers.
  EXPECT_DEATH(Array().reserve(size_t(4294967296ull)),
      "^ZORVAN ERROR: SmallVector unable to grow. Requested capacity "
      "\\(4294967296\\) is larger than maximum value for size type "
      "\\(4294967295\\)\n");
}

TEST_F(SmallArrayDeathTest, AlreadyAtMaximum) {
  // When the capacity already equals the maximum, no growth is possible, and the process ends even
  // though the request does not exceed the maximum.
  EXPECT_DEATH((void)detail::grownCapacity(4294967295u, 4294967295u,
                                           4294967295u),
               "^ZORVAN ERROR: SmallVector capacity unable to grow. Already "
               "at maximum size 4294967295\n");
  EXPECT_DEATH((void)detail::grownCapacity(~size_t(0), ~size_t(0), ~size_t(0)),
               "Already at maximum size 18446744073709551615\n");
}

TEST_F(SmallArrayDeathTest, FailedAllocationIsOutOfMemory) {
#if defined(__SANITIZE_ADDRESS__)
  // Skipped under the address sanitizer, which stops the process on the impossible allocation
  // before checkedMalloc can report it.
  GTEST_SKIP() << "the address sanitizer ends impossible allocations itself";
#endif
  // Kept opaque so the compiler does not reject the impossible size.
  volatile size_t huge = ~size_t(0) - 64;
  EXPECT_DEATH((void)checkedMalloc(huge),
               "^ZORVAN ERROR: out of memory\nAllocation failed\n");
  // Once the hook is installed, a failing operator new ends the process with the same
  // out-of-memory lines as checkedMalloc.
  EXPECT_DEATH(
      {
        installAllocationFailureHook();
        (void)::operator new(huge);
      },
      "^ZORVAN ERROR: out of memory\nAllocation failed\n");
}

} // namespace
} // namespace trovex
