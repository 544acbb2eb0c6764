// One pass over the loaded bytes. The output is sized to the loaded size up
// front (normalization never lengthens a text) and written through a plain
// pointer; most bytes are above the space character and take the first,
// well-predicted branch.
#include "tool/NormalizeText.h"

#include "support/system/LargePages.h"

namespace trovex {

std::string_view normalizeText(std::string_view loaded, NormalizedText &out,
                               bool strictWhitespace) {
  out.clear();
  out.reserve(loaded.size() + 1);
  out.resizeForOverwrite(loaded.size() + 1);
  adviseLargePages(out.data(), out.size());
  char *const first = out.data();
  char *o = first;
  const char *p = loaded.data();
  const char *const end = p + loaded.size();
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
  *o = '\0';
  out.truncate(size_t(o - first) + 1);
  return std::string_view(first, size_t(o - first));
}

} // namespace trovex
