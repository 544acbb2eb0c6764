/*
 * Tests for DAG groups and NOT patterns. They cover how matches of one group may not overlap
 * unless a relaxed option allows it, and where a group ends. They also check which stretch of
 * input each NOT guards: before a group, between groups, or before the next positive directive.
 * The rest covers reports of discarded matches, implicit NOT patterns named on the command line,
 * and the queue of pending NOTs kept by matchDagNotPatterns.
 */
#include "MatchHarness.h"

#include "check/CheckPattern.h"
#include "match/MatchRun.h"
#include "match/NotDagChecks.h"

#include <gtest/gtest.h>

namespace trovex::testing {
namespace {

// Both DAG patterns are "foo", but the second may not reuse the first's match. It searches from
// column 6, just after that match, and fails on a line with one "foo" but passes on a line with
// two.
TEST(NotDagChecksTest, OverlappingDagMatchIsSearchedAgainAfterIt) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK-DAG: foo\nCHECK-DAG: foo\n", "x foo y\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:2:12: error: CHECK-DAG: expected string not found in "
            "input\n"
            "CHECK-DAG: foo\n"
            "           ^\n"
            "input.txt:1:6: note: scanning from here\n"
            "x foo y\n"
            "     ^\n"
            // The blank at the search start is skipped, so the first
            // candidate examined is not at the start.
            "input.txt:1:7: note: possible intended match here\n"
            "x foo y\n"
            "      ^\n");
  MatchHarness twice;
  EXPECT_TRUE(twice.run("CHECK-DAG: foo\nCHECK-DAG: foo\n", "x foo foo\n"));
}

// allowDeprecatedDagOverlap lets "oo" match inside the "foo" already taken by the first DAG
// pattern.
TEST(NotDagChecksTest, RelaxedModeLetsMatchesOverlap) {
  MatchHarness h;
  h.options.allowDeprecatedDagOverlap = true;
  EXPECT_TRUE(h.run("CHECK-DAG: foo\nCHECK-DAG: oo\nCHECK: y\n", "x foo y\n"));
}

TEST(NotDagChecksTest, GroupOrderDoesNotMatterAndEndsAtTheLastMatch) {
  const char *check = "CHECK-DAG: B\nCHECK-DAG: A\nCHECK: x\n";
  MatchHarness after;
  EXPECT_TRUE(after.run(check, "A\nB x\n"));
  // x stands only before B: the positive directive searches after the group.
  MatchHarness before;
  EXPECT_FALSE(before.run(check, "A x\nB\n"));
  EXPECT_NE(before.diagnostics.find("input.txt:2:2: note: scanning from here"),
            std::string::npos)
      << before.diagnostics;
}

// The NOT guards only the text before the group's earliest match. In "one bad two", bad follows
// "one" and passes. In "bad two one", bad at 1:1 comes before "two", so the run fails.
TEST(NotDagChecksTest, NotBeforeAGroupGuardsUpToItsEarliestMatch) {
  const char *check = "CHECK-NOT: bad\nCHECK-DAG: one\nCHECK-DAG: two\n";
  MatchHarness between;
  EXPECT_TRUE(between.run(check, "one bad two\n"));
  MatchHarness first;
  EXPECT_FALSE(first.run(check, "bad two one\n"));
  EXPECT_EQ(first.diagnostics,
            "check.txt:1:12: error: CHECK-NOT: excluded string found in "
            "input\n"
            "CHECK-NOT: bad\n"
            "           ^\n"
            "input.txt:1:1: note: found here\n"
            "bad two one\n"
            "^~~\n");
}

// The NOT between groups guards from the end of the first group to the start of the second. "one
// bad two" therefore gives exactly one error, and a "bad" after "two" is outside every guarded
// range.
TEST(NotDagChecksTest, NotBetweenGroupsGuardsTheGap) {
  const char *check = "CHECK-DAG: one\nCHECK-NOT: bad\nCHECK-DAG: two\n";
  MatchHarness gap;
  EXPECT_FALSE(gap.run(check, "one bad two\n"));
  EXPECT_EQ(countOf(gap.diagnostics, "error: CHECK-NOT: excluded string"),
            1u);
  MatchHarness later;
  EXPECT_TRUE(later.run(check, "one two bad\n"));
}

// The NOT guards from the group's end up to the match of the CHECK that follows. A "bad" before
// "one" or after "three" lies outside that range.
TEST(NotDagChecksTest, NotAfterTheLastGroupGuardsUpToTheDirective) {
  const char *check = "CHECK-DAG: one\nCHECK-NOT: bad\nCHECK: three\n";
  MatchHarness h;
  EXPECT_FALSE(h.run(check, "one bad three\n"));
  MatchHarness ok;
  EXPECT_TRUE(ok.run(check, "bad one three bad\n"));
}

TEST(NotDagChecksTest, EveryMatchingNotIsReported) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NOT: x\nCHECK-NOT: y\nCHECK: b\n"
                     "CHECK-NOT: z\nCHECK: c\n",
                     "a x y b z c\n"));
  // Both NOT patterns before b fail; b's failure ends the region, so z is
  // never looked at.
  EXPECT_EQ(countOf(h.diagnostics, "error:"), 2u);
  EXPECT_EQ(h.recordSummary(), "ExcludedFound 1:3-1:4 @2\n"
                               "ExcludedFound 1:5-1:6 @3\n");
}

// The second "foo" pattern first meets the match at 1:1 already taken by the first one. That match
// is recorded as Discarded, and the search goes on to 1:5.
TEST(NotDagChecksTest, DiscardedMatchesUnderVeryVerbose) {
  const char *check = "CHECK-DAG: foo\nCHECK-DAG: foo\n";
  MatchHarness recorded;
  recorded.options.verbose = recorded.options.veryVerbose = true;
  EXPECT_TRUE(recorded.run(check, "foo foo\n"));
  // The last record is the end-of-file match, shown under veryVerbose.
  EXPECT_EQ(recorded.recordSummary(), "ExpectedFound 1:1-1:4 @1\n"
                                      "Discarded 1:1-1:4 @2\n"
                                      "ExpectedFound 1:5-1:8 @2\n"
                                      "ExpectedFound 2:1-2:1 @2\n");

  MatchHarness printed;
  printed.options.verbose = printed.options.veryVerbose = true;
  EXPECT_TRUE(printed.run(check, "foo foo\n", false));
  EXPECT_NE(printed.diagnostics.find(
                "input.txt:1:1: note: match discarded, overlaps earlier DAG "
                "match here\n"
                "foo foo\n"
                "^~~\n"),
            std::string::npos)
      << printed.diagnostics;
}

// The implicit NOT takes the custom prefix, giving MY-NOT, and is placed in its own "command line"
// buffer. Column 22 is where "warning" starts, after the 21 characters of "-implicit-check-not='".
TEST(NotDagChecksTest, ImplicitPatternsUseTheDirectivePrefixAndOwnBuffer) {
  MatchHarness h;
  h.options.checkPrefixes = {"MY"};
  h.options.implicitCheckNot = {"warning"};
  EXPECT_FALSE(h.run("MY: a\nMY: b\n", "a\nwarning\nb\n"));
  EXPECT_EQ(h.diagnostics,
            "command line:1:22: error: MY-NOT: excluded string found in "
            "input\n"
            "-implicit-check-not='warning'\n"
            "                     ^\n"
            "input.txt:2:1: note: found here\n"
            "warning\n"
            "^~~~~~~\n");
}

// The first directive read is CHECK: z, which holds both NOT patterns. On "abc",
// matchDagNotPatterns returns 0 and searches neither NOT. Instead it queues both in directive
// order, as pointers into the directive's own list.
TEST(NotDagChecksTest, OnlyNotPatternsStayPending) {
  MatchHarness h;
  ASSERT_TRUE(h.read("CHECK-NOT: x\nCHECK-NOT: y\nCHECK: z\n"));
  const CheckDirective &directive = h.engine->directives().at(0);
  std::string_view text = "abc";
  PendingNotList pending;
  MatchRun run(*h.engine);
  EXPECT_EQ(matchDagNotPatterns(directive, run, h.buffers, h.diagnosticStream,
                                text, pending, h.engine->options(), nullptr),
            0u);
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[0], &directive.dagNotPatterns()[0]);
  EXPECT_EQ(pending[1], &directive.dagNotPatterns()[1]);
}

} // namespace
} // namespace trovex::testing
