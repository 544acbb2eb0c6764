// Blocks are carved from the front; a request larger than a quarter block
// gets a block of its own, so that little room is wasted at the end of a
// block. Small check files stay in a few heap blocks of 256 KiB; after four
// of them, blocks are 2 MiB of large pages, which a large check file fills
// with far fewer page faults.
#include "check/PatternArena.h"

#include "support/system/LargePages.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace trovex {

namespace {
constexpr size_t kLargeArenaBlock = size_t(2) << 20;
constexpr size_t kSmallBlocks = 4;
} // namespace

PatternArena::~PatternArena() {
  for (const Block &block : blocks_) {
    if (block.size >= kLargeBlockMinimum)
      releaseLargeBlock(block.start, block.size);
    else
      ::operator delete(block.start);
  }
}

std::byte *PatternArena::addBlock(size_t size) {
  blocks_.reserve(blocks_.size() + 1);
  void *start = nullptr;
  if (size >= kLargeBlockMinimum) {
    while (!(start = allocateLargeBlock(size))) {
      std::new_handler handler = std::get_new_handler();
      if (!handler)
        throw std::bad_alloc();
      handler();
    }
  } else {
    start = ::operator new(size);
  }
  blocks_.push_back(Block{static_cast<std::byte *>(start), size});
  return blocks_.back().start;
}

void PatternArena::useLargeBlocks() { blockSize_ = kLargeArenaBlock; }

void *PatternArena::allocate(size_t size, size_t alignment) {
  if (size > blockSize_ / 4) {
    // Kept apart; the current block stays in use.
    std::byte *start = addBlock(size + alignment);
    uintptr_t at = reinterpret_cast<uintptr_t>(start);
    return start + ((alignment - at % alignment) % alignment);
  }
  uintptr_t at = reinterpret_cast<uintptr_t>(next_);
  size_t padding = next_ ? (alignment - at % alignment) % alignment : 0;
  if (!next_ || padding + size > left_) {
    next_ = addBlock(blockSize_);
    left_ = blockSize_;
    if (blocks_.size() >= kSmallBlocks)
      blockSize_ = kLargeArenaBlock;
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
