// Linear substring searches. The exact search tests blocks of candidate
// starts on the needle's two end bytes, and hands the work to memmem when
// that stops paying (or without SSE2); the case-insensitive one folds ASCII capitals on the fly and keeps the
// needle's prefix function, so no byte of the text is examined twice.
#include "match/TextSearch.h"

#include <cstring>
#include <string.h>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

inline unsigned char foldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a')
                                : c;
}

size_t findFolded(std::string_view text, std::string_view needle) {
  const size_t m = needle.size();
  if (m > text.size())
    return std::string_view::npos;
  std::vector<unsigned char> pattern(m);
  for (size_t i = 0; i < m; ++i)
    pattern[i] = foldAscii(static_cast<unsigned char>(needle[i]));
  // failure[i]: length of the longest proper border of pattern[0..i].
  std::vector<size_t> failure(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[i] != pattern[k])
      k = failure[k - 1];
    if (pattern[i] == pattern[k])
      ++k;
    failure[i] = k;
  }
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const size_t n = text.size();
  const unsigned char first = pattern[0];
  size_t matched = 0;
  for (size_t i = 0; i < n; ++i) {
    if (matched == 0) {
      // Fast skip to the next possible start of a match.
      while (i < n && foldAscii(bytes[i]) != first)
        ++i;
      if (i == n)
        break;
      matched = 1;
    } else {
      unsigned char c = foldAscii(bytes[i]);
      while (matched > 0 && c != pattern[matched])
        matched = failure[matched - 1];
      if (c == pattern[matched])
        ++matched;
      else
        continue;
    }
    if (matched == m)
      return i + 1 - m;
  }
  return std::string_view::npos;
}

#if defined(__SSE2__)
constexpr size_t kUnresolved = size_t(-2);

// Blocks of 16 candidate starts are tested at once on the needle's first
// and last bytes, and only starts where both agree are compared whole.
// Nearby matches are found without memmem's setup of its tables; to stay
// linear when the whole comparisons keep failing (texts and needles of few
// distinct bytes), the search stops once they have cost more than the
// bytes passed, returns kUnresolved and leaves in from the first start not
// yet tested, for memmem to go on from.
size_t findByEnds(std::string_view text, std::string_view needle,
                  size_t &from) {
  const char *const data = text.data();
  const size_t m = needle.size();
  const size_t lastStart = text.size() - m; // the last possible start
  const __m128i first = _mm_set1_epi8(needle[0]);
  const __m128i last = _mm_set1_epi8(needle[m - 1]);
  size_t compared = 0; // bytes spent in whole comparisons
  size_t at = 0;
  while (at + 16 <= lastStart + 1) {
    const __m128i starts =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
    const __m128i ends =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at + m - 1));
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(starts, first), _mm_cmpeq_epi8(ends, last))));
    while (mask != 0) {
      const size_t candidate = at + size_t(__builtin_ctz(mask));
      if (std::memcmp(data + candidate + 1, needle.data() + 1, m - 2) == 0)
        return candidate;
      compared += m;
      if (compared > candidate + 256) {
        from = candidate + 1;
        return kUnresolved;
      }
      mask &= mask - 1;
    }
    at += 16;
  }
  for (; at <= lastStart; ++at)
    if (data[at] == needle[0] && data[at + m - 1] == needle[m - 1] &&
        std::memcmp(data + at + 1, needle.data() + 1, m - 2) == 0)
      return at;
  return std::string_view::npos;
}
#endif

} // namespace

size_t findFixedString(std::string_view text, std::string_view needle,
                       bool ignoreCase) {
  if (needle.empty())
    return 0;
  if (ignoreCase)
    return findFolded(text, needle);
  size_t from = 0;
#if defined(__SSE2__)
  if (needle.size() >= 2 && needle.size() <= text.size()) {
    const size_t found = findByEnds(text, needle, from);
    if (found != kUnresolved)
      return found;
  }
#endif
  const void *found = memmem(text.data() + from, text.size() - from,
                             needle.data(), needle.size());
  if (!found)
    return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char *>(found) - text.data());
}

} // namespace trovex
