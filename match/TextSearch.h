// Plain substring search for fixed-string patterns.
//
// Both searches run in time linear in the text: the exact one filters
// candidate starts on the needle's end bytes, with a bounded budget of whole
// comparisons, then leaves the rest to the C library's memmem; the
// case-insensitive one a prefix-function scan over ASCII-folded bytes. Results are offsets into the searched view.
#pragma once

#include <cstddef>
#include <string_view>

namespace trovex {

// Offset of the first occurrence of needle in text, or npos. An empty
// needle is found at offset 0. With ignoreCase, the capitals A to Z compare
// equal to their small letters; every other byte compares exactly.
size_t findFixedString(std::string_view text, std::string_view needle,
                       bool ignoreCase);

} // namespace trovex
