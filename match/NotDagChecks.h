// NOT and DAG patterns settled before a positive directive: DAG groups
// matched in any order without overlaps, NOT patterns guarding the text
// before each group and after the last one.
//
// Slices are views into the registered input; the pending NOT list holds
// pointers to patterns owned by the directive.
#pragma once

#include "match/MatchDiag.h"
#include "match/MatchResult.h"
#include "support/errors/SmallArray.h"

#include <cstddef>
#include <string_view>

namespace trovex {

class CheckPattern;
class CheckDirective;
struct CheckOptions;
class MatchRun;
class OutStream;
class SourceBuffers;

// The NOT patterns still to be checked, in check-file order; a directive's
// few fit without a heap block.
using PendingNotList = SmallArray<const CheckPattern *, 16>;

// Matches the directive's DAG groups in slice and checks the NOT patterns
// that stand before each group. Returns the end offset of the last group
// (0 without DAG patterns), or kNoPosition when a DAG pattern is not found,
// a pattern error occurs or a NOT pattern between groups matches, or
// kNoVerdict when a search could not be carried out (all reported). On
// return pendingNots holds the NOT patterns after the last group. Values
// and compiled expressions are run's.
size_t matchDagNotPatterns(const CheckDirective &directive, MatchRun &run,
                           const SourceBuffers &sourceBuffers,
                           OutStream &diagnostics, std::string_view slice,
                           PendingNotList &pendingNots,
                           const CheckOptions &options, MatchDiagList *records);

// Matches every pending NOT pattern against slice and reports each attempt.
// Returns Fail when at least one was found or had a pattern error, and
// NoVerdict as soon as a search could not be carried out (reported; the
// patterns after it are not tried).
Verdict verifyNotPatterns(const CheckDirective &directive, MatchRun &run,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, std::string_view slice,
                          const PendingNotList &pendingNots,
                          const CheckOptions &options, MatchDiagList *records);

} // namespace trovex
