// Storage for the parts of parsed patterns that vary in size: assembled
// expressions and the lists of substitutions and variable definitions.
//
// A check file of a million directives would otherwise spend a heap block,
// with its header and rounding, on each of them. The arena hands out pieces
// of large blocks, never frees one on its own and releases everything at
// once when destroyed; only trivially destructible data goes in.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trovex {

class PatternArena {
public:
  PatternArena() = default;
  PatternArena(const PatternArena &) = delete;
  PatternArena &operator=(const PatternArena &) = delete;

  // Uninitialized room for size bytes at the given power-of-two alignment.
  void *allocate(size_t size, size_t alignment);

  // A copy of text that lives as long as the arena (empty text gives an
  // empty view without storage).
  std::string_view copyText(std::string_view text);

  // A copy of items that lives as long as the arena.
  template <typename T> std::span<const T> copyItems(std::span<const T> items) {
    static_assert(std::is_trivially_destructible_v<T>);
    if (items.empty())
      return {};
    T *copy = static_cast<T *>(allocate(items.size() * sizeof(T), alignof(T)));
    std::uninitialized_copy(items.begin(), items.end(), copy);
    return {copy, items.size()};
  }

  // Bytes handed out so far, for measurements.
  size_t bytesUsed() const { return used_; }

private:
  std::vector<std::unique_ptr<std::byte[]>> blocks_;
  std::byte *next_ = nullptr;
  size_t left_ = 0;
  size_t used_ = 0;
};

} // namespace trovex
