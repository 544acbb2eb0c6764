// Reporting of every match attempt: located diagnostics on the diagnostic
// stream and, when the run keeps a record list for the input dump, one
// MatchDiag per fact.
//
// Slices are views into the registered input; locations point into the check
// file or an implicit-pattern buffer. Records keep no pointer into either.
#pragma once

#include "match/MatchDiag.h"
#include "match/MatchResult.h"

#include <cstdint>
#include <string_view>

namespace trovex {

class CheckPattern;
struct CheckOptions;
class VariableValues;
class OutStream;
class SourceBuffers;

// Reports one attempt of pattern (searched over slice) and says whether it
// failed: empty, or an AlreadyReportedError once the failure has been printed
// (and recorded). expected is false for NOT patterns. prefix names the
// directive in messages; location is where the pattern stands. attempt is
// the 1-based COUNT attempt; values are the run's, for the notes on
// substitutions and captures. A result with a match goes to reportFound,
// one without to reportNotFound.
[[nodiscard]] ErrorValue reportResult(
    bool expected, const SourceBuffers &sourceBuffers, OutStream &diagnostics,
    std::string_view prefix, SourcePos location, const CheckPattern &pattern,
    const VariableValues &values, int attempt, std::string_view slice,
    MatchResult result, const CheckOptions &options, MatchDiagList *records);

// Reports a found match (the result holds a match relative to slice, and
// possibly errors found after matching).
[[nodiscard]] ErrorValue
reportFound(bool expected, const SourceBuffers &sourceBuffers,
            OutStream &diagnostics, std::string_view prefix, SourcePos location,
            const CheckPattern &pattern, const VariableValues &values,
            int attempt, std::string_view slice, MatchResult result,
            const CheckOptions &options, MatchDiagList *records);

// Reports a failed search (the result holds only its error). Reads only
// veryVerbose from the options.
[[nodiscard]] ErrorValue reportNotFound(
    bool expected, const SourceBuffers &sourceBuffers, OutStream &diagnostics,
    std::string_view prefix, SourcePos location, const CheckPattern &pattern,
    const VariableValues &values, int attempt, std::string_view slice,
    MatchResult result, const CheckOptions &options, MatchDiagList *records);

// The range of slice from offset for length bytes; with records, appends a
// record of kind for it with an empty note.
SourceSpan addRecord(MatchKind kind, const SourceBuffers &sourceBuffers,
                     SourcePos location, const DirectiveType &type,
                     std::string_view slice, uint64_t offset, uint64_t length,
                     MatchDiagList *records);

// Drops an AlreadyReportedError (whose failure is already shown); returns
// true when error held one, i.e. when the attempt failed.
bool consumeReported(ErrorValue error);

// When result is a search that could not be carried out (noVerdict), prints
// its diagnostic and returns true: the caller then stops verifying, as the
// run can give no verdict. Otherwise returns false and leaves result alone.
bool reportNoVerdict(MatchResult &result, OutStream &diagnostics);

} // namespace trovex
