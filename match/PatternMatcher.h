// Matching one parsed pattern against a slice of input, and the notes that
// explain an attempt: substitutions made, variables captured, and the text
// most resembling a pattern that was not found.
//
// Slices are views into registered input texts; captured string values stay
// views into the input. Values are read from and written to the run's
// VariableValues, never to the pattern. Notes are rendered to the given
// stream (standard error in the tool) unless a record list takes them.
#pragma once

#include "match/MatchDiag.h"
#include "match/MatchResult.h"

#include <cstddef>
#include <string_view>

namespace trovex {

class CheckPattern;
class MatchRun;
class OutStream;
class SourceBuffers;
class VariableValues;

// Matches pattern against text (whose byte after the end is readable).
// Evaluates substitutions with run's values first, sets @LINE in them for
// patterns that have any, and after a match stores the captured string and
// numeric values in them; compiled expressions come from run's cache.
// Substitution failures come back as located DiagnosticErrors, all of them
// joined in substitution order. A search that cannot be carried out comes back
// with noVerdict set and a located error at the pattern; when the engine runs
// out of memory the program ends through outOfMemory.
MatchResult matchPattern(const CheckPattern &pattern, std::string_view text,
                         const SourceBuffers &sourceBuffers, MatchRun &run);

// One note per substitution whose value can be computed from values: "with
// \"X\" equal to \"v\"". With records, each becomes a record of matchKind
// with an empty range at rangeStart; otherwise it is printed at rangeStart.
void explainSubstitutions(const CheckPattern &pattern,
                          const VariableValues &values,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, SourcePos rangeStart,
                          MatchKind matchKind, MatchDiagList *records);

// One note per variable captured by the last match, in input order:
// "captured var \"X\"" with the capture's range (printed highlighted, or
// recorded with matchKind), as values holds them.
void explainCaptures(const CheckPattern &pattern, const VariableValues &values,
                     const SourceBuffers &sourceBuffers, OutStream &diagnostics,
                     MatchKind matchKind, MatchDiagList *records);

// After a failed search of text, prints "possible intended match here" at
// the position within the first 4096 bytes that most resembles the pattern
// (with records, also appends a FuzzyCandidate record there). Nothing is
// shown when the best position is the start of text or scores 50 or more.
// Only the first kMaxFuzzyExample bytes of the pattern count.
void noteNearestCandidate(const CheckPattern &pattern,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, std::string_view text,
                          MatchDiagList *records);

// The longest part of an example that the fuzzy search compares: a longer
// example is ranked by its first kMaxFuzzyExample bytes, which bounds the
// cost of the search.
inline constexpr size_t kMaxFuzzyExample = 256;

// The best fuzzy candidate's offset in text, or npos when no note is due.
// Exposed so that the ranking can be tested and measured on its own.
size_t findNearestCandidate(std::string_view example, std::string_view text);

} // namespace trovex
