// DAG groups: each pattern of a group is searched from the group start and
// placed where it overlaps no earlier match of the group (searching again
// after an overlapped range); NOT patterns written before a group guard the
// text up to the group's earliest match.
#include "match/NotDagChecks.h"

#include "check/CheckDirective.h"
#include "check/CheckOptions.h"
#include "match/Diagnostics.h"
#include "match/MatchReport.h"
#include "match/MatchRun.h"
#include "match/PatternMatcher.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace trovex {

namespace {

// An accepted DAG match, as offsets into the search slice (end exclusive).
struct OffsetRange {
  size_t start = 0;
  size_t end = 0;
};

} // namespace

Verdict verifyNotPatterns(const CheckDirective &directive, MatchRun &run,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, std::string_view slice,
                          const PendingNotList &pendingNots,
                          const CheckOptions &options, MatchDiagList *records) {
  bool anyFound = false;
  for (const CheckPattern *pattern : pendingNots) {
    MatchResult result = matchPattern(*pattern, slice, sourceBuffers, run);
    if (reportNoVerdict(result, diagnostics))
      return Verdict::NoVerdict;
    if (consumeReported(reportResult(
            /*expected=*/false, sourceBuffers, diagnostics, directive.prefix(),
            pattern->location(), *pattern, run.values(), 1, slice,
            std::move(result), options, records)))
      anyFound = true;
  }
  return anyFound ? Verdict::Fail : Verdict::Pass;
}

size_t matchDagNotPatterns(const CheckDirective &directive, MatchRun &run,
                           const SourceBuffers &sourceBuffers,
                           OutStream &diagnostics, std::string_view slice,
                           PendingNotList &pendingNots,
                           const CheckOptions &options,
                           MatchDiagList *records) {
  const PatternList patterns = directive.dagNotPatterns();
  if (patterns.empty())
    return 0;

  size_t groupStart = 0;
  // Sorted by start, pairwise disjoint; a group's few fit without a heap
  // block.
  SmallArray<OffsetRange, 16> ranges;
  for (size_t index = 0; index < patterns.size(); ++index) {
    const CheckPattern &pattern = patterns[index];
    if (pattern.type().kind == DirectiveKind::Not) {
      pendingNots.push_back(&pattern);
      continue;
    }
    if (pattern.type().kind != DirectiveKind::Dag)
      continue;

    size_t searchPosition = groupStart;
    size_t cursor = 0;
    OffsetRange placed;
    while (true) {
      std::string_view searched = sliceFrom(slice, searchPosition);
      MatchResult result = matchPattern(pattern, searched, sourceBuffers, run);
      if (reportNoVerdict(result, diagnostics))
        return kNoVerdict;
      const std::optional<MatchRange> match = result.match;
      if (!match || result.error || options.veryVerbose) {
        if (consumeReported(reportResult(
                /*expected=*/true, sourceBuffers, diagnostics,
                directive.prefix(), pattern.location(), pattern, run.values(),
                1, searched, std::move(result), options, records)))
          return kNoPosition;
      }
      const size_t base = std::min(searchPosition, slice.size());
      OffsetRange candidate{base + match->offset,
                            base + match->offset + match->length};

      if (options.allowDeprecatedDagOverlap) {
        if (ranges.empty()) {
          ranges.push_back(candidate);
        } else {
          ranges[0].start = std::min(ranges[0].start, candidate.start);
          ranges[0].end = std::max(ranges[0].end, candidate.end);
        }
        placed = candidate;
        break;
      }

      while (cursor < ranges.size() && ranges[cursor].end <= candidate.start)
        ++cursor;
      if (cursor == ranges.size() || ranges[cursor].start >= candidate.end) {
        // Inserted at cursor: appended, then turned into place.
        ranges.push_back(candidate);
        std::rotate(ranges.begin() + std::ptrdiff_t(cursor), ranges.end() - 1,
                    ranges.end());
        placed = candidate;
        break;
      }

      // The candidate overlaps an earlier match of the group: search again
      // after that match.
      const OffsetRange &earlier = ranges[cursor];
      if (options.veryVerbose) {
        if (records) {
          remarkTrailingRecords(*records, MatchKind::Discarded);
        } else {
          SourcePos start = slice.data() + earlier.start;
          emitDiagnostic(sourceBuffers, diagnostics, start, DiagSeverity::Note,
                         "match discarded, overlaps earlier DAG match here",
                         {SourceSpan{start, slice.data() + earlier.end}});
        }
      }
      searchPosition = earlier.end;
      ++cursor;
    }

    // The placed match is reported when verbose (and not very verbose,
    // which reported each attempt); a run that is not verbose reports no
    // clean match.
    if (options.verbose && !options.veryVerbose) {
      MatchResult placedResult;
      placedResult.match =
          MatchRange{placed.start, placed.end - placed.start};
      consumeReported(reportFound(/*expected=*/true, sourceBuffers, diagnostics,
                                  directive.prefix(), pattern.location(),
                                  pattern, run.values(), 1, slice,
                                  std::move(placedResult), options, records));
    }

    const bool endsGroup =
        index + 1 == patterns.size() ||
        patterns[index + 1].type().kind == DirectiveKind::Not;
    if (!endsGroup)
      continue;
    if (!pendingNots.empty()) {
      std::string_view guarded =
          sliceFrom(slice, groupStart)
              .substr(0, ranges.front().start -
                             std::min(groupStart, ranges.front().start));
      const Verdict nots =
          verifyNotPatterns(directive, run, sourceBuffers, diagnostics, guarded,
                            pendingNots, options, records);
      if (nots != Verdict::Pass)
        return nots == Verdict::Fail ? kNoPosition : kNoVerdict;
      pendingNots.clear();
    }
    groupStart = ranges.back().end;
    ranges.clear();
  }
  return groupStart;
}

} // namespace trovex
