// The annotated input dump and the dump explanation, compared as whole texts.
#include "run/InputDump.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

// Builds an annotation the way buildAnnotations does in its tests: a fragment after the first gets
// '~' and no note. Only ExpectedFound is a good match.
DumpAnnotation annotation(uint32_t record, std::string label, uint64_t line,
                          uint64_t start, uint64_t end, MatchKind kind,
                          bool first = true) {
  DumpAnnotation a;
  a.recordIndex = record;
  a.label = std::move(label);
  a.firstFragment = first;
  a.line = line;
  a.startColumn = start;
  a.endColumn = end;
  a.marker = markerFor(kind);
  if (!first) {
    a.marker.symbol = '~';
    a.marker.note.clear();
  }
  a.isGoodMatch = kind == MatchKind::ExpectedFound;
  return a;
}

// Restores the colour option after a test that forces it.
struct ColorOptionGuard {
  // Sets the colour option that setColorOptionState controls for as long as the guard lives.
  explicit ColorOptionGuard(ColorOptionState state) {
    setColorOptionState(state);
  }
  // Resets to Unset, not to whatever state was set before.
  ~ColorOptionGuard() { setColorOptionState(ColorOptionState::Unset); }
};

// Prints the dump with the label width set to the longest label. The inner block ends the stream
// before text is returned. colorStream lets the stream write colours, but the ColorsOff test shows
// they still depend on the colour option.
std::string dump(std::string_view input, std::vector<DumpAnnotation> list,
                 DumpFilter filter = DumpFilter::All, uint32_t context = 5,
                 bool verbose = false, bool colorStream = false) {
  std::string text;
  {
    StringOutStream out(text);
    if (colorStream)
      out.allowColors(true);
    CheckOptions options;
    options.verbose = verbose;
    unsigned width = 0;
    for (const DumpAnnotation &a : list)
      width = std::max<unsigned>(width, unsigned(a.label.size()));
    printAnnotatedInput(out, options, filter, context, input, list, width);
  }
  return text;
}

// An empty input still prints the heading and both frame lines.
TEST(InputDumpTest, EmptyInputWithoutAnnotations) {
  EXPECT_EQ(dump("", {}), "Input was:\n<<<<<<\n>>>>>>\n");
}

// The line number is right-aligned in labelWidth + 3 columns, here 10, then followed by ": ". Each
// input line ends with a blank for its line feed. Column 1 of a marker lies under the first input
// byte, so columns 1 to 4 (exclusive) give "^~~" under "foo".
TEST(InputDumpTest, GoodMatchUnderVerbose) {
  EXPECT_EQ(dump("foo\nbar\n",
                 {annotation(0, "check:1", 1, 1, 4, MatchKind::ExpectedFound)},
                 DumpFilter::All, 5, true),
            "Input was:\n"
            "<<<<<<\n"
            "         1: foo \n"
            "check:1     ^~~\n"
            "         2: bar \n"
            ">>>>>>\n");
}

TEST(InputDumpTest, AnnotationsSortByLineThenRecordAndNotesAlign) {
  std::vector<DumpAnnotation> list = {
      annotation(2, "check:2'1", 2, 3, 4, MatchKind::FuzzyCandidate),
      annotation(0, "next:1", 1, 5, kToEndOfLine, MatchKind::ExpectedNotFound),
      annotation(0, "next:1", 2, 1, kToEndOfLine, MatchKind::ExpectedNotFound,
                 false),
      annotation(1, "check:2'0", 2, 1, 3, MatchKind::ExcludedFound),
  };
  EXPECT_EQ(dump("abcdefg\nxyz", list),
            "Input was:\n"
            "<<<<<<\n"
            "           1: abcdefg \n"
            "next:1            X~~~ error: no match found\n"
            "           2: xyz\n"
            "next:1        ~~~\n"
            "check:2'0     !~  error: no match expected\n"
            "check:2'1       ? possible intended match\n"
            ">>>>>>\n");
}

// Lines longer than the blocks the dump is delivered in, one of them hidden
// and replayed: the bytes are those of the line-by-line layout.
TEST(InputDumpTest, LinesLongerThanADeliveryBlock) {
  const std::string longLine(150000, 'x');
  const std::string input = longLine + "\n" + longLine + "\nz\n";
  std::vector<DumpAnnotation> list = {
      annotation(0, "not:1", 1, 149999, 150002, MatchKind::ExcludedFound),
      annotation(1, "not:3", 3, 1, 2, MatchKind::ExcludedFound),
  };
  EXPECT_EQ(dump(input, list, DumpFilter::Error, 0),
            "Input was:\n<<<<<<\n"
            "       1: " + longLine + " \n"
            "not:1" + std::string(5 + 149998, ' ') +
                "!~~ error: no match expected\n"
            "       2: " + longLine + " \n"
            "       3: z \n"
            "not:3     !  error: no match expected\n"
            ">>>>>>\n");
}

TEST(InputDumpTest, NextFilteredLineByFilter) {
  std::vector<DumpAnnotation> list = {
      annotation(0, "check:1", 3, 1, 2, MatchKind::ExpectedFound),
      annotation(1, "next:2", 5, 1, kToEndOfLine, MatchKind::ExpectedNotFound,
                 false),
      annotation(1, "next:2", 6, 1, 2, MatchKind::ExpectedNotFound),
      annotation(2, "next:3", 8, 1, 2, MatchKind::ExpectedNotFound),
  };
  // nextFilteredLine scans the annotations from its first pointer and returns the first line, at
  // or after the given one, that the filter keeps.
  const DumpAnnotation *b = list.data(), *e = b + list.size();
  // All keeps every line.
  EXPECT_EQ(nextFilteredLine(DumpFilter::All, 2, b, e), 2u);
  // AnnotationFull keeps any fragment, even a later one.
  EXPECT_EQ(nextFilteredLine(DumpFilter::AnnotationFull, 2, b + 1, e), 5u);
  EXPECT_EQ(nextFilteredLine(DumpFilter::Annotation, 2, b, e), 3u);
  EXPECT_EQ(nextFilteredLine(DumpFilter::Annotation, 4, b + 1, e), 6u);
  EXPECT_EQ(nextFilteredLine(DumpFilter::Error, 2, b, e), 6u);
  EXPECT_EQ(nextFilteredLine(DumpFilter::Error, 7, b + 3, e), 8u);
  // An empty range gives kNoLine.
  EXPECT_EQ(nextFilteredLine(DumpFilter::Error, 9, e, e), kNoLine);
}

// The reference text of one input line "lineN" in a 100-line dump.
std::string numbered(unsigned line) {
  std::string number = std::to_string(line);
  return std::string(10 - number.size(), ' ') + number + ": line" + number +
         " \n";
}

TEST(InputDumpTest, ErrorFilterElidesFarLines) {
  std::string input;
  for (unsigned l = 1; l <= 100; ++l)
    input += "line" + std::to_string(l) + "\n";
  std::vector<DumpAnnotation> list = {
      annotation(0, "check:1", 3, 1, 6, MatchKind::ExpectedFound),
      annotation(1, "check:2", 40, 3, kToEndOfLine,
                 MatchKind::ExpectedNotFound),
  };
  for (unsigned l = 41; l <= 100; ++l)
    list.push_back(annotation(1, "check:2", l, 1, kToEndOfLine,
                              MatchKind::ExpectedNotFound, false));
  list.push_back(annotation(1, "check:2", 101, 1, 1,
                            MatchKind::ExpectedNotFound, false));

  std::string expected = "Input was:\n<<<<<<\n";
  std::string ellipsis = "         .\n         .\n         .\n";
  expected += ellipsis;
  for (unsigned l = 35; l <= 45; ++l) {
    expected += numbered(l);
    // Columns 3 through the trailing blank of "line40 " give five marks; each later line of 7
    // printed columns is marked in full.
    if (l == 40)
      expected += "check:2       X~~~~ error: no match found\n";
    else if (l > 40)
      expected += "check:2     ~~~~~~~\n";
  }
  expected += ellipsis + ">>>>>>\n";
  EXPECT_EQ(dump(input, list, DumpFilter::Error, 5), expected);
}

TEST(InputDumpTest, HiddenStretchesOfLongAndShortLinesAreSkippedExactly) {
  // Lines of 0 to 39 bytes, so that skipped stretches start and end
  // anywhere in a block of bytes; an error on one line and good matches
  // before and after it; the input with and without a last line feed. The
  // filtered dump must equal the unfiltered one cut to the shown lines.
  for (bool finalLineFeed : {true, false}) {
    for (unsigned errorLine : {2u, 9u, 150u, 199u, 200u}) {
      SCOPED_TRACE(testing::Message() << finalLineFeed << " " << errorLine);
      std::string input;
      for (unsigned l = 1; l <= 200; ++l) {
        input += std::string((l * 7) % 40, char('a' + l % 26));
        if (l < 200 || finalLineFeed)
          input += '\n';
      }
      std::vector<DumpAnnotation> list = {
          annotation(0, "check:1", 1, 1, 2, MatchKind::ExpectedFound),
          annotation(1, "check:2", 100, 1, 2, MatchKind::ExpectedFound),
          annotation(2, "check:3", errorLine, 1, 1,
                     MatchKind::ExpectedNotFound),
          annotation(3, "check:4", 200, 1, 1, MatchKind::ExpectedFound)};

      // Each input line of the unfiltered dump with its marker lines.
      const std::string all = dump(input, list, DumpFilter::All, 0);
      std::vector<std::string> blocks(1);
      size_t at = all.find("<<<<<<\n") + 7;
      const size_t stop = all.find(">>>>>>\n");
      while (at < stop) {
        const size_t end = all.find('\n', at) + 1;
        std::string row = all.substr(at, end - at);
        if (row.find(": ") == 10)
          blocks.emplace_back();
        blocks.back() += row;
        at = end;
      }
      ASSERT_EQ(blocks.size(), 201u);

      const unsigned first = errorLine > 2 ? errorLine - 2 : 1;
      const unsigned last = std::min(errorLine + 2, 200u);
      const std::string ellipsis = "         .\n         .\n         .\n";
      std::string expected = "Input was:\n<<<<<<\n";
      if (first - 1 > 3)
        expected += ellipsis;
      else
        for (unsigned l = 1; l < first; ++l)
          expected += blocks[l];
      for (unsigned l = first; l <= last; ++l)
        expected += blocks[l];
      if (200 - last > 3)
        expected += ellipsis;
      else
        for (unsigned l = last + 1; l <= 200; ++l)
          expected += blocks[l];
      expected += ">>>>>>\n";
      // The filtered dump must equal this assembly byte for byte.
      EXPECT_EQ(dump(input, list, DumpFilter::Error, 2), expected);
    }
  }
}

TEST(InputDumpTest, ShortHiddenStretchIsPrintedInsteadOfEllipsis) {
  // Context 0: lines 1 and 2 are hidden, but as two output lines they are
  // shorter than an ellipsis; lines 4 to 7 are four lines and collapse.
  std::string input = "a\nb\nc\nd\ne\nf\ng\n";
  std::vector<DumpAnnotation> list = {
      annotation(0, "check:1", 3, 1, 2, MatchKind::ExpectedNotFound),
  };
  // The note starts one blank past the printed line "c ", hence two blanks after X.
  EXPECT_EQ(dump(input, list, DumpFilter::Error, 0),
            "Input was:\n"
            "<<<<<<\n"
            "         1: a \n"
            "         2: b \n"
            "         3: c \n"
            "check:1     X  error: no match found\n"
            "         .\n"
            "         .\n"
            "         .\n"
            ">>>>>>\n");
}

TEST(InputDumpTest, ForcedColorsWrapEveryPiece) {
  ColorOptionGuard colors(ColorOptionState::On);
  std::vector<DumpAnnotation> list = {
      annotation(0, "check:1", 1, 2, 3, MatchKind::ExpectedFound),
      annotation(1, "check:2", 2, 1, 2, MatchKind::ExpectedNotFound),
  };
  std::string input = "ab\nc\nd\ne\nf\ng\n";
  EXPECT_EQ(dump(input, list, DumpFilter::Error, 0, true, true),
            "Input was:\n"
            "<<<<<<\n"
            "\x1b[0;1;30m         1: \x1b[0m"
            "\x1b[1m\x1b[0;1;46ma\x1b[0mb\x1b[0;1;46m \x1b[0m\n"
            "\x1b[0;1;32mcheck:1      ^\n\x1b[0m"
            "\x1b[0;1;30m         2: \x1b[0m\x1b[1m\x1b[0;1;46mc \x1b[0m\n"
            "\x1b[0;1;31mcheck:2     X  error: no match found\n\x1b[0m"
            "\x1b[0;1;30m         .\x1b[0m\n"
            "\x1b[0;1;30m         .\x1b[0m\n"
            "\x1b[0;1;30m         .\x1b[0m\n"
            ">>>>>>\n");
}

TEST(InputDumpTest, ColorsOffWriteNoEscapesEvenWhenReplayed) {
  ColorOptionGuard colors(ColorOptionState::Off);
  std::vector<DumpAnnotation> list = {
      annotation(0, "check:1", 3, 1, 2, MatchKind::ExpectedNotFound),
  };
  EXPECT_EQ(dump("a\nb\nc", list, DumpFilter::Error, 0, true, true),
            "Input was:\n"
            "<<<<<<\n"
            "         1: a \n"
            "         2: b \n"
            "         3: c\n"
            "check:1     X error: no match found\n"
            ">>>>>>\n");
}

// The full help text, compared exactly, covering the options, the label forms, the markers and the
// ellipsis.
const char kDumpHelp[] =
    "The following description was requested by -dump-input=help to\n"
    "explain the input dump printed by Trovex.\n"
    "\n"
    "Related command-line options:\n"
    "\n"
    "  - -dump-input=<value> enables or disables the input dump\n"
    "  - -dump-input-filter=<value> filters the input lines\n"
    "  - -dump-input-context=<N> adjusts the context of filtered lines\n"
    "  - -v and -vv add more annotations\n"
    "  - -color forces colors to be enabled both in the dump and below\n"
    "  - -help documents the above options in more detail\n"
    "\n"
    "These options can also be set via TROVEX_OPTS.  For example, for\n"
    "maximum debugging output on failures:\n"
    "\n"
    "  $ TROVEX_OPTS='-dump-input-filter=all -vv -color' ninja check\n"
    "\n"
    "Input dump annotation format:\n"
    "\n"
    "  - L:     labels line number L of the input file\n"
    "           An extra space is added after each input line to represent "
    "the\n"
    "           newline character\n"
    "  - T:L    labels the only match result for either (1) a pattern of type "
    "T from\n"
    "           line L of the check file if L is an integer or (2) the I-th "
    "implicit\n"
    "           pattern if L is \"imp\" followed by an integer I (index "
    "origin one)\n"
    "  - T:L'N  labels the Nth match result for such a pattern\n"
    "  - ^~~    marks good match (reported if -v)\n"
    "  - !~~    marks bad match, such as:\n"
    "           - CHECK-NEXT on same line as previous match (error)\n"
    "           - CHECK-NOT found (error)\n"
    "           - CHECK-DAG overlapping match (discarded, reported if -vv)\n"
    "  - X~~    marks search range when no match is found, such as:\n"
    "           - CHECK-NEXT not found (error)\n"
    "           - CHECK-NOT not found (success, reported if -vv)\n"
    "           - CHECK-DAG not found after discarded matches (error)\n"
    "  - ?      marks fuzzy match when no match is found\n"
    "  - ...    indicates elided input lines and annotations, as specified "
    "by\n"
    "           -dump-input-filter and -dump-input-context\n"
    "  - colors success, error, fuzzy match, discarded match, unmatched "
    "input\n";

TEST(InputDumpTest, DumpHelpText) {
  std::string text;
  {
    StringOutStream out(text);
    // printDumpHelp takes the stream by pointer.
    printDumpHelp(&out);
  }
  EXPECT_EQ(text, kDumpHelp);
}

TEST(InputDumpTest, DumpHelpColors) {
  ColorOptionGuard colors(ColorOptionState::On);
  std::string text;
  {
    StringOutStream out(text);
    out.allowColors(true);
    printDumpHelp(&out);
  }
  // Under forced colours the label term is bold. Each colour word is wrapped in the colour it
  // names, the same sequences the dump uses, e.g. green for the good "check:1" marker line.
  EXPECT_NE(text.find("  - \x1b[1mT:L'N\x1b[0m  labels"), std::string::npos);
  EXPECT_NE(text.find("  - colors \x1b[0;1;32msuccess\x1b[0m, "
                      "\x1b[0;1;31merror\x1b[0m, \x1b[0;1;35mfuzzy match\x1b[0m"
                      ", \x1b[0;1;36mdiscarded match\x1b[0m, "
                      "\x1b[0;1;46munmatched input\x1b[0m\n"),
            std::string::npos);
}

} // namespace
} // namespace trovex
