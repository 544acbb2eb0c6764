// Levenshtein distances from many short strings to one long text, each in a
// time that does not grow with the text: the "Did you mean" suggestion for a
// very long unknown option word compares every option name with the word.
//
// The object keeps a view of the text (which must outlive it) and an index
// of where each byte value occurs (four bytes per byte of the text).
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trovex {

class LongTextDistance {
public:
  // Indexes text in one pass.
  explicit LongTextDistance(std::string_view text);

  // The Levenshtein distance between shortText and the text, exactly what
  // EditDistance(shortText, text) gives, in about size^2 * log(text size)
  // steps for a shortText of that size. Texts of 2^32 bytes or more are not
  // indexed and fall back to EditDistance.
  unsigned distanceFrom(std::string_view shortText) const;

private:
  // The first occurrence of byte at or after offset from, or the text's size.
  size_t nextOccurrence(unsigned char byte, size_t from) const;

  std::string_view text_;
  bool indexed_ = false;
  std::vector<uint32_t> positions_;       // grouped by byte value, ascending
  std::array<uint32_t, 257> starts_ = {}; // group of byte b: [b], [b + 1])
};

} // namespace trovex
