// Levenshtein distance between byte strings, with an optional cut-off.
//
// Used to rank near-miss candidates. Bytes are compared exactly: no case
// folding and no multi-byte characters. Nothing is kept after the call.
#pragma once

#include <string_view>

namespace trovex {

// Levenshtein distance (insert, delete and substitute each cost 1). With a
// non-zero maxDistance, returns maxDistance + 1 as soon as a whole row of the
// computation exceeds it.
unsigned EditDistance(std::string_view from, std::string_view to,
                      unsigned maxDistance = 0);

} // namespace trovex
