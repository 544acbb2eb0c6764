// Edit distance between a short string and a long text by the best
// alignments of the short string.
//
// Every alignment of a short string S (m bytes) with a text T (n bytes)
// pairs some bytes of S with bytes of T in order (equal: a match, else a
// substitution), deletes the other bytes of S and inserts the other bytes
// of T. Its cost is n - (matches - deletions), since each byte of T is
// matched, substituted or inserted. So the distance is n minus the best
// score (matches - deletions) of any alignment, and that score takes one of
// 2m + 1 values. For each prefix of S and each score the search keeps the
// shortest prefix of T that reaches it: a shorter prefix leaves every
// continuation open to a longer one, so it is enough, and a match is then
// always taken at the earliest occurrence. That makes m * (2m + 1) states,
// each one step with a binary search in the index.
#include "support/text/LongTextDistance.h"

#include "support/text/EditDistance.h"

#include <algorithm>
#include <limits>

namespace trovex {

LongTextDistance::LongTextDistance(std::string_view text) : text_(text) {
  if (text.size() >= std::numeric_limits<uint32_t>::max())
    return;
  indexed_ = true;
  for (unsigned char c : text)
    ++starts_[size_t(c) + 1];
  for (size_t b = 1; b < starts_.size(); ++b)
    starts_[b] += starts_[b - 1];
  positions_.resize(text.size());
  std::array<uint32_t, 256> fill;
  std::copy(starts_.begin(), starts_.end() - 1, fill.begin());
  for (size_t i = 0; i < text.size(); ++i)
    positions_[fill[(unsigned char)text[i]]++] = uint32_t(i);
}

size_t LongTextDistance::nextOccurrence(unsigned char byte,
                                        size_t from) const {
  auto first = positions_.begin() + starts_[byte];
  auto last = positions_.begin() + starts_[size_t(byte) + 1];
  auto it = std::lower_bound(first, last, uint32_t(from));
  return it == last ? text_.size() : *it;
}

unsigned LongTextDistance::distanceFrom(std::string_view shortText) const {
  if (!indexed_)
    return EditDistance(shortText, text_);
  const size_t m = shortText.size();
  const size_t n = text_.size();
  constexpr size_t kNone = std::numeric_limits<size_t>::max();
  // reach[m + s]: the shortest prefix of the text that reaches score s.
  std::vector<size_t> reach(2 * m + 1, kNone), next(2 * m + 1);
  reach[m] = 0;
  for (size_t y = 0; y < m; ++y) {
    std::fill(next.begin(), next.end(), kNone);
    const unsigned char byte = (unsigned char)shortText[y];
    for (size_t k = m - y; k <= m + y; ++k) {
      const size_t used = reach[k];
      if (used == kNone)
        continue;
      next[k - 1] = std::min(next[k - 1], used); // delete the byte
      if (used < n) {
        next[k] = std::min(next[k], used + 1); // substitute it
        const size_t at = nextOccurrence(byte, used);
        if (at < n)
          next[k + 1] = std::min(next[k + 1], at + 1); // match it
      }
    }
    reach.swap(next);
  }
  // Deleting every byte always reaches the lowest score, so some k is set.
  size_t best = 2 * m;
  while (reach[best] == kNone)
    --best;
  // The score is best - m, the distance n minus the score.
  return unsigned(n + m - best);
}

} // namespace trovex
