// One pass over the loaded bytes. The output is sized to the loaded size up
// front (normalization never lengthens a text) and written through a plain
// pointer; blocks of 16 bytes that need at most tabs turned into spaces are
// done at once, the rest byte by byte.
#include "run/NormalizeText.h"

#include "support/system/LargePages.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

// Normalizes the one step at p (a byte, a CR LF, or a run of blanks) into
// o; returns the new input position and moves o on.
inline const char *normalizeStep(const char *p, const char *const end,
                                 char *&o, bool strictWhitespace) {
  const char c = *p;
  if (static_cast<unsigned char>(c) > ' ') {
    *o++ = c;
    return p + 1;
  }
  if (c == '\r' && end - p >= 2 && p[1] == '\n')
    return p + 1;
  if (strictWhitespace || (c != ' ' && c != '\t')) {
    *o++ = c;
    return p + 1;
  }
  *o++ = ' ';
  ++p;
  while (p != end && (*p == ' ' || *p == '\t'))
    ++p;
  return p;
}

// Normalizes [p, end) into o and returns the end of the output. The output
// never runs ahead of the input, so o may equal p.
//
// Blocks of 16 bytes with nothing but single blanks to change (no CR, no
// blank next to another) are done at once: tabs become spaces and the whole
// block is stored; a blank at its end takes the blanks after it along, as
// every step that writes a blank does. A whole-block
// store is safe in place, since it writes only below the block's end and
// the block has already been read; any other block goes byte by byte.
char *normalizeInto(const char *p, const char *const end, char *o,
                    bool strictWhitespace) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p >= 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const unsigned crs =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
    const __m128i tabs = _mm_cmpeq_epi8(block, tab);
    const unsigned tabBits = unsigned(_mm_movemask_epi8(tabs));
    const unsigned blanks =
        tabBits | unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, space)));
    if (crs == 0 &&
        (strictWhitespace || (blanks & (blanks >> 1)) == 0)) {
      if (strictWhitespace || tabBits == 0) {
        if (o != p)
          _mm_storeu_si128(reinterpret_cast<__m128i *>(o), block);
      } else {
        const __m128i replaced =
            _mm_or_si128(_mm_andnot_si128(tabs, block),
                         _mm_and_si128(tabs, space));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), replaced);
      }
      p += 16;
      o += 16;
      // A run of blanks that the block's last byte starts ends here.
      if (!strictWhitespace && (blanks & 0x8000) != 0)
        while (p != end && (*p == ' ' || *p == '\t'))
          ++p;
      continue;
    }
    const char *const blockEnd = p + 16;
    while (p < blockEnd)
      p = normalizeStep(p, end, o, strictWhitespace);
  }
#endif
  while (p != end)
    p = normalizeStep(p, end, o, strictWhitespace);
  return o;
}

// The first byte from which the normalized text differs from [p, end): a CR
// before a LF, or (unless strictWhitespace) a tab or a blank after a space.
const char *firstChange(const char *p, const char *const end,
                        bool strictWhitespace) {
#if defined(__SSE2__)
  // Blocks of 16 bytes without a CR, a tab, or a blank next to another
  // (the byte after the block included) change nothing.
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i cr = _mm_set1_epi8('\r');
  while (end - p > 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const unsigned crs =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, cr)));
    const unsigned tabs =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, tab)));
    const unsigned spaces =
        unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(block, space)));
    const unsigned blanks = tabs | spaces;
    if (crs != 0 ||
        (!strictWhitespace &&
         (tabs != 0 || (blanks & (blanks >> 1)) != 0 ||
          ((blanks & 0x8000) != 0 && (p[16] == ' ' || p[16] == '\t')))))
      break;
    p += 16;
  }
#endif
  for (; p != end; ++p) {
    const char c = *p;
    if (static_cast<unsigned char>(c) > ' ')
      continue;
    if (c == '\r' && end - p >= 2 && p[1] == '\n')
      return p;
    if (!strictWhitespace && (c == '\t' || (c == ' ' && end - p >= 2 &&
                                            (p[1] == ' ' || p[1] == '\t'))))
      return p;
  }
  return end;
}

} // namespace

std::string_view normalizeText(std::string_view loaded, NormalizedText &out,
                               bool strictWhitespace) {
  out.clear();
  out.reserve(loaded.size() + 1);
  out.resizeForOverwrite(loaded.size() + 1);
  adviseLargePages(out.data(), out.size());
  char *const first = out.data();
  char *o = normalizeInto(loaded.data(), loaded.data() + loaded.size(), first,
                          strictWhitespace);
  *o = '\0';
  out.truncate(size_t(o - first) + 1);
  return std::string_view(first, size_t(o - first));
}

std::string_view normalizeInPlace(char *text, size_t size,
                                  bool strictWhitespace) {
  // Bytes before the first change are left untouched, so the pages of a
  // copy-on-write mapping that need no change are never copied.
  char *from = text + (firstChange(text, text + size, strictWhitespace) - text);
  char *o = normalizeInto(from, text + size, from, strictWhitespace);
  if (o != text + size)
    *o = '\0';
  return std::string_view(text, size_t(o - text));
}

} // namespace trovex
