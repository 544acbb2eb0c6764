// Storage for the parts of parsed patterns that vary in size: assembled
// expressions and the lists of substitutions and variable definitions.
//
// A check file of a million directives would otherwise spend a heap block,
// with its header and rounding, on each of them. The arena hands out pieces
// of large blocks, never frees one on its own and releases everything at
// once when destroyed; only trivially destructible data goes in.
#pragma once

#include <cstddef>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace trovex {

class PatternArena {
public:
  PatternArena() = default;
  ~PatternArena();
  PatternArena(const PatternArena &) = delete;
  PatternArena &operator=(const PatternArena &) = delete;

  // Uninitialized room for size bytes at the given power-of-two alignment.
  void *allocate(size_t size, size_t alignment);

  // A T made from args in the arena. T's destructor must be trivial: the
  // arena never runs it.
  template <class T, class... Args> T *create(Args &&...args) {
    static_assert(std::is_trivially_destructible_v<T>);
    return ::new (allocate(sizeof(T), alignof(T)))
        T(std::forward<Args>(args)...);
  }

  // A copy of text that lives as long as the arena (empty text gives an
  // empty view without storage).
  std::string_view copyText(std::string_view text);

  // Takes every later block from large pages at once, for a check file
  // known to be large.
  void useLargeBlocks();

  // Blocks start at this size and, once a check file has filled a few, grow
  // to large blocks (support/system/LargePages).
  static constexpr size_t kFirstBlockSize = size_t(256) << 10;

private:
  struct Block {
    std::byte *start;
    size_t size;
  };
  // A new block of at least size bytes, kept in blocks_.
  std::byte *addBlock(size_t size);

  std::vector<Block> blocks_;
  size_t blockSize_ = kFirstBlockSize;
  std::byte *next_ = nullptr;
  size_t left_ = 0;
};

} // namespace trovex
