// Checked allocation and the failed-allocation hook.
//
// Failures never return: they end the program through outOfMemory, so
// callers never test for null.
#include "support/errors/Allocation.h"

#include "support/errors/ErrorValue.h"

#include <cstdlib>
#include <new>

namespace trovex {

namespace {
constexpr const char *kAllocationFailed = "Allocation failed";

void allocationFailed() { outOfMemory(kAllocationFailed); }
} // namespace

void *checkedMalloc(size_t size) {
  void *block = std::malloc(size ? size : 1);
  if (!block)
    outOfMemory(kAllocationFailed);
  return block;
}

void *checkedCalloc(size_t count, size_t size) {
  void *block = (count == 0 || size == 0) ? std::calloc(1, 1)
                                          : std::calloc(count, size);
  if (!block)
    outOfMemory(kAllocationFailed);
  return block;
}

void *checkedRealloc(void *block, size_t size) {
  void *grown = std::realloc(block, size ? size : 1);
  if (!grown)
    outOfMemory(kAllocationFailed);
  return grown;
}

void installAllocationFailureHook() { std::set_new_handler(allocationFailed); }

} // namespace trovex
