// Levenshtein distance with one row of counters.
//
// The row lives in a local buffer for short "to" strings (up to 63 bytes);
// longer ones take a heap row released before returning.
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

} // namespace trovex
