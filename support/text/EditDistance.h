// Levenshtein distance between byte strings, with an optional cut-off, and a
// banded form for searches that only care about small distances.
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

// The Levenshtein distance when it is at most limit, otherwise limit + 1
// (limit must be below the largest unsigned). Only the cells within limit of
// the diagonal can lie on a path that costs no more than limit, so the time
// is about from.size() * (2 * limit + 1) steps, and it stops early once a
// whole row exceeds limit.
unsigned boundedEditDistance(std::string_view from, std::string_view to,
                             unsigned limit);

} // namespace trovex
