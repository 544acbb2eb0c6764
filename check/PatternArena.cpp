// Blocks of 256 KiB are carved from the front; a request larger than a
// quarter block gets a block of its own, so that little room is wasted at
// the end of a block.
#include "check/PatternArena.h"

#include <cstdint>
#include <cstring>

namespace trovex {

namespace {
constexpr size_t kBlockSize = size_t(256) << 10;
} // namespace

void *PatternArena::allocate(size_t size, size_t alignment) {
  if (size > kBlockSize / 4) {
    // Kept apart; the current block stays in use.
    blocks_.emplace_back(new std::byte[size + alignment]);
    std::byte *start = blocks_.back().get();
    uintptr_t at = reinterpret_cast<uintptr_t>(start);
    return start + ((alignment - at % alignment) % alignment);
  }
  uintptr_t at = reinterpret_cast<uintptr_t>(next_);
  size_t padding = next_ ? (alignment - at % alignment) % alignment : 0;
  if (!next_ || padding + size > left_) {
    blocks_.emplace_back(new std::byte[kBlockSize]);
    next_ = blocks_.back().get();
    left_ = kBlockSize;
    at = reinterpret_cast<uintptr_t>(next_);
    padding = (alignment - at % alignment) % alignment;
  }
  std::byte *result = next_ + padding;
  next_ = result + size;
  left_ -= padding + size;
  return result;
}

std::string_view PatternArena::copyText(std::string_view text) {
  if (text.empty())
    return {};
  char *copy = static_cast<char *>(allocate(text.size(), 1));
  std::memcpy(copy, text.data(), text.size());
  return {copy, text.size()};
}

} // namespace trovex
