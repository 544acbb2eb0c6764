// The outcome of one attempt to match a pattern against a slice of input.
//
// The match is an offset from the start of the searched slice and a length;
// the error may come with or without a match. Nothing here points into the
// input.
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstdint>
#include <optional>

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

// The outcome of a verification, or of a step of one: every directive held,
// one failed, or a search could not be carried out (already reported), so
// that the run can tell neither.
enum class Verdict { Pass, Fail, NoVerdict };

} // namespace trovex
