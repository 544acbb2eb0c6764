// The outcome of one attempt to match a pattern against a slice of input.
//
// The match is an offset from the start of the searched slice and a length;
// the error may come with or without a match. Also the position values that
// stand for "not placed" and "no verdict", and the slicing helper the
// matching steps share. Nothing here points into the input.
#pragma once

#include "support/errors/ErrorValue.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace trovex {

// Where a pattern matched, relative to the searched slice.
struct MatchRange {
  uint64_t offset = 0;
  uint64_t length = 0;
};

// A match without error is a success; no match with a NoMatchError means
// the pattern does not occur; no match with DiagnosticErrors means a
// substitution failed; a match with an error means a captured number could
// not be read. With noVerdict set there is no match and the error is the
// located diagnostic of a search that could not be carried out (the
// expression did not compile once its values were inserted, the engine
// failed, or the text is beyond the engine's reach): whether the pattern
// occurs is unknown, so the run can give no verdict.
struct MatchResult {
  std::optional<MatchRange> match;
  ErrorValue error;
  bool noVerdict = false;
};

// The value of a position in a searched slice that could not be placed.
inline constexpr size_t kNoPosition = static_cast<size_t>(-1);
// The value of a position when a search could not be carried out (already
// reported): verification stops, as the run can give no verdict.
inline constexpr size_t kNoVerdict = static_cast<size_t>(-2);

// The part of slice from offset on; empty (at the slice's end) when offset
// is beyond it.
inline std::string_view sliceFrom(std::string_view slice, size_t offset) {
  return slice.substr(std::min(offset, slice.size()));
}

// The outcome of a verification, or of a step of one: every directive held,
// one failed, or a search could not be carried out (already reported), so
// that the run can tell neither.
enum class Verdict { Pass, Fail, NoVerdict };

} // namespace trovex
