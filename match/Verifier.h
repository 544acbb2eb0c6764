// Verification of the input against the directives of a CheckEngine: LABEL
// regions, the directives of each region in order, COUNT attempts and the
// NEXT, SAME and EMPTY line rules.
//
// Slices are views into the registered, normalized input; positions are
// byte offsets into a slice. The engine is only read; the run's values
// change through captures and the clearing of local variables between
// LABEL regions.
#pragma once

#include "match/MatchDiag.h"
#include "match/MatchResult.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex {

class CheckEngine;
class DirectiveFeed;
class CheckDirective;
struct CheckOptions;
class MatchRun;
class OutStream;
class SourceBuffers;

// Verifies input (a view into a text registered with sourceBuffers) with
// the engine's directives and options, keeping values in run (made for
// engine, used for one verification). Diagnostics go to run's diagnostic
// stream; records, when given, receive one MatchDiag per reported fact.
// Returns Pass when no directive failed, Fail when one did, and NoVerdict,
// at once, when a search could not be carried out. Writes nothing
// reachable from engine, so runs of one engine may verify at once. With
// feed, the engine is still being read on another thread: directives are
// taken as the feed hands them over, and NoVerdict comes back at once when
// reading fails.
Verdict verifyInput(const CheckEngine &engine, MatchRun &run,
                    const SourceBuffers &sourceBuffers, std::string_view input,
                    MatchDiagList *records,
                    const DirectiveFeed *feed = nullptr);

// Matches one directive in slice: its NOT and DAG patterns first (unless
// labelScanMode), then its pattern COUNT times, then the line rules and the
// NOT patterns left after the last DAG group. Returns the offset of the
// first match, with matchLength set to the length up to the end of the last
// COUNT match, kNoPosition when the directive fails (already reported), or
// kNoVerdict when a search could not be carried out (already reported).
// Values and compiled expressions are run's.
size_t matchDirective(const CheckDirective &directive, MatchRun &run,
                      const SourceBuffers &sourceBuffers,
                      OutStream &diagnostics, std::string_view slice,
                      bool labelScanMode, size_t &matchLength,
                      const CheckOptions &options, MatchDiagList *records);

// Counts line breaks in slice: "\n", "\r", and the pairs "\r\n" and "\n\r"
// as one each. afterFirstBreak receives the offset just past the first
// break (left alone when there is none). The count is 64-bit: a slice of
// more than 2^32 breaks must not wrap to look like one.
uint64_t countLineBreaks(std::string_view slice, size_t &afterFirstBreak);

// For NEXT and EMPTY directives: the skipped slice between the previous
// match and this one must hold exactly one line break. Returns true on a
// violation, after printing the error and its notes.
[[nodiscard]] bool verifyNextLine(const CheckDirective &directive,
                                  const SourceBuffers &sourceBuffers,
                                  OutStream &diagnostics,
                                  std::string_view skipped);

// For SAME directives: the skipped slice must hold no line break. Returns
// true on a violation, after printing the error and its notes.
[[nodiscard]] bool verifySameLine(const CheckDirective &directive,
                                  const SourceBuffers &sourceBuffers,
                                  OutStream &diagnostics,
                                  std::string_view skipped);

} // namespace trovex
