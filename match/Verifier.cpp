// Check evaluation: the input is cut into regions at LABEL matches (a scan
// pass finds each label first), then every directive of a region is matched
// from where the previous one ended. A failing directive abandons the rest
// of its region only; a missing LABEL ends verification at once.
#include "match/Verifier.h"

#include "check/DirectiveFeed.h"

#include "check/CheckEngine.h"
#include "match/Diagnostics.h"
#include "match/MatchReport.h"
#include "match/MatchRun.h"
#include "match/NotDagChecks.h"
#include "match/PatternMatcher.h"

#include <algorithm>
#include <string>

namespace trovex {

namespace {

// Records a match on the wrong line: under verbose the records just made
// for the match are re-marked, otherwise one WrongLine record is added.
void recordWrongLine(const CheckDirective &directive,
                     const SourceBuffers &sourceBuffers,
                     std::string_view slice, size_t firstPosition,
                     size_t matchLength, const CheckOptions &options,
                     MatchDiagList *records) {
  if (!records)
    return;
  if (options.verbose) {
    remarkTrailingRecords(*records, MatchKind::WrongLine);
    return;
  }
  addRecord(MatchKind::WrongLine, sourceBuffers, directive.location(),
            directive.pattern.type(), slice, firstPosition, matchLength,
            records);
}

// The notes shared by the line-rule violations.
void noteMatchPlaces(const SourceBuffers &sourceBuffers,
                     OutStream &diagnostics, std::string_view skipped) {
  emitDiagnostic(sourceBuffers, diagnostics, skipped.data() + skipped.size(),
                 DiagSeverity::Note, "'next' match was here");
  emitDiagnostic(sourceBuffers, diagnostics, skipped.data(),
                 DiagSeverity::Note, "previous match ended here");
}

} // namespace

// Each break is "\n" or "\r", and a following byte of the other kind joins it. For "a\r\nb\n", the
// "\r" at 1 and the "\n" at 2 form one break, so afterFirstBreak is 3; the "\n" at 4 is a second
// break and the count is 2. "\n\n" counts as two breaks because a pair must mix both bytes.
uint64_t countLineBreaks(std::string_view slice, size_t &afterFirstBreak) {
  uint64_t count = 0;
  size_t at = 0;
  while (true) {
    at = slice.find_first_of("\n\r", at);
    if (at == std::string_view::npos)
      return count;
    const char other = slice[at] == '\n' ? '\r' : '\n';
    // The size test keeps slice[at + 1] inside the slice when the break is the last byte.
    if (slice.size() - at >= 2 && slice[at + 1] == other)
      at += 2;
    else
      at += 1;
    if (count == 0)
      afterFirstBreak = at;
    ++count;
  }
}

bool verifyNextLine(const CheckDirective &directive,
                    const SourceBuffers &sourceBuffers,
                    OutStream &diagnostics, std::string_view skipped) {
  const DirectiveKind kind = directive.pattern.type().kind;
  if (kind != DirectiveKind::Next && kind != DirectiveKind::Empty)
    return false;
  const std::string name = std::string(directive.prefix()) +
                           (kind == DirectiveKind::Next ? "-NEXT" : "-EMPTY");
  size_t afterFirstBreak = 0;
  const uint64_t breaks = countLineBreaks(skipped, afterFirstBreak);
  // Exactly one break puts this match on the line after the previous one. Zero breaks means the
  // same line, and more than one means lines were skipped.
  if (breaks == 1)
    return false;
  emitDiagnostic(
      sourceBuffers, diagnostics, directive.location(), DiagSeverity::Error,
      name + (breaks == 0 ? ": is on the same line as previous match"
                          : ": is not on the line after the previous match"));
  noteMatchPlaces(sourceBuffers, diagnostics, skipped);
  // afterFirstBreak was set because breaks > 1, so it points at the first skipped line.
  if (breaks > 1)
    emitDiagnostic(sourceBuffers, diagnostics,
                   skipped.data() + afterFirstBreak, DiagSeverity::Note,
                   "non-matching line after previous match is here");
  return true;
}

bool verifySameLine(const CheckDirective &directive,
                    const SourceBuffers &sourceBuffers,
                    OutStream &diagnostics, std::string_view skipped) {
  if (directive.pattern.type().kind != DirectiveKind::Same)
    return false;
  size_t afterFirstBreak = 0;
  if (countLineBreaks(skipped, afterFirstBreak) == 0)
    return false;
  emitDiagnostic(sourceBuffers, diagnostics, directive.location(),
                 DiagSeverity::Error,
                 std::string(directive.prefix()) +
                     "-SAME: is not on the same line as the previous match");
  noteMatchPlaces(sourceBuffers, diagnostics, skipped);
  return true;
}

size_t matchDirective(const CheckDirective &directive, MatchRun &run,
                      const SourceBuffers &sourceBuffers,
                      OutStream &diagnostics, std::string_view slice,
                      bool labelScanMode, size_t &matchLength,
                      const CheckOptions &options, MatchDiagList *records) {
  const CheckPattern &pattern = directive.pattern;
  // dagEnd is where the NOT and DAG matching left the slice. In label scan mode it stays 0, so the
  // search covers the whole slice.
  size_t dagEnd = 0;
  PendingNotList pendingNots;
  if (!labelScanMode) {
    dagEnd = matchDagNotPatterns(directive, run, sourceBuffers, diagnostics,
                                 slice, pendingNots, options, records);
    if (dagEnd == kNoPosition || dagEnd == kNoVerdict)
      return dagEnd;
  }

  size_t matchEnd = dagEnd;
  size_t firstPosition = dagEnd;
  // A count below 1 still makes one attempt.
  const int count = std::max(pattern.type().count, 1);
  for (int attempt = 1; attempt <= count; ++attempt) {
    std::string_view searched = sliceFrom(slice, matchEnd);
    MatchResult result = matchPattern(pattern, searched, sourceBuffers, run);
    if (reportNoVerdict(result, diagnostics))
      return kNoVerdict;
    const std::optional<MatchRange> match = result.match;
    // A clean match of a run that is not verbose reports nothing.
    const bool quiet = match && !result.error.isError() && !options.verbose;
    // A quiet match skips reporting. Otherwise a report that consumeReported takes as failing ends
    // the directive with kNoPosition.
    if (!quiet &&
        consumeReported(reportResult(
            /*expected=*/true, sourceBuffers, diagnostics, directive.prefix(),
            directive.location(), pattern, run.values(), attempt, searched,
            std::move(result), options, records)))
      return kNoPosition;
    // Offsets are relative to searched. On the first attempt matchEnd still equals dagEnd, so
    // dagEnd + offset is the position in slice.
    if (attempt == 1)
      firstPosition = dagEnd + match->offset;
    // For example, with dagEnd 10, a first match at offset 3 of length 4 gives firstPosition 13
    // and matchEnd 17. A second match at offset 2 of length 5 gives matchEnd 24, so matchLength is
    // 11.
    matchEnd += match->offset + match->length;
  }
  matchLength = matchEnd - firstPosition;
  // The label scan only needs the place. Line rules and NOT patterns are left to the region pass.
  if (labelScanMode)
    return firstPosition;

  // skipped runs from where the NOT and DAG matching ended up to the first match. The line rules
  // and the trailing NOT patterns judge only these bytes.
  std::string_view skipped =
      sliceFrom(slice, dagEnd)
          .substr(0, firstPosition - std::min(dagEnd, firstPosition));
  // Each rule answers false for any kind it does not handle, so at most one of them reports.
  if (verifyNextLine(directive, sourceBuffers, diagnostics, skipped) ||
      verifySameLine(directive, sourceBuffers, diagnostics, skipped)) {
    recordWrongLine(directive, sourceBuffers, slice, firstPosition,
                    matchLength, options, records);
    return kNoPosition;
  }
  if (!pendingNots.empty()) {
    const Verdict nots =
        verifyNotPatterns(directive, run, sourceBuffers, diagnostics, skipped,
                          pendingNots, options, records);
    if (nots != Verdict::Pass)
      return nots == Verdict::Fail ? kNoPosition : kNoVerdict;
  }
  return firstPosition;
}

Verdict verifyInput(const CheckEngine &engine, MatchRun &run,
                    const SourceBuffers &sourceBuffers, std::string_view input,
                    MatchDiagList *records, const DirectiveFeed *feed) {
  const DirectiveList &directives = engine.directives();
  const CheckOptions &options = engine.options();
  OutStream &diagnostics = run.diagnosticStream();
  // How many directives may be looked at once index ones have been: all of
  // them, or as many as the feed has handed over (more than index unless
  // reading has ended).
  auto available = [&](size_t index) {
    // Without a feed, every directive is already available.
    return feed ? feed->waitBeyond(index) : directives.size();
  };
  size_t n = available(0);
  size_t scanIndex = 0;
  size_t matchIndex = 0;
  std::string_view rest = input;
  bool failed = false;

  while (true) {
    // Advances scanIndex to the next LABEL directive, asking the feed for more directives whenever
    // the ones handed over run out.
    while (true) {
      if (scanIndex == n)
        n = available(scanIndex);
      if (n == DirectiveFeed::kCancelled)
        return Verdict::NoVerdict;
      if (scanIndex == n ||
          directives[scanIndex].pattern.type().kind == DirectiveKind::Label)
        break;
      ++scanIndex;
    }
    std::string_view region;
    // With no LABEL left, the region is all remaining input.
    if (scanIndex == n) {
      region = rest;
    } else {
      size_t matchLength = 0;
      size_t position = matchDirective(
          directives[scanIndex], run, sourceBuffers, diagnostics, rest,
          /*labelScanMode=*/true, matchLength, options, records);
      if (position == kNoPosition)
        return Verdict::Fail;
      if (position == kNoVerdict)
        return Verdict::NoVerdict;
      // The region ends just after the label's match, so the label's own directive matches again
      // at the region's end in the pass below. The next region starts after it.
      const size_t cut = std::min(position + matchLength, rest.size());
      region = rest.substr(0, cut);
      rest = rest.substr(cut);
      ++scanIndex;
    }

    // Local variables are cleared at the start of every region except the first.
    if (matchIndex != 0 && options.enableVarScope)
      run.values().clearLocalVariables();

    while (matchIndex < scanIndex) {
      size_t matchLength = 0;
      size_t position = matchDirective(
          directives[matchIndex], run, sourceBuffers, diagnostics, region,
          /*labelScanMode=*/false, matchLength, options, records);
      if (position == kNoVerdict)
        return Verdict::NoVerdict;
      // A failure abandons the rest of this region only. matchIndex jumps past the region's
      // directives, and the next region is still verified.
      if (position == kNoPosition) {
        failed = true;
        matchIndex = scanIndex;
        break;
      }
      // The next directive searches from the end of this directive's last COUNT match.
      region = sliceFrom(region, position + matchLength);
      ++matchIndex;
    }

    // Verification ends only once the feed, if any, has nothing beyond scanIndex. Otherwise the
    // outer loop scans for the next label.
    if (scanIndex == n)
      n = available(scanIndex);
    if (n == DirectiveFeed::kCancelled)
      return Verdict::NoVerdict;
    if (scanIndex == n)
      return failed ? Verdict::Fail : Verdict::Pass;
  }
}

} // namespace trovex
