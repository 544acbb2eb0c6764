// The growth rule of SmallArray and its two fatal messages.
//
// Kept out of the template so every instantiation shares one copy.
#include "support/errors/SmallArray.h"

#include "support/errors/ErrorValue.h"

#include <string>

namespace trovex {
namespace detail {

size_t grownCapacity(size_t minSize, size_t capacity, size_t maxSize) {
  if (minSize > maxSize)
    fatalError("SmallVector unable to grow. Requested capacity (" +
               std::to_string(minSize) +
               ") is larger than maximum value for size type (" +
               std::to_string(maxSize) + ")");
  if (capacity == maxSize)
    fatalError("SmallVector capacity unable to grow. Already at maximum size " +
               std::to_string(maxSize));
  // 2 * capacity + 1 without overflow: capacity < maxSize here.
  const size_t doubled =
      capacity > (maxSize - 1) / 2 ? maxSize : 2 * capacity + 1;
  return std::max(doubled, minSize);
}

} // namespace detail
} // namespace trovex
