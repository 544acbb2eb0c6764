// One search per prefix and occurrence: an occurrence found stays valid
// until the text's start passes it.
#include "check/PrefixFinder.h"

#include <cstring>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

// The first occurrence of needle (not empty) in [start, end), or null.
// Directives stand a few bytes apart, where memmem's setup costs more than
// the search: blocks of 16 candidate starts are tested at once on the
// needle's first and last bytes, and only starts where both agree are
// compared whole. Once the comparisons have cost more than the bytes passed
// (texts full of the needle's end bytes), memmem goes on, so the search
// stays linear.
const char *findOccurrence(const char *start, const char *end,
                           std::string_view needle) {
  const size_t m = needle.size();
  if (size_t(end - start) < m)
    return nullptr;
  const char *const lastStart = end - m;
  size_t compared = 0;
  // Compares the inner bytes of a candidate whose end bytes agree; those
  // of a short prefix one by one, which costs less than a call.
  auto agrees = [&](const char *p) {
    if (m <= 10) {
      for (size_t i = 1; i + 1 < m; ++i)
        if (p[i] != needle[i])
          return false;
      return true;
    }
    return std::memcmp(p + 1, needle.data() + 1, m - 2) == 0;
  };
  auto tooCostly = [&](const char *p) {
    compared += m;
    return compared > size_t(p - start) + 256;
  };
  const char *p = start;
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  for (; lastStart - p >= 15; p += 16) {
    const __m128i starts =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i ends =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m - 1));
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
    while (mask != 0) {
      const char *candidate = p + __builtin_ctz(mask);
      if (agrees(candidate))
        return candidate;
      if (tooCostly(candidate))
        return static_cast<const char *>(memmem(
            candidate + 1, size_t(end - candidate - 1), needle.data(), m));
      mask &= mask - 1;
    }
  }
#endif
  for (; p <= lastStart; ++p) {
    if (p[0] != needle[0] || p[m - 1] != needle[m - 1])
      continue;
    if (agrees(p))
      return p;
    if (tooCostly(p))
      return static_cast<const char *>(
          memmem(p + 1, size_t(end - p - 1), needle.data(), m));
  }
  return nullptr;
}

} // namespace

PrefixFinder::PrefixFinder(const std::vector<std::string_view> &checkPrefixes,
                           const std::vector<std::string_view> &commentPrefixes) {
  prefixes_.assign(checkPrefixes.begin(), checkPrefixes.end());
  prefixes_.insert(prefixes_.end(), commentPrefixes.begin(),
                   commentPrefixes.end());
  next_.assign(prefixes_.size(), nullptr);
}

std::string_view PrefixFinder::find(std::string_view text) {
  const char *const start = text.data();
  const char *const end = start + text.size();
  // A text that ends elsewhere, or starts before the last one, is new.
  const bool fresh = end != end_ || start < start_ || start_ == nullptr;
  start_ = start;
  end_ = end;
  const char *best = nullptr;
  size_t bestSize = 0;
  const size_t count = prefixes_.size();
  for (size_t k = 0; k < count; ++k) {
    const char *next = next_[k];
    // A prefix with no occurrence left stays without one.
    if (next == nullptr && !fresh)
      continue;
    const std::string_view prefix = prefixes_[k];
    if (fresh || next < start) {
      next = prefix.empty() ? start : findOccurrence(start, end, prefix);
      next_[k] = next;
      if (next == nullptr)
        continue;
    }
    if (best == nullptr || next < best ||
        (next == best && prefix.size() > bestSize)) {
      best = next;
      bestSize = prefix.size();
    }
  }
  return best ? std::string_view(best, bestSize) : std::string_view();
}

} // namespace trovex
