// A hint to the memory system for large blocks that a run fills once from
// start to end (normalized texts, the directive and record lists): on
// systems with transparent large pages, the block is backed by them, which
// saves one page fault per 4 KiB of first use. Elsewhere it does nothing.
#pragma once

#include <cstddef>

namespace trovex {

// Asks for large pages for the whole large-page-aligned part of
// [data, data + size). Blocks under 4 MiB are left alone. Never fails: a
// refused hint changes nothing but speed.
void adviseLargePages(const void *data, size_t size);

} // namespace trovex
