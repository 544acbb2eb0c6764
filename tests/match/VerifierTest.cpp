/*
 * Each test runs a check text against an input through MatchHarness and compares the outcome, the
 * exact diagnostics or their error count, and the summary of match records. The tests cover
 * directives matched in order, label regions (a failure inside one region still lets later regions
 * be verified, while a missing label ends the run), variable scope across regions, and the line
 * rules of COUNT, NEXT, EMPTY and SAME. A line-break counter and a search that cannot be carried
 * out, which gives no verdict, are tested too.
 */
#include "MatchHarness.h"

#include "check/VariableTable.h"

#include <gtest/gtest.h>

namespace trovex::testing {
namespace {

TEST(VerifierTest, DirectivesMatchInOrderWithoutLabels) {
  MatchHarness good;
  // "two" matches after "one" on the same line and "three" is on a later line, so order holds;
  // without verbose output a passing run leaves no records.
  EXPECT_TRUE(good.run("CHECK: one\nCHECK: two\nCHECK: three\n",
                       "one two\nthree\n"));
  EXPECT_EQ(good.diagnostics, "");
  EXPECT_EQ(good.records.size(), 0u);

  MatchHarness bad;
  EXPECT_FALSE(bad.run("CHECK: two\nCHECK: one\n", "one two\n"));
  EXPECT_EQ(bad.diagnostics,
            "check.txt:2:8: error: CHECK: expected string not found in input\n"
            "CHECK: one\n"
            "       ^\n"
            "input.txt:1:8: note: scanning from here\n"
            "one two\n"
            "       ^\n");
}

TEST(VerifierTest, FailureInOneRegionStillVerifiesLaterRegions) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK-LABEL: L1\nCHECK: a\n"
                     "CHECK-LABEL: L2\nCHECK: missing2\nCHECK: b\n"
                     "CHECK-LABEL: L3\nCHECK: missing3\n",
                     "L1\na\nL2\nb\nL3\nc\n"));
  EXPECT_EQ(countOf(h.diagnostics, "error:"), 2u);
  EXPECT_NE(h.diagnostics.find("check.txt:4:8: error"), std::string::npos);
  EXPECT_NE(h.diagnostics.find("check.txt:7:8: error"), std::string::npos);
  // The second region's search covers exactly its text, up to L3's end.
  EXPECT_NE(h.recordSummary().find("ExpectedNotFound 3:3-5:3 @4\n"), std::string::npos)
      << h.recordSummary();
}

TEST(VerifierTest, MissingLabelStopsAtOnce) {
  MatchHarness h;
  // NOLABEL occurs nowhere in the input, while "nothere" would also fail in the first region.
  EXPECT_FALSE(h.run("CHECK-LABEL: L1\nCHECK: nothere\n"
                     "CHECK-LABEL: NOLABEL\nCHECK: b\n",
                     "L1\na\nL2\nb\n"));
  // Only the label is reported: the first region was never verified.
  EXPECT_EQ(countOf(h.diagnostics, "error:"), 1u);
  EXPECT_NE(h.diagnostics.find("CHECK-LABEL: expected string not found"),
            std::string::npos);
}

TEST(VerifierTest, DirectivesBeforeTheFirstLabelEndWithIt) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-LABEL: L1\nCHECK: b\n", "L1\na\nb\n"));
  EXPECT_NE(h.diagnostics.find("check.txt:1:8: error"), std::string::npos);
  MatchHarness ok;
  EXPECT_TRUE(ok.run("CHECK: a\nCHECK-LABEL: L1\nCHECK: b\n", "a\nL1\nb\n"));
}

TEST(VerifierTest, VariableScopeClearsLocalsFromTheSecondRegion) {
  // The first region ends with the first label's match: command-line
  // definitions are usable only before it.
  MatchHarness h;
  h.options.enableVarScope = true;
  h.options.globalDefines = {"DEF=d1"};
  // DEF is used before the first label. X is local and $G is global, so after L2 [[$G]] still
  // matches but [[X]] is undefined; column 10 points at the name, just past "[[".
  EXPECT_FALSE(h.run("CHECK: [[DEF]]\nCHECK-LABEL: L1\nCHECK: [[X:x+]] [[$G:g+]]\n"
                     "CHECK-LABEL: L2\nCHECK: [[$G]]\nCHECK: [[X]]\n",
                     "d1\nL1\nxx gg\nL2\ngg xx\n"));
  EXPECT_EQ(countOf(h.diagnostics, "error:"), 1u);
  EXPECT_NE(h.diagnostics.find("check.txt:6:10: error: undefined variable: X"),
            std::string::npos)
      << h.diagnostics;

  MatchHarness keep; // without the option X survives
  keep.options.globalDefines = {"DEF=d1"};
  // The same check text and input pass here.
  EXPECT_TRUE(keep.run("CHECK: [[DEF]]\nCHECK-LABEL: L1\nCHECK: [[X:x+]] [[$G:g+]]\n"
                       "CHECK-LABEL: L2\nCHECK: [[$G]]\nCHECK: [[X]]\n",
                       "d1\nL1\nxx gg\nL2\ngg xx\n"));
}

TEST(VerifierTest, CountReportsTheFailingAttempt) {
  MatchHarness h;
  // Only two "ab" occur, so the third attempt fails and scans from 2:3, the end of the second
  // match; "(3 out of 3)" names that attempt, and column 16 is just past "CHECK-COUNT-3: ".
  EXPECT_FALSE(h.run("CHECK-COUNT-3: ab\n", "ab\nab\nx\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:1:16: error: CHECK-COUNT: expected string not found in "
            "input (3 out of 3)\n"
            "CHECK-COUNT-3: ab\n"
            "               ^\n"
            "input.txt:2:3: note: scanning from here\n"
            "ab\n"
            "  ^\n");
}

TEST(VerifierTest, NextIsMeasuredFromTheLastCountMatch) {
  MatchHarness h;
  // NEXT is measured from the line of the second "ab"; in the second input a blank line lies
  // between them, so the run fails.
  EXPECT_TRUE(h.run("CHECK-COUNT-2: ab\nCHECK-NEXT: cd\n", "ab\nab\ncd\n"));
  MatchHarness bad;
  EXPECT_FALSE(bad.run("CHECK-COUNT-2: ab\nCHECK-NEXT: cd\n",
                       "ab\nab\n\ncd\n"));
}

TEST(VerifierTest, NextOnTheSameLine) {
  MatchHarness h;
  // The notes give the 'next' match at 1:3 and the end of the previous match at 1:2, and the one
  // record is of kind WrongLine.
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NEXT: b\n", "a b\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:2:13: error: CHECK-NEXT: is on the same line as "
            "previous match\n"
            "CHECK-NEXT: b\n"
            "            ^\n"
            "input.txt:1:3: note: 'next' match was here\n"
            "a b\n"
            "  ^\n"
            "input.txt:1:2: note: previous match ended here\n"
            "a b\n"
            " ^\n");
  EXPECT_EQ(h.recordSummary(), "WrongLine 1:3-1:4 @2\n");
}

TEST(VerifierTest, NextTwoLinesDownPointsAtTheSkippedLine) {
  MatchHarness h;
  // A third note points at the first line after the previous match that did not match.
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NEXT: b\n", "a\nskipped\nb\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:2:13: error: CHECK-NEXT: is not on the line after the "
            "previous match\n"
            "CHECK-NEXT: b\n"
            "            ^\n"
            "input.txt:3:1: note: 'next' match was here\n"
            "b\n"
            "^\n"
            "input.txt:1:2: note: previous match ended here\n"
            "a\n"
            " ^\n"
            "input.txt:2:1: note: non-matching line after previous match is "
            "here\n"
            "skipped\n"
            "^\n");
}

TEST(VerifierTest, EmptyFollowsTheNextRule) {
  MatchHarness ok;
  EXPECT_TRUE(ok.run("CHECK: a\nCHECK-EMPTY:\nCHECK-NEXT: b\n", "a\n\nb\n"));
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-EMPTY:\n", "a\nx\n\n"));
  EXPECT_EQ(h.diagnostics.substr(0, h.diagnostics.find('\n')),
            "check.txt:2:13: error: CHECK-EMPTY: is not on the line after the "
            "previous match");
}

TEST(VerifierTest, SameAfterALineBreak) {
  MatchHarness ok;
  EXPECT_TRUE(ok.run("CHECK: a\nCHECK-SAME: b\n", "a b\n"));
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-SAME: b\n", "a\nb\n"));
  EXPECT_EQ(h.diagnostics,
            "check.txt:2:13: error: CHECK-SAME: is not on the same line as the "
            "previous match\n"
            "CHECK-SAME: b\n"
            "            ^\n"
            "input.txt:2:1: note: 'next' match was here\n"
            "b\n"
            "^\n"
            "input.txt:1:2: note: previous match ended here\n"
            "a\n"
            " ^\n");
}

TEST(VerifierTest, VerboseLineViolationReMarksTheMatchRecords) {
  MatchHarness h;
  h.options.verbose = true;
  // With verbose output found matches are recorded too, so "a" has an ExpectedFound record.
  EXPECT_FALSE(h.run("CHECK: a\nCHECK-NEXT: [[V:b]]\n", "a b\n"));
  // The match record and its capture record become WrongLine; no extra one.
  EXPECT_EQ(h.recordSummary(), "ExpectedFound 1:1-1:2 @1\n"
                               "WrongLine 1:3-1:4 @2\n"
                               "WrongLine 1:3-1:4 @2 captured var \"V\"\n");
  EXPECT_EQ(countOf(h.diagnostics, "error:"), 1u);
}

TEST(VerifierTest, VerboseRecordsEveryLabelTwice) {
  MatchHarness h;
  h.options.verbose = true;
  // The label's match gives two identical records, followed by one for "a".
  EXPECT_TRUE(h.run("CHECK-LABEL: L1\nCHECK: a\n", "L1\na\n"));
  EXPECT_EQ(h.recordSummary(), "ExpectedFound 1:1-1:3 @1\n"
                               "ExpectedFound 1:1-1:3 @1\n"
                               "ExpectedFound 2:1-2:2 @2\n");
  EXPECT_EQ(h.diagnostics, "");
}

// Each "\n", "\r", "\r\n" and "\n\r" counts as one break, and afterFirst is set to the offset just
// past the first break; with no break it keeps its value, 99. For example, "\n\r\n" gives one
// break for "\n\r" and one for the last "\n", with afterFirst 2.
TEST(VerifierTest, CountsLineBreaks) {
  struct Case {
    std::string_view text;
    unsigned breaks;
    size_t afterFirst;
  };
  const Case cases[] = {
      {"", 0, 99},        {"abc", 0, 99},       {"a\nb", 1, 2},
      {"\n\n", 2, 1},     {"\r\n", 1, 2},       {"\n\r", 1, 2},
      {"x\r\r", 2, 2},    {"\n\r\n", 2, 2},     {"a\rb\nc", 2, 2},
  };
  for (const Case &c : cases) {
    size_t afterFirst = 99;
    EXPECT_EQ(countLineBreaks(c.text, afterFirst), c.breaks) << c.text;
    EXPECT_EQ(afterFirst, c.afterFirst) << c.text;
  }
}

// A search that cannot be carried out (here a substituted value takes the
// expression past the size limit) is neither a pass nor a failure: the run
// stops at once, with the located error only, even where a later region
// would fail.
TEST(VerifierTest, SearchThatCannotBeCarriedOutStopsWithoutVerdict) {
  // X captures the whole run of a's on the x= line, and substituting it into the y= pattern makes
  // the expression too big.
  const std::string value(4100000, 'a');
  const std::string input =
      "x=" + value + "\ny=" + value + "\nend\nLABEL two\n";
  // Each kind of directive is run end to end in the hostile group.
  for (const char *directive : {"CHECK-NOT"}) {
    MatchHarness h;
    ASSERT_TRUE(h.read(std::string("CHECK: x=[[X:a*]]\n") + directive +
                       ": {{y=}}[[X]]\nCHECK: end\n"
                       "CHECK-LABEL: two\nCHECK: missing\n"))
        << h.diagnostics;
    unsigned id = h.buffers.addBuffer(copyText(input, "input.txt"));
    MatchRun run(*h.engine);
    // verifyInput is called directly so that the result can be compared with NoVerdict, not only
    // read as pass or fail.
    EXPECT_EQ(verifyInput(*h.engine, run, h.buffers,
                          h.buffers.bufferAt(id).text(), &h.records),
              Verdict::NoVerdict)
        << directive;
    // The error column is where the pattern starts: 12 just past "CHECK-NOT: ", and 8 for a
    // directive with a hyphen-free five-letter prefix such as "CHECK: ".
    const std::string column = directive[5] == '-' ? "12" : "8";
    EXPECT_EQ(h.diagnostics.substr(0, h.diagnostics.find('\n') + 1),
              "check.txt:2:" + column +
                  ": error: invalid regex once variables are substituted: "
                  "Regular expression too big\n")
        << directive;
    EXPECT_EQ(countOf(h.diagnostics, "error:"), 1u) << directive;
  }
}

} // namespace
} // namespace trovex::testing
