// One pass over the loaded bytes. The output is sized to the loaded size up
// front (normalization never lengthens a text) and written through a plain
// pointer; most bytes are above the space character and take the first,
// well-predicted branch.
#include "run/NormalizeText.h"

#include "support/system/LargePages.h"

namespace trovex {

namespace {

// Normalizes [p, end) into o and returns the end of the output. The output
// never runs ahead of the input, so o may equal p.
char *normalizeInto(const char *p, const char *const end, char *o,
                    bool strictWhitespace) {
  while (p != end) {
    const char c = *p;
    if (static_cast<unsigned char>(c) > ' ') {
      *o++ = c;
      ++p;
      continue;
    }
    if (c == '\r' && end - p >= 2 && p[1] == '\n') {
      ++p;
      continue;
    }
    if (strictWhitespace || (c != ' ' && c != '\t')) {
      *o++ = c;
      ++p;
      continue;
    }
    *o++ = ' ';
    ++p;
    while (p != end && (*p == ' ' || *p == '\t'))
      ++p;
  }
  return o;
}

// The first byte from which the normalized text differs from [p, end): a CR
// before a LF, or (unless strictWhitespace) a tab or a blank after a space.
const char *firstChange(const char *p, const char *const end,
                        bool strictWhitespace) {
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
