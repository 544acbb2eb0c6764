// Tests of EditDistance and its banded form against a naive full-matrix
// reference.
#include "support/text/EditDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {
// Counts allocations made through the global operator new while armed.
bool gCounting = false;
size_t gAllocations = 0;
} // namespace

// The replacements pair malloc with free themselves.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void *operator new(size_t size) {
  if (gCounting)
    ++gAllocations;
  if (void *p = std::malloc(size ? size : 1))
    return p;
  throw std::bad_alloc();
}
void *operator new[](size_t size) { return operator new(size); }
void operator delete(void *p) noexcept { std::free(p); }
void operator delete[](void *p) noexcept { std::free(p); }
void operator delete(void *p, size_t) noexcept { std::free(p); }
void operator delete[](void *p, size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace trovex {
namespace {

unsigned naiveDistance(const std::string &a, const std::string &b) {
  std::vector<std::vector<unsigned>> d(a.size() + 1,
                                       std::vector<unsigned>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i)
    d[i][0] = unsigned(i);
  for (size_t j = 0; j <= b.size(); ++j)
    d[0][j] = unsigned(j);
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1,
                          d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0u : 1u)});
  return d[a.size()][b.size()];
}

TEST(EditDistanceTest, KnownValues) {
  EXPECT_EQ(EditDistance("", ""), 0u);
  EXPECT_EQ(EditDistance("", "abc"), 3u);
  EXPECT_EQ(EditDistance("abc", ""), 3u);
  EXPECT_EQ(EditDistance("flaw", "lawn"), 2u);
  EXPECT_EQ(EditDistance("Abc", "abc"), 1u);
  EXPECT_EQ(EditDistance("abcdef", "uvwxyz"), 6u);
  EXPECT_EQ(EditDistance("abcdef", "uvwxyz", 0), 6u);
}

TEST(EditDistanceTest, LimitReturnsLimitPlusOne) {
  EXPECT_EQ(EditDistance("abcdef", "uvwxyz", 2), 3u);
  EXPECT_EQ(EditDistance("abcdef", "uvwxyz", 6), 6u);
  EXPECT_EQ(EditDistance("abc", "", 2), 3u);
  EXPECT_EQ(EditDistance("abcdefgh", "", 2), 3u);
  EXPECT_EQ(EditDistance("flaw", "lawn", 2), 2u);
}

// The limit is tested on whole rows only: a distance that exceeds it only in
// the last cell of the last row comes back exact, not as limit + 1.
TEST(EditDistanceTest, LimitIsTestedOnWholeRows) {
  EXPECT_EQ(EditDistance("a", "abcdefgh", 2), 7u);
  EXPECT_EQ(EditDistance("aXc", "abc", 1), 1u);
  EXPECT_EQ(EditDistance("xxab", "ab", 1), 2u);
}

TEST(EditDistanceTest, AgreesWithNaiveReference) {
  std::srand(7);
  for (int round = 0; round < 500; ++round) {
    std::string a, b;
    const int la = std::rand() % 12, lb = std::rand() % 70;
    for (int i = 0; i < la; ++i)
      a += char('a' + std::rand() % 3);
    for (int i = 0; i < lb; ++i)
      b += char('a' + std::rand() % 3);
    SCOPED_TRACE(a + " / " + b);
    const unsigned expected = naiveDistance(a, b);
    EXPECT_EQ(EditDistance(a, b), expected);
    const unsigned limit = 1 + unsigned(std::rand() % 6);
    const unsigned bounded = EditDistance(a, b, limit);
    if (expected <= limit)
      EXPECT_EQ(bounded, expected);
    else
      EXPECT_TRUE(bounded == limit + 1 || bounded == expected) << bounded;
  }
}

// The banded form is exact up to its limit and says "above" with limit + 1,
// whatever the lengths (also lengths that put the band's edges past either
// end of the strings, and a limit of 0).
TEST(EditDistanceTest, BoundedAgreesWithNaiveReference) {
  std::srand(11);
  for (int round = 0; round < 3000; ++round) {
    std::string a, b;
    const int la = std::rand() % 40, lb = std::rand() % 40;
    const int letters = 2 + std::rand() % 3;
    for (int i = 0; i < la; ++i)
      a += char('a' + std::rand() % letters);
    for (int i = 0; i < lb; ++i)
      b += char('a' + std::rand() % letters);
    const unsigned limit = unsigned(std::rand() % 25);
    SCOPED_TRACE(a + " / " + b + " limit " + std::to_string(limit));
    const unsigned expected = naiveDistance(a, b);
    EXPECT_EQ(boundedEditDistance(a, b, limit),
              expected <= limit ? expected : limit + 1);
  }
  EXPECT_EQ(boundedEditDistance("", "", 0), 0u);
  EXPECT_EQ(boundedEditDistance("abc", "abc", 0), 0u);
  EXPECT_EQ(boundedEditDistance("abc", "abd", 0), 1u);
  EXPECT_EQ(boundedEditDistance("abc", "", 3), 3u);
  EXPECT_EQ(boundedEditDistance("", "abcd", 3), 4u);
  // Long strings with the differences spread out: the band must carry them.
  std::string longA(2000, 'a'), longB(2000, 'a');
  for (size_t k = 0; k < 30; ++k)
    longB[k * 66] = 'b';
  longB.insert(1000, "cc");
  EXPECT_EQ(boundedEditDistance(longA, longB, 50), 32u);
  EXPECT_EQ(boundedEditDistance(longA, longB, 31), 32u);
  EXPECT_EQ(boundedEditDistance(longA, longB, 10), 11u);
}

TEST(EditDistanceTest, LongTargetsAllocateShortOnesDoNot) {
  const std::string from = "abc";
  const std::string to63(63, 'x'), to64(64, 'x');
  gAllocations = 0;
  gCounting = true;
  const unsigned d63 = EditDistance(from, to63);
  const size_t after63 = gAllocations;
  const unsigned d64 = EditDistance(from, to64);
  gCounting = false;
  EXPECT_EQ(d63, 63u);
  EXPECT_EQ(d64, 64u);
  EXPECT_EQ(after63, 0u);
  EXPECT_EQ(gAllocations, 1u);

  // The banded form keeps targets of up to 256 bytes (the fuzzy search's
  // longest example) in its local row.
  const std::string to256(256, 'x'), to257(257, 'x');
  gAllocations = 0;
  gCounting = true;
  const unsigned b256 = boundedEditDistance(to256, to256, 50);
  const size_t after256 = gAllocations;
  const unsigned b257 = boundedEditDistance(to257, to257, 50);
  gCounting = false;
  EXPECT_EQ(b256, 0u);
  EXPECT_EQ(b257, 0u);
  EXPECT_EQ(after256, 0u);
  EXPECT_EQ(gAllocations, 1u);
}

} // namespace
} // namespace trovex
