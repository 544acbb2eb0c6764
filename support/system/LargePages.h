// Large pages for large blocks that a run fills once from start to end
// (loaded and normalized texts, the directive list, the pattern arena). On
// systems with transparent large pages such a block costs one page fault
// per 2 MiB instead of one per 4 KiB of first use, and under a hypervisor
// the first touch of each small page costs about as much again. Elsewhere
// the blocks are plain anonymous memory and the hints do nothing.
#pragma once

#include <cstddef>
#include <limits>
#include <new>

namespace trovex {

// Asks for large pages for the whole large-page-aligned part of
// [data, data + size). Blocks under 4 MiB are left alone. Never fails: a
// refused hint changes nothing but speed.
void adviseLargePages(const void *data, size_t size);

// Blocks of at least this many bytes are worth a mapping of their own.
inline constexpr size_t kLargeBlockMinimum = size_t(1) << 20;

// A zero-filled block of at least size bytes that starts on a large-page
// boundary and is backed by large pages where the system has them, except
// for an end of under half a large page, which takes small pages; or null
// when no memory could be mapped. With populate, every page is made present
// in one call up front (for blocks that will be filled whole at once).
// Released with releaseLargeBlock and the same size.
void *allocateLargeBlock(size_t size, bool populate = false);
void releaseLargeBlock(void *block, size_t size);

// A standard allocator that puts requests of kLargeBlockMinimum bytes or
// more in large blocks and the rest on the heap. A failure behaves as the
// allocation operator's: the new-handler is called, or std::bad_alloc
// thrown when there is none.
template <class T> class LargePageAllocator {
public:
  using value_type = T;

  LargePageAllocator() noexcept = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U> &) noexcept {}

  T *allocate(size_t count) {
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
                  "small requests go to the plain allocation operator");
    if (count > std::numeric_limits<size_t>::max() / sizeof(T))
      throw std::bad_array_new_length();
    const size_t bytes = count * sizeof(T);
    if (bytes < kLargeBlockMinimum)
      return static_cast<T *>(::operator new(bytes));
    for (;;) {
      if (void *block = allocateLargeBlock(bytes))
        return static_cast<T *>(block);
      std::new_handler handler = std::get_new_handler();
      if (!handler)
        throw std::bad_alloc();
      handler();
    }
  }

  void deallocate(T *block, size_t count) noexcept {
    const size_t bytes = count * sizeof(T);
    if (bytes < kLargeBlockMinimum)
      ::operator delete(block);
    else
      releaseLargeBlock(block, bytes);
  }

  template <class U>
  friend bool operator==(const LargePageAllocator &,
                         const LargePageAllocator<U> &) noexcept {
    return true;
  }
};

} // namespace trovex
