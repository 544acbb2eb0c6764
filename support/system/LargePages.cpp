// madvise with MADV_HUGEPAGE on the 2 MiB-aligned inside of the block; the
// partial pages at both ends keep the normal page size.
#include "support/system/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace trovex {

void adviseLargePages(const void *data, size_t size) {
#ifdef MADV_HUGEPAGE
  constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
  if (size < 2 * kLargePage)
    return;
  const uintptr_t start = reinterpret_cast<uintptr_t>(data);
  const uintptr_t begin = (start + kLargePage - 1) & ~(kLargePage - 1);
  const uintptr_t end = (start + size) & ~(kLargePage - 1);
  if (end > begin)
    static_cast<void>(madvise(reinterpret_cast<void *>(begin), end - begin,
                              MADV_HUGEPAGE));
#else
  static_cast<void>(data);
  static_cast<void>(size);
#endif
}

} // namespace trovex
