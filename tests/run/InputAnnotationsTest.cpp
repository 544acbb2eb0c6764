// Labels, marker styles and fragments built from hand-made match records.
#include "run/InputAnnotations.h"

#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace trovex {
namespace {

// A registry holding a 20-line check file (buffer 1) and two implicit
// pattern buffers (2 and 3).
class InputAnnotationsTest : public ::testing::Test {
protected:
  // The check file holds "line1" to "line20", each followed by a line feed.
  InputAnnotationsTest() {
    std::string check;
    for (int i = 1; i <= 20; ++i)
      check += "line" + std::to_string(i) + "\n";
    checkId = buffers.addBuffer(copyText(check, "t.check"));
    implicit.first = buffers.addBuffer(copyText("foo", "command line"));
    buffers.addBuffer(copyText("bar", "command line"));
    // The range is half-open: end is first + 2, so it covers the "foo" and "bar" buffers but not
    // the check file.
    implicit.end = implicit.first + 2;
  }

  // The start of a check-file line.
  SourcePos checkLine(unsigned line) const {
    // Steps over line - 1 line feeds from the buffer start, so line must lie in 1 to 21, since
    // each step needs a line feed ahead of it.
    const char *p = buffers.bufferAt(checkId).start();
    for (unsigned l = 1; l < line; ++l)
      p = strchr(p, '\n') + 1;
    return p;
  }

  // Columns are 1-based and the end column is exclusive, as the expectations read it. The default
  // count of 1 makes a Plain directive read as "check" rather than "count".
  static MatchDiag record(DirectiveKind kind, SourcePos location,
                          MatchKind matchKind, uint64_t startLine,
                          uint64_t startColumn, uint64_t endLine,
                          uint64_t endColumn, std::string note = {},
                          int32_t count = 1) {
    MatchDiag d;
    d.directiveType.kind = kind;
    d.directiveType.count = count;
    d.patternLocation = location;
    d.kind = matchKind;
    d.startLine = startLine;
    d.startColumn = startColumn;
    d.endLine = endLine;
    d.endColumn = endColumn;
    d.note = std::move(note);
    return d;
  }

  // One line per annotation: record, label, first-fragment flag, line,
  // columns, symbol, colour number, error flag, good flag and note.
  std::string build(const MatchDiagList &records) {
    std::vector<DumpAnnotation> annotations;
    // Set to a nonzero value first so that the empty-record test shows buildAnnotations sets the
    // width rather than only raising it.
    labelWidth = 99;
    buildAnnotations(buffers, checkId, implicit, records, annotations,
                     labelWidth);
    std::string out;
    for (const DumpAnnotation &a : annotations) {
      // '$' stands for kToEndOfLine. E and G flag countsAsError and isGoodMatch. The colour prints
      // as its integer value, e.g. Green as c2, Red as c1, Magenta as c5 and Cyan as c6 in these
      // expectations.
      out += std::to_string(a.recordIndex) + " " + a.label + " " +
             (a.firstFragment ? "F" : "-") + " L" + std::to_string(a.line) +
             " " + std::to_string(a.startColumn) + "-" +
             (a.endColumn == kToEndOfLine ? std::string("$")
                                          : std::to_string(a.endColumn)) +
             " '" + a.marker.symbol + "' c" +
             std::to_string(int(a.marker.color)) +
             (a.marker.countsAsError ? " E" : " -") +
             (a.isGoodMatch ? "G" : "-") + " " + a.marker.note + "\n";
    }
    return out;
  }

  SourceBuffers buffers;
  unsigned checkId = 0;
  ImplicitBufferRange implicit;
  unsigned labelWidth = 0;
};

// '^' marks a found expected match, '!' a bad match, 'X' a search range with no match and '?' a
// fuzzy candidate. Only ExpectedFound, Discarded and ExcludedNotFound do not count as errors; the
// fuzzy candidate does.
TEST_F(InputAnnotationsTest, MarkerTableCoversEveryKind) {
  struct Row {
    MatchKind kind;
    char symbol;
    TermColor color;
    const char *note;
    bool error;
  } rows[] = {
      {MatchKind::ExpectedFound, '^', TermColor::Green, "", false},
      {MatchKind::ExcludedFound, '!', TermColor::Red,
       "error: no match expected", true},
      {MatchKind::WrongLine, '!', TermColor::Red, "error: match on wrong line",
       true},
      {MatchKind::Discarded, '!', TermColor::Cyan,
       "discard: overlaps earlier match", false},
      {MatchKind::ErrorAfterMatch, '!', TermColor::Red,
       "error: unknown error after match", true},
      {MatchKind::ExcludedNotFound, 'X', TermColor::Green, "", false},
      {MatchKind::ExpectedNotFound, 'X', TermColor::Red,
       "error: no match found", true},
      {MatchKind::InvalidPattern, 'X', TermColor::Red,
       "error: match failed for invalid pattern", true},
      {MatchKind::FuzzyCandidate, '?', TermColor::Magenta,
       "possible intended match", true},
  };
  for (const Row &row : rows) {
    AnnotationMarker m = markerFor(row.kind);
    // Streaming the kind tells which row failed.
    EXPECT_EQ(m.symbol, row.symbol) << int(row.kind);
    EXPECT_EQ(m.color, row.color) << int(row.kind);
    EXPECT_EQ(m.note, row.note) << int(row.kind);
    EXPECT_EQ(m.countsAsError, row.error) << int(row.kind);
  }
}

// Plain reads as "check" for count 1 and as "count" for count 2. The two Bad kinds keep hyphenated
// words.
TEST_F(InputAnnotationsTest, AbbreviationsByKindAndCount) {
  struct Row {
    DirectiveKind kind;
    int32_t count;
    const char *word;
  } rows[] = {
      {DirectiveKind::Plain, 1, "check"},  {DirectiveKind::Plain, 2, "count"},
      {DirectiveKind::Next, 1, "next"},    {DirectiveKind::Same, 1, "same"},
      {DirectiveKind::Not, 1, "not"},      {DirectiveKind::Dag, 1, "dag"},
      {DirectiveKind::Label, 1, "label"},  {DirectiveKind::Empty, 1, "empty"},
      {DirectiveKind::Comment, 1, "com"},  {DirectiveKind::EndOfFile, 1, "eof"},
      {DirectiveKind::BadNot, 1, "bad-not"},
      {DirectiveKind::BadCount, 1, "bad-count"},
  };
  for (const Row &row : rows) {
    DirectiveType type;
    type.kind = row.kind;
    type.count = row.count;
    EXPECT_EQ(kindAbbreviation(type), row.word);
  }
}

TEST_F(InputAnnotationsTest, NoRecordsGiveNoAnnotationsAndWidthZero) {
  EXPECT_EQ(build({}), "");
  EXPECT_EQ(labelWidth, 0u);
}

TEST_F(InputAnnotationsTest, LabelsCountRecordsPerLocation) {
  MatchDiagList records = {
      record(DirectiveKind::Plain, checkLine(12), MatchKind::ExpectedFound, 1,
             1, 1, 4),
      record(DirectiveKind::Plain, checkLine(14), MatchKind::ExpectedFound, 2,
             1, 2, 3, {}, 2),
      record(DirectiveKind::Plain, checkLine(14), MatchKind::ExpectedFound, 3,
             2, 3, 3, {}, 2),
      record(DirectiveKind::Dag, checkLine(15) + 2, MatchKind::Discarded, 3, 1,
             3, 2),
  };
  EXPECT_EQ(build(records), "0 check:12 F L1 1-4 '^' c2 -G \n"
                            "1 count:14'0 F L2 1-3 '^' c2 -G \n"
                            "2 count:14'1 F L3 2-3 '^' c2 -G \n"
                            "3 dag:15 F L3 1-2 '!' c6 -- "
                            "discard: overlaps earlier match\n");
  // The widest label, "count:14'0", has 10 characters.
  EXPECT_EQ(labelWidth, 10u);
}

TEST_F(InputAnnotationsTest, NotFoundWithFuzzyCandidate) {
  MatchDiagList records = {
      record(DirectiveKind::Plain, checkLine(5), MatchKind::ExpectedNotFound,
             2, 4, 2, 9),
      record(DirectiveKind::Plain, checkLine(5), MatchKind::FuzzyCandidate, 2,
             6, 2, 6),
  };
  // An empty range still marks one column.
  EXPECT_EQ(build(records),
            "0 check:5'0 F L2 4-9 'X' c1 E- error: no match found\n"
            "1 check:5'1 F L2 6-7 '?' c5 E- possible intended match\n");
}

// An empty range carrying a note marks one column with a blank symbol instead of '^', so only the
// note shows. The third record's non-empty range keeps '^' along with its note.
TEST_F(InputAnnotationsTest, NotesWithEmptyRangesHaveNoSymbol) {
  MatchDiagList records = {
      record(DirectiveKind::Plain, checkLine(3), MatchKind::ExpectedFound, 1,
             1, 1, 6),
      record(DirectiveKind::Plain, checkLine(3), MatchKind::ExpectedFound, 1,
             1, 1, 1, "with \"X\" equal to \"1\""),
      record(DirectiveKind::Plain, checkLine(3), MatchKind::ExpectedFound, 1,
             2, 1, 4, "captured var \"Y\""),
  };
  EXPECT_EQ(build(records),
            "0 check:3'0 F L1 1-6 '^' c2 -G \n"
            "1 check:3'1 F L1 1-2 ' ' c2 -G with \"X\" equal to \"1\"\n"
            "2 check:3'2 F L1 2-4 '^' c2 -G captured var \"Y\"\n");
}

// The second implicit buffer labels as imp2: the index counts within the implicit range, starting
// at one. "not:imp2" makes the width 8.
TEST_F(InputAnnotationsTest, ImplicitPatternsAreNumberedFromOne) {
  SourcePos second = buffers.bufferAt(implicit.first + 1).start();
  MatchDiagList records = {
      record(DirectiveKind::Not, second, MatchKind::ExcludedFound, 7, 3, 7, 6),
  };
  EXPECT_EQ(build(records),
            "0 not:imp2 F L7 3-6 '!' c1 E- error: no match expected\n");
  EXPECT_EQ(labelWidth, 8u);
}

// For ErrorAfterMatch, the record's own note replaces the table note and is prefixed with "error:
// ".
TEST_F(InputAnnotationsTest, ErrorAfterMatchNoteGetsErrorPrefix) {
  MatchDiagList records = {
      record(DirectiveKind::Plain, checkLine(2), MatchKind::ErrorAfterMatch, 1,
             3, 1, 5, "unable to represent numeric value"),
  };
  EXPECT_EQ(build(records), "0 check:2 F L1 3-5 '!' c1 E- "
                            "error: unable to represent numeric value\n");
}

// A range over several lines gives one annotation per line. Only the first keeps the kind's
// symbol, its note and the F flag; the rest use '~'. Every fragment but the last runs to the end
// of its line.
TEST_F(InputAnnotationsTest, MultiLineRangesSplitIntoFragments) {
  MatchDiagList records = {
      // Ends at column 1 of line 7: nothing is marked on line 7.
      record(DirectiveKind::Next, checkLine(9), MatchKind::ExpectedNotFound, 4,
             3, 7, 1),
      // Ends inside line 3: the last fragment stops at its end column.
      record(DirectiveKind::Plain, checkLine(10), MatchKind::ExpectedFound, 2,
             5, 3, 4),
  };
  EXPECT_EQ(build(records),
            "0 next:9 F L4 3-$ 'X' c1 E- error: no match found\n"
            "0 next:9 - L5 1-$ '~' c1 E- \n"
            "0 next:9 - L6 1-$ '~' c1 E- \n"
            "1 check:10 F L2 5-$ '^' c2 -G \n"
            "1 check:10 - L3 1-4 '~' c2 -G \n");
}

// Records of an input over 4 GiB: lines and columns past 2^32 reach the
// annotations whole, and a range across line 2^32 gives one fragment per
// line (a 32-bit line counter wrapped there and never ended).
TEST_F(InputAnnotationsTest, PositionsBeyond32Bits) {
  // 2^32, so that lines and columns fall on both sides of the 32-bit limit.
  const uint64_t g4 = uint64_t(1) << 32;
  MatchDiagList records = {
      record(DirectiveKind::Not, checkLine(1), MatchKind::ExcludedFound, 1,
             2200000001, 1, 2200000004),
      record(DirectiveKind::Plain, checkLine(2), MatchKind::ExpectedNotFound,
             g4 - 2, g4 + 9, g4 + 1, 3),
  };
  EXPECT_EQ(build(records),
            "0 not:1 F L1 2200000001-2200000004 '!' c1 E- "
            "error: no match expected\n"
            "1 check:2 F L4294967294 4294967305-$ 'X' c1 E- "
            "error: no match found\n"
            "1 check:2 - L4294967295 1-$ '~' c1 E- \n"
            "1 check:2 - L4294967296 1-$ '~' c1 E- \n"
            "1 check:2 - L4294967297 1-3 '~' c1 E- \n");
}

} // namespace
} // namespace trovex
