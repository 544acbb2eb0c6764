// madvise with MADV_HUGEPAGE for hints and large blocks; large blocks are
// anonymous mappings trimmed to a large-page boundary at both ends.
#include "support/system/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace trovex {

namespace {

constexpr uintptr_t kLargePage = uintptr_t(2) << 20;

constexpr uintptr_t kSmallPage = 4096;

// The mapping length of a block of size bytes. The part after the last
// large-page boundary takes a large page of its own when it fills at least
// half of one; a smaller part takes small pages, so that a block holds at
// most half a large page more memory than asked for, and at most half a
// large page of small pages, each of which faults on its own.
size_t blockLength(size_t size) {
  const size_t tail = size & (kLargePage - 1);
  if (tail >= kLargePage / 2)
    return (size + kLargePage - 1) & ~(kLargePage - 1);
  return (size + kSmallPage - 1) & ~(kSmallPage - 1);
}

} // namespace

void adviseLargePages(const void *data, size_t size) {
#ifdef MADV_HUGEPAGE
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

void *allocateLargeBlock(size_t size, bool populate) {
  if (size == 0 || size > SIZE_MAX - 2 * kLargePage)
    return nullptr;
  const size_t length = blockLength(size);
  // Map one large page more than needed, then give back the slack before
  // the first large-page boundary and after the block.
  void *reserved = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (reserved == MAP_FAILED)
    return nullptr;
  const uintptr_t first = reinterpret_cast<uintptr_t>(reserved);
  const uintptr_t aligned = (first + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned != first)
    ::munmap(reserved, aligned - first);
  if (const size_t tail = first + kLargePage - aligned; tail != 0)
    ::munmap(reinterpret_cast<void *>(aligned + length), tail);
  void *block = reinterpret_cast<void *>(aligned);
#ifdef MADV_HUGEPAGE
  static_cast<void>(::madvise(block, length, MADV_HUGEPAGE));
#endif
#ifdef MADV_POPULATE_WRITE
  if (populate)
    static_cast<void>(::madvise(block, length, MADV_POPULATE_WRITE));
#else
  static_cast<void>(populate);
#endif
  return block;
}

void releaseLargeBlock(void *block, size_t size) {
  if (block)
    ::munmap(block, blockLength(size));
}

} // namespace trovex
