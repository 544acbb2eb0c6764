// One pass over the loaded bytes. The output is sized to the loaded size up
// front (normalization never lengthens a text) and written through a plain
// pointer; most bytes are above the space character and take the first,
// well-predicted branch.
#include "tool/NormalizeText.h"

#include <sys/mman.h>

#include <cstdint>

namespace trovex {

namespace {

// A large output is written once from start to end; on systems with
// transparent large pages, asking for them saves one page fault per 4 KiB.
void adviseLargePages(char *data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  if (size < 2 * kLargePage)
    return;
  const uintptr_t begin =
      (reinterpret_cast<uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end =
      (reinterpret_cast<uintptr_t>(data) + size) & ~(kLargePage - 1);
  if (end > begin)
    static_cast<void>(madvise(reinterpret_cast<void *>(begin), end - begin,
                              MADV_HUGEPAGE));
#else
  static_cast<void>(data);
  static_cast<void>(size);
#endif
}

} // namespace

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
