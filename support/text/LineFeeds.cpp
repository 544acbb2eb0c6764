// Blocks of 16 bytes are compared with a line feed at once. Counting sums
// the comparison bytes of up to 255 blocks before adding them up, so no bit
// count is needed; skipping passes stretches of 64 blocks the same way and
// counts the blocks of the last stretch by their masks, with a few shifts
// (a bit-count instruction is not part of the baseline instruction set).
#include "support/text/LineFeeds.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

// The number of set bits of a 16-bit mask.
unsigned bitsOf16(unsigned mask) {
  mask = mask - ((mask >> 1) & 0x5555u);
  mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
  mask = (mask + (mask >> 4)) & 0x0f0fu;
  return (mask + (mask >> 8)) & 0x1fu;
}

} // namespace

uint64_t countLineFeeds(const char *start, const char *end) {
  uint64_t count = 0;
  const char *p = start;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i zero = _mm_setzero_si128();
  while (end - p >= 16) {
    // Each byte of sums counts its column's line feeds, at most 255.
    size_t blocks = size_t(end - p) / 16;
    if (blocks > 255)
      blocks = 255;
    __m128i sums = zero;
    for (size_t i = 0; i < blocks; ++i, p += 16)
      sums = _mm_sub_epi8(
          sums, _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)),
                    newline));
    const __m128i halves = _mm_sad_epu8(sums, zero);
    count += uint64_t(_mm_cvtsi128_si32(halves)) +
             uint64_t(_mm_extract_epi16(halves, 4));
  }
#endif
  for (; p != end; ++p)
    count += *p == '\n';
  return count;
}

uint64_t skipLineFeeds(std::string_view text, size_t &from, uint64_t count) {
  const char *p = text.data() + from;
  const char *const end = text.data() + text.size();
  uint64_t passed = 0;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  // Stretches of 64 blocks whose line feeds all come before the count-th
  // are passed on their sum, as counting does; the stretch that holds it
  // is gone through block by block.
  const __m128i zero = _mm_setzero_si128();
  constexpr size_t kStretch = 64 * 16;
  while (passed < count && size_t(end - p) >= kStretch) {
    __m128i sums = zero;
    for (size_t i = 0; i < kStretch; i += 16)
      sums = _mm_sub_epi8(
          sums, _mm_cmpeq_epi8(
                    _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i)),
                    newline));
    const __m128i halves = _mm_sad_epu8(sums, zero);
    const uint64_t inStretch = uint64_t(_mm_cvtsi128_si32(halves)) +
                               uint64_t(_mm_extract_epi16(halves, 4));
    if (passed + inStretch >= count)
      break;
    passed += inStretch;
    p += kStretch;
  }
  while (passed < count && end - p >= 16) {
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), newline)));
    const unsigned inBlock = bitsOf16(bits);
    if (passed + inBlock < count) {
      passed += inBlock;
      p += 16;
      continue;
    }
    // The count-th line feed lies in this block.
    for (uint64_t left = count - passed; left > 1; --left)
      bits &= bits - 1;
    from = size_t(p - text.data()) + unsigned(__builtin_ctz(bits)) + 1;
    return count;
  }
#endif
  for (; passed < count && p != end; ++p)
    if (*p == '\n')
      ++passed;
  from = size_t(p - text.data());
  if (passed < count)
    from = text.size();
  return passed;
}

std::vector<uint64_t> lineCheckpoints(std::string_view text) {
  std::vector<uint64_t> checkpoints;
  checkpoints.reserve(text.size() / kLineCheckpointStride + 1);
  uint64_t count = 0;
  for (size_t at = 0; at <= text.size(); at += kLineCheckpointStride) {
    checkpoints.push_back(count);
    const size_t end = std::min(text.size(), at + kLineCheckpointStride);
    count += countLineFeeds(text.data() + at, text.data() + end);
  }
  return checkpoints;
}

} // namespace trovex
