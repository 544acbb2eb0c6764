// Allocations from the system allocator that end the program when they fail.
//
// Every direct allocation of the program (growable arrays, hash tables, the
// signal stack) goes through these, and the allocation operator gets the same
// treatment once installAllocationFailureHook has run. Blocks are released
// with std::free.
#pragma once

#include <cstddef>

namespace trovex {

// malloc, calloc and realloc where a request of zero bytes asks for one byte
// and a failure calls outOfMemory("Allocation failed"). Never return null.
void *checkedMalloc(size_t size);
void *checkedCalloc(size_t count, size_t size);
void *checkedRealloc(void *block, size_t size);

// Makes a failed allocation by the allocation operator call
// outOfMemory("Allocation failed") instead of throwing.
void installAllocationFailureHook();

} // namespace trovex
