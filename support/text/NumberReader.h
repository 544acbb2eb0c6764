// Reading an unsigned number from the front of a text: the one reader behind
// option values, format-string fields, numeric blocks and directive counts.
//
// The readers keep nothing; on success the caller's view is moved past the
// number (a view into the same text), on failure it is left as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex {

// The radix argument of the readers: a radix from 2 to 36 (letters in
// either case stand for the digits 10 to 35), or kRadixFromPrefix, which
// takes the radix from a prefix: "0x"/"0X" 16, "0b"/"0B" 2, "0o" 8, a "0"
// before a decimal digit 8 (the "0" is the prefix), and 10 without one.
constexpr unsigned kRadixFromPrefix = 0;

// The radix prefix at the front of a text and the radix it selects; length
// 0 and radix 10 when there is none.
struct RadixPrefix {
  unsigned radix = 10;
  size_t length = 0;
};

// The radix prefix at the front of text, as kRadixFromPrefix reads it.
RadixPrefix radixPrefixOf(std::string_view text);

// Reads an unsigned number at the front of text: with kRadixFromPrefix a
// radix prefix, then one or more digits of the radix, taken greedily; the
// value must fit in 64 bits. Returns true on success, with value set and
// text moved past the prefix and digits. Returns false on failure (no digit
// after the prefix, or overflow), with text and value unchanged. What follows the digits is
// the caller's to check; range checks below 64 bits are the caller's too.
[[nodiscard]] bool consumeUnsigned(std::string_view &text, unsigned radix,
                                   uint64_t &value);

// Reads the whole of text as one unsigned number (consumeUnsigned with
// nothing left over). Returns true on success with value set; false, with
// value unchanged, for an empty text, a bad digit, trailing text or
// overflow.
[[nodiscard]] bool readWholeUnsigned(std::string_view text, unsigned radix,
                                     uint64_t &value);

} // namespace trovex
