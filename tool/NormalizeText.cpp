// One pass over the loaded bytes; the output capacity is raised first so the
// copy never regrows.
#include "tool/NormalizeText.h"

namespace trovex {

std::string_view normalizeText(std::string_view loaded, NormalizedText &out,
                               bool strictWhitespace) {
  out.clear();
  out.reserve(loaded.size() + 1);
  const char *p = loaded.data();
  const char *end = p + loaded.size();
  while (p != end) {
    char c = *p;
    if (c == '\r' && end - p >= 2 && p[1] == '\n') {
      ++p;
      continue;
    }
    if (strictWhitespace || (c != ' ' && c != '\t')) {
      out.push_back(c);
      ++p;
      continue;
    }
    out.push_back(' ');
    while (p != end && (*p == ' ' || *p == '\t'))
      ++p;
  }
  out.push_back('\0');
  return std::string_view(out.data(), out.size() - 1);
}

} // namespace trovex
