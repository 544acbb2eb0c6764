// Levenshtein distance with one row of counters, in full or limited to a
// band around the diagonal.
//
// The row lives in a local buffer for short "to" strings (up to 63 bytes for
// the full form, 256 for the banded one); longer ones take a heap row
// released before returning.
#include "support/text/EditDistance.h"

#include <algorithm>
#include <memory>

namespace trovex {

unsigned EditDistance(std::string_view from, std::string_view to,
                      unsigned maxDistance) {
  constexpr size_t kLocalRow = 64;
  const size_t m = from.size();
  const size_t n = to.size();

  unsigned localRow[kLocalRow];
  std::unique_ptr<unsigned[]> heapRow;
  unsigned *row = localRow;
  if (n + 1 > kLocalRow) {
    heapRow.reset(new unsigned[n + 1]);
    row = heapRow.get();
  }

  for (size_t x = 0; x <= n; ++x)
    row[x] = unsigned(x);

  for (size_t y = 1; y <= m; ++y) {
    row[0] = unsigned(y);
    unsigned best = row[0];
    unsigned previous = unsigned(y - 1);
    const char fromByte = from[y - 1];
    for (size_t x = 1; x <= n; ++x) {
      const unsigned old = row[x];
      row[x] = std::min(previous + (fromByte == to[x - 1] ? 0u : 1u),
                        std::min(row[x - 1], row[x]) + 1);
      previous = old;
      best = std::min(best, row[x]);
    }
    if (maxDistance != 0 && best > maxDistance)
      return maxDistance + 1;
  }
  return row[n];
}

unsigned boundedEditDistance(std::string_view from, std::string_view to,
                             unsigned limit) {
  const size_t m = from.size();
  const size_t n = to.size();
  const unsigned over = limit + 1;
  // Every path to the last cell crosses at least the difference in length.
  if ((m > n ? m - n : n - m) > limit)
    return over;

  constexpr size_t kLocalRow = 257;
  unsigned localRow[kLocalRow];
  std::unique_ptr<unsigned[]> heapRow;
  unsigned *row = localRow;
  if (n + 1 > kLocalRow) {
    heapRow.reset(new unsigned[n + 1]);
    row = heapRow.get();
  }
  // Values above limit are all kept as "over": the band's cells then hold
  // min(distance, over), and a cell just outside the band, never written,
  // still holds "over" from here when the band reaches it as its upper
  // neighbour.
  for (size_t x = 0; x <= n; ++x)
    row[x] = x < over ? unsigned(x) : over;

  for (size_t y = 1; y <= m; ++y) {
    const size_t low = y > limit ? y - limit : 1;
    const size_t high = std::min(n, y + limit);
    // The cell left of the band: column 0, or a cell beyond the limit.
    unsigned left = low == 1 ? std::min<size_t>(y, over) : over;
    unsigned diagonal = row[low - 1];
    if (low == 1)
      row[0] = left;
    unsigned best = left;
    const char fromByte = from[y - 1];
    for (size_t x = low; x <= high; ++x) {
      const unsigned up = row[x];
      unsigned value = std::min(diagonal + (fromByte == to[x - 1] ? 0u : 1u),
                                std::min(left, up) + 1);
      value = std::min(value, over);
      diagonal = up;
      row[x] = value;
      left = value;
      best = std::min(best, value);
    }
    if (best > limit)
      return over;
  }
  return row[n];
}

} // namespace trovex
