/*
 * Each test reads a check text and an input through MatchHarness, then compares the printed
 * diagnostics, the record summary, or both, with fixed text. Two switches decide where a report
 * goes: the options' verbosity levels and whether verify is given a record list (keepRecords, true
 * by default). With a list, verbose "found" and "not found" remarks go only into the records and
 * nothing is printed; without one they are printed. Errors are printed either way and, when a list
 * is kept, are also recorded.
 */
#include "MatchHarness.h"

#include <gtest/gtest.h>

namespace trovex::testing {
namespace {

const char *const kNotFoundDiagnostics =
    "check.txt:2:8: error: CHECK: expected string not found in input\n"
    "CHECK: world\n"
    "       ^\n"
    "input.txt:1:6: note: scanning from here\n"
    "hello\n"
    "     ^\n"
    "input.txt:2:7: note: possible intended match here\n"
    "there wrld\n"
    "      ^\n";

TEST(MatchReportTest, NotFoundIsPrintedAndRecorded) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: hello\nCHECK: world\n", "hello\nthere wrld\n"));
  EXPECT_EQ(h.diagnostics, kNotFoundDiagnostics);
  // The search range runs from the search start to the end of the slice.
  EXPECT_EQ(h.recordSummary(), "ExpectedNotFound 1:6-3:1 @2\n"
                               "FuzzyCandidate 2:7-2:7 @2\n");
}

// With keepRecords false, the diagnostics are byte for byte those of the recorded run, and the
// record list stays empty.
TEST(MatchReportTest, NotFoundWithoutRecordList) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: hello\nCHECK: world\n", "hello\nthere wrld\n",
                     /*keepRecords=*/false));
  EXPECT_EQ(h.diagnostics, kNotFoundDiagnostics);
  EXPECT_TRUE(h.records.empty());
}

// [[L:l+]] captures "ll" at columns 3 to 5 of "hello". End columns are exclusive, so the whole
// match "hello" is 1:1-1:6.
TEST(MatchReportTest, VerboseMatchesAreRecordedInsteadOfPrinted) {
  MatchHarness h;
  h.options.verbose = true;
  EXPECT_TRUE(h.run("CHECK: he[[L:l+]]o\n", "hello\n"));
  EXPECT_EQ(h.diagnostics, "");
  EXPECT_EQ(h.recordSummary(), "ExpectedFound 1:1-1:6 @1\n"
                               "ExpectedFound 1:3-1:5 @1 captured var \"L\"\n");
}

TEST(MatchReportTest, VerboseMatchesArePrintedWithoutRecordList) {
  MatchHarness h;
  h.options.verbose = true;
  // The remark's caret is at column 8, where the pattern begins after "CHECK: ". The capture note
  // follows the found note.
  EXPECT_TRUE(h.run("CHECK: he[[L:l+]]o\n", "hello\n", false));
  EXPECT_EQ(h.diagnostics,
            "check.txt:1:8: remark: CHECK: expected string found in input\n"
            "CHECK: he[[L:l+]]o\n"
            "       ^\n"
            "input.txt:1:1: note: found here\n"
            "hello\n"
            "^~~~~\n"
            "input.txt:1:3: note: captured var \"L\"\n"
            "hello\n"
            "  ^~\n");
}

// With neither verbose option set, a passing CHECK and a passing NOT produce no output and no
// records.
TEST(MatchReportTest, DefaultVerbosityShowsNothingForGoodMatches) {
  MatchHarness h;
  EXPECT_TRUE(h.run("CHECK: a\nCHECK-NOT: b\n", "a\n", false));
  EXPECT_EQ(h.diagnostics, "");
  EXPECT_TRUE(h.records.empty());
}

// Verbose alone records only the CHECK match. veryVerbose adds the end-of-file match at 2:1, the
// empty position after the input's last newline. It also adds the NOT's report over 1:2-2:1, the
// text between "a" and that end.
TEST(MatchReportTest, EndOfFileMatchOnlyUnderVeryVerbose) {
  MatchHarness verbose;
  verbose.options.verbose = true;
  EXPECT_TRUE(verbose.run("CHECK: a\nCHECK-NOT: b\n", "a\n"));
  EXPECT_EQ(verbose.recordSummary(), "ExpectedFound 1:1-1:2 @1\n");

  MatchHarness very;
  very.options.verbose = very.options.veryVerbose = true;
  EXPECT_TRUE(very.run("CHECK: a\nCHECK-NOT: b\n", "a\n"));
  // The end-of-file match comes first, then the NOT pattern that guards
  // the text before it.
  EXPECT_EQ(very.recordSummary(), "ExpectedFound 1:1-1:2 @1\n"
                                  "ExpectedFound 2:1-2:1 @2\n"
                                  "ExcludedNotFound 1:2-2:1 @2\n");
  ASSERT_EQ(very.records.size(), 3u);
  // The middle record belongs to the implicit end-of-file directive, not to a directive written in
  // the check text.
  EXPECT_EQ(very.records[1].directiveType.kind, DirectiveKind::EndOfFile);
}

// A NOT that matches is an error at default verbosity. Its capture note is printed and recorded
// with the same span as the found note.
TEST(MatchReportTest, ExcludedFoundIsAlwaysAnError) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NOT: [[V:b+]]\nCHECK: c\n", "a bb c\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:2:12: error: CHECK-NOT: excluded string found in input\n"
            "CHECK-NOT: [[V:b+]]\n"
            "           ^\n"
            "input.txt:1:3: note: found here\n"
            "a bb c\n"
            "  ^~\n"
            "input.txt:1:3: note: captured var \"V\"\n"
            "a bb c\n"
            "  ^~\n");
  EXPECT_EQ(h.recordSummary(), "ExcludedFound 1:3-1:5 @2\n"
                               "ExcludedFound 1:3-1:5 @2 captured var \"V\"\n");
}

// veryVerbose without verbose is enough for this remark. It is printed when no list is kept and
// only recorded when one is. The range 1:2-1:3 runs from the end of "a" to the start of "c".
TEST(MatchReportTest, ExcludedNotFoundUnderVeryVerbose) {
  MatchHarness printed;
  printed.options.veryVerbose = true;
  EXPECT_TRUE(printed.run("CHECK: a\nCHECK-NOT: b\nCHECK: c\n", "a c\n",
                          false));
  EXPECT_EQ(printed.diagnostics,
            "check.txt:2:12: remark: CHECK-NOT: excluded string not found in "
            "input\n"
            "CHECK-NOT: b\n"
            "           ^\n"
            "input.txt:1:2: note: scanning from here\n"
            "a c\n"
            " ^\n");

  MatchHarness recorded;
  recorded.options.veryVerbose = true;
  EXPECT_TRUE(recorded.run("CHECK: a\nCHECK-NOT: b\nCHECK: c\n", "a c\n"));
  EXPECT_EQ(recorded.diagnostics, "");
  EXPECT_EQ(recorded.recordSummary(), "ExcludedNotFound 1:2-1:3 @2\n");
}

// NOPE is undefined, so its error replaces the not-found error, with the caret at column 20 under
// the name. The known variable's value still appears as a note at the scan start, and the near
// match "xyzzq" is still suggested. The record range 1:1-3:1 covers the whole search range.
TEST(MatchReportTest, UndefinedVariableReplacesTheNotFoundMessage) {
  MatchHarness h;
  h.options.globalDefines = {"KNOWN=k"};
  EXPECT_FALSE(h.run("CHECK: [[KNOWN]] [[NOPE]]xyzzy\n", "z\nxyzzq\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:1:20: error: undefined variable: NOPE\n"
            "CHECK: [[KNOWN]] [[NOPE]]xyzzy\n"
            "                   ^~~~\n"
            "input.txt:1:1: note: with \"KNOWN\" equal to \"k\"\n"
            "z\n"
            "^\n"
            "input.txt:2:1: note: possible intended match here\n"
            "xyzzq\n"
            "^\n");
  EXPECT_EQ(h.recordSummary(),
            "InvalidPattern 1:1-3:1 @1\n"
            "InvalidPattern 1:1-3:1 @1 undefined variable: NOPE\n"
            "InvalidPattern 1:1-1:1 @1 with \"KNOWN\" equal to \"k\"\n"
            "FuzzyCandidate 2:1-2:1 @1\n");
}

// An undefined variable in a NOT pattern fails the run with no notes. Its records span the NOT's
// guarded range, 1:2-1:3, between the two CHECK matches.
TEST(MatchReportTest, UndefinedVariableFailsAnExcludedPattern) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NOT: [[NOPE]]\nCHECK: c\n", "a c\n"));
  EXPECT_EQ(h.diagnostics, "check.txt:2:14: error: undefined variable: NOPE\n"
                           "CHECK-NOT: [[NOPE]]\n"
                           "             ^~~~\n");
  EXPECT_EQ(h.recordSummary(), "InvalidPattern 1:2-1:3 @2\n"
                               "InvalidPattern 1:2-1:3 @2 undefined variable: NOPE\n");
}

// The substitution note comes after the scanning note, and the tab in the value is printed as the
// escape \t.
TEST(MatchReportTest, SubstitutionNotesFollowTheScanningNote) {
  MatchHarness h;
  h.options.globalDefines = {"V=x\ty"};
  EXPECT_FALSE(h.run("CHECK: [[V]]\n", "nothing\n", false));
  EXPECT_EQ(h.diagnostics,
            "check.txt:1:8: error: CHECK: expected string not found in input\n"
            "CHECK: [[V]]\n"
            "       ^\n"
            "input.txt:1:1: note: scanning from here\n"
            "nothing\n"
            "^\n"
            "input.txt:1:1: note: with \"V\" equal to \"x\\ty\"\n"
            "nothing\n"
            "^\n");
}

// The 18-digit hex value matches the pattern but cannot be stored in N. The match is therefore
// still reported, as a remark printed even without verbose, and is followed by an error that spans
// only the captured digits, 1:3-1:21.
TEST(MatchReportTest, ErrorAfterMatchIsPrintedAndRecorded) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: v=[[#%X,N:]]\n", "v=FFFFFFFFFFFFFFFFFF\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:1:8: remark: CHECK: expected string found in input\n"
            "CHECK: v=[[#%X,N:]]\n"
            "       ^\n"
            "input.txt:1:1: note: found here\n"
            "v=FFFFFFFFFFFFFFFFFF\n"
            "^~~~~~~~~~~~~~~~~~~~\n"
            "input.txt:1:3: error: unable to represent numeric value\n"
            "v=FFFFFFFFFFFFFFFFFF\n"
            "  ^~~~~~~~~~~~~~~~~~\n");
  EXPECT_EQ(h.recordSummary(),
            "ExpectedFound 1:1-1:21 @1\n"
            "ErrorAfterMatch 1:3-1:21 @1 unable to represent numeric value\n");
}

} // namespace
} // namespace trovex::testing
