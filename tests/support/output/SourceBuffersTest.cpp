// Tests of the text registry: identifiers, line and column lookup, the
// line-feed table widths, and the exact layout of rendered diagnostics.
#include "support/output/SourceBuffers.h"

#include "support/text/LineFeeds.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace trovex {
namespace {

// A registry holding one text; pos(n) points at byte n of it.
struct OneText {
  SourceBuffers buffers;
  unsigned id;
  const char *start;
  OneText(std::string_view text, std::string_view name = "f.txt")
      : id(buffers.addBuffer(copyText(text, name))),
        start(buffers.bufferAt(id).start()) {}
  SourcePos pos(size_t n) const { return start + n; }
};

std::string rendered(const DiagMessage &diagnostic, bool colors = false) {
  std::string text;
  StringOutStream stream(text);
  stream.allowColors(colors);
  SourceBuffers::render(diagnostic, stream);
  return text;
}

TEST(SourceBuffersTest, IdentifiersAndFind) {
  SourceBuffers buffers;
  EXPECT_EQ(buffers.bufferCount(), 0u);
  unsigned first = buffers.addBuffer(copyText("abc", "one"));
  unsigned second = buffers.addBuffer(copyText("defg", "two"));
  EXPECT_EQ(first, 1u);
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(buffers.bufferCount(), 2u);
  EXPECT_EQ(buffers.bufferAt(2).name(), "two");
  const char *two = buffers.bufferAt(2).start();
  EXPECT_EQ(buffers.findBuffer(buffers.bufferAt(1).start()), 1u);
  EXPECT_EQ(buffers.findBuffer(two + 2), 2u);
  // The position just after the last byte belongs to the text.
  EXPECT_EQ(buffers.findBuffer(two + 4), 2u);
  EXPECT_EQ(buffers.findBuffer(nullptr), 0u);
}

TEST(SourceBuffersTest, LineNumbers) {
  OneText t("a\nb");
  EXPECT_EQ(t.buffers.newlineTableWidth(t.id), 0u);
  EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(0)), 1u);
  // A line feed belongs to the line it ends.
  EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(1)), 1u);
  EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(2)), 2u);
  EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(3)), 2u);
  EXPECT_EQ(t.buffers.newlineTableWidth(t.id), 1u);
}

TEST(SourceBuffersTest, TableWidthFollowsLength) {
  struct Case {
    size_t size;
    unsigned width;
  };
  const Case cases[] = {{255, 1}, {256, 2}, {65535, 2}, {65536, 4}};
  for (const Case &c : cases) {
    // A line feed every tenth byte.
    std::string text(c.size, 'x');
    for (size_t i = 9; i < c.size; i += 10)
      text[i] = '\n';
    OneText t(text);
    for (size_t offset :
         {size_t(0), size_t(9), size_t(10), size_t(254), c.size}) {
      EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(offset)), 1 + offset / 10)
          << c.size << " at " << offset;
    }
    EXPECT_EQ(t.buffers.newlineTableWidth(t.id), c.width) << c.size;
  }
}

TEST(SourceBuffersTest, LineAndColumn) {
  OneText t("ab\r\ncd\nx\ry");
  using LC = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(t.buffers.lineAndColumn(t.pos(0)), LC(1, 1));
  EXPECT_EQ(t.buffers.lineAndColumn(t.pos(1), t.id), LC(1, 2));
  // After a carriage-return line-feed pair.
  EXPECT_EQ(t.buffers.lineAndColumn(t.pos(4)), LC(2, 1));
  // A lone carriage return restarts the column but not the line.
  EXPECT_EQ(t.buffers.lineAndColumn(t.pos(9)), LC(3, 1));
  EXPECT_EQ(t.buffers.lineAndColumn(t.pos(10)), LC(3, 2));
}

TEST(SourceBuffersTest, DiagnosticFields) {
  OneText t("first\n  second line\nthird");
  SourcePos at = t.pos(8); // 'e' of "second"
  DiagMessage d = t.buffers.makeDiagnostic(
      at, DiagSeverity::Warning, "msg",
      {{t.pos(0), t.pos(9)},     // starts on the line before: clipped
       {nullptr, nullptr},       // no range
       {t.pos(15), t.pos(40)},   // runs past the line end: clipped
       {t.pos(21), t.pos(23)}}); // on the next line: dropped
  EXPECT_EQ(d.sourceBuffers, &t.buffers);
  EXPECT_EQ(d.position, at);
  EXPECT_EQ(d.fileName, "f.txt");
  EXPECT_EQ(d.line, 2);
  EXPECT_EQ(d.column, 2);
  EXPECT_EQ(d.kind, DiagSeverity::Warning);
  EXPECT_EQ(d.message, "msg");
  EXPECT_EQ(d.lineText, "  second line");
  using R = std::pair<uint64_t, uint64_t>;
  EXPECT_EQ(d.ranges, (std::vector<R>{{0, 3}, {9, 13}}));

  DiagMessage none =
      t.buffers.makeDiagnostic(nullptr, DiagSeverity::Error, "lost");
  EXPECT_EQ(none.fileName, "<unknown>");
  EXPECT_EQ(none.line, 0);
  EXPECT_EQ(none.column, -1);
  EXPECT_EQ(none.lineText, "");
  EXPECT_TRUE(none.ranges.empty());
}

TEST(SourceBuffersTest, RenderLayouts) {
  struct Case {
    const char *name;
    std::string text;
    size_t position;
    std::vector<std::pair<size_t, size_t>> spans;
    std::string expected;
  };
  const Case cases[] = {
      {"plain",
       "abc defg\n",
       4,
       {},
       "f.txt:1:5: error: msg\nabc defg\n    ^\n"},
      {"empty line", "a\n\nb", 2, {}, "f.txt:2:1: error: msg\n\n^\n"},
      {"range around caret",
       "abcdefg",
       3,
       {{2, 5}},
       "f.txt:1:4: error: msg\nabcdefg\n  ~^~\n"},
      {"tab before caret",
       "\tx",
       0,
       {},
       "f.txt:1:1: error: msg\n        x\n^^^^^^^^\n"},
      {"tab inside range",
       "a\tbc",
       3,
       {{0, 3}},
       "f.txt:1:4: error: msg\na       bc\n~~~~~~~~~^\n"},
      {"caret after line end",
       "ab\n",
       2,
       {{1, 9}},
       "f.txt:1:3: error: msg\nab\n ~^\n"},
      {"non-ASCII line",
       "x\xc3\xa9\ty\n",
       1,
       {},
       "f.txt:1:2: error: msg\nx\xc3\xa9     y\n"},
  };
  for (const Case &c : cases) {
    OneText t(c.text);
    std::vector<SourceSpan> spans;
    for (auto [from, to] : c.spans)
      spans.push_back({t.pos(from), t.pos(std::min(to, c.text.size()))});
    EXPECT_EQ(rendered(t.buffers.makeDiagnostic(
                  t.pos(c.position), DiagSeverity::Error, "msg", spans)),
              c.expected)
        << c.name;
  }
}

TEST(SourceBuffersTest, RenderHeadersAndLabels) {
  OneText stdinText("q", "-");
  EXPECT_EQ(rendered(stdinText.buffers.makeDiagnostic(
                stdinText.pos(0), DiagSeverity::Note, "here")),
            "<stdin>:1:1: note: here\nq\n^\n");
  EXPECT_EQ(rendered(stdinText.buffers.makeDiagnostic(
                nullptr, DiagSeverity::Remark, "nowhere")),
            "<unknown>:0: remark: nowhere\n");
  EXPECT_EQ(rendered(stdinText.buffers.makeDiagnostic(
                nullptr, DiagSeverity::Warning, "w")),
            "<unknown>:0: warning: w\n");

  DiagMessage bare;
  bare.line = -1;
  bare.message = "no header";
  EXPECT_EQ(rendered(bare), "error: no header\n");
}

TEST(SourceBuffersTest, RenderWithColors) {
  setColorOptionState(ColorOptionState::On);
  OneText t("abc", "in.txt");
  std::string text = rendered(
      t.buffers.makeDiagnostic(t.pos(1), DiagSeverity::Error, "bad"), true);
  std::string note = rendered(
      t.buffers.makeDiagnostic(t.pos(0), DiagSeverity::Note, "n"), true);
  setColorOptionState(ColorOptionState::Unset);
  EXPECT_EQ(text, "\x1b[1min.txt:1:2: \x1b[0m"
                  "\x1b[0;1;31merror: \x1b[0m"
                  "\x1b[1mbad\n\x1b[0m"
                  "abc\n"
                  "\x1b[0;1;32m ^\n\x1b[0m");
  EXPECT_EQ(note, "\x1b[1min.txt:1:1: \x1b[0m"
                  "\x1b[0;1;30mnote: \x1b[0m"
                  "\x1b[1mn\n\x1b[0m"
                  "abc\n"
                  "\x1b[0;1;32m^\n\x1b[0m");
}

// A lookup deep into a large text is a search in the kept table.
TEST(SourceBuffersTest, ManyLines) {
  std::string text;
  for (int i = 0; i < 200000; ++i)
    text += "line\n";
  OneText t(text);
  for (unsigned line = 1; line <= 200000; line += 997)
    EXPECT_EQ(t.buffers.lineAndColumn(t.pos((line - 1) * 5 + 2)),
              std::make_pair(uint64_t(line), uint64_t(3)));
  EXPECT_EQ(t.buffers.newlineTableWidth(t.id), 4u);
}

// A large text is first placed by counting from the last place looked up
// (or from the nearest line checkpoint, when it has them), then, once that
// has cost two passes over the text, through its table: every answer,
// forwards, backwards, on line feeds and at the end, is the same.
TEST(SourceBuffersTest, LargeTextsCountBeforeTheyBuildATable) {
  std::string text;
  for (unsigned i = 0; text.size() < (size_t(3) << 20); ++i)
    text += std::string(i % 50, 'x') + "\n";
  text += "tail";
  for (bool withCheckpoints : {false, true}) {
    SCOPED_TRACE(withCheckpoints ? "checkpoints" : "no checkpoints");
    OneText t(text);
    if (withCheckpoints)
      t.buffers.setLineCheckpoints(t.id, lineCheckpoints(text));
    std::mt19937 rng(11);
    std::vector<size_t> offsets = {0, 49, 50, 51, text.size() - 1,
                                   text.size(), 1000, 999};
    for (int i = 0; i < 40; ++i)
      offsets.push_back(rng() % (text.size() + 1));
    bool sawCounting = false;
    for (size_t offset : offsets) {
      const size_t before = text.rfind('\n', offset == 0 ? 0 : offset - 1);
      const bool none = offset == 0 || before == std::string::npos;
      const uint64_t line =
          1 + uint64_t(std::count(text.begin(), text.begin() + offset, '\n'));
      // The text has no carriage return: the column counts from the start
      // of the line.
      EXPECT_EQ(t.buffers.lineNumber(t.id, t.pos(offset)), line) << offset;
      EXPECT_EQ(t.buffers.lineAndColumn(t.pos(offset), t.id),
                std::make_pair(line, uint64_t(offset - (none ? 0 : before + 1) + 1)))
          << offset;
      sawCounting |= t.buffers.newlineTableWidth(t.id) == 0;
    }
    EXPECT_TRUE(sawCounting);
    // From checkpoints, these few places never cost two passes: no table.
    EXPECT_EQ(t.buffers.newlineTableWidth(t.id), withCheckpoints ? 0u : 4u);
  }
}

// Offsets past 4 GiB: the line feed table of a text that large holds 64-bit
// offsets, and the line start found in it must not be cut to 32 bits.
TEST(SourceBuffersTest, PlaceAmongLinesBeyond4GiB) {
  const uint64_t g4 = uint64_t(1) << 32;
  const LineFeedOffsets<uint64_t> newlines = {10, g4 + 5, 2 * g4};
  struct Case {
    uint64_t offset, line, lineStart;
  };
  const Case cases[] = {
      {0, 1, 0},
      {11, 2, 11},
      {g4 + 4, 2, 11},
      {g4 + 5, 2, 11}, // the line feed ends its own line
      {g4 + 6, 3, g4 + 6},
      {2 * g4 + 1, 4, 2 * g4 + 1},
      {3 * g4, 4, 2 * g4 + 1},
  };
  for (const Case &c : cases) {
    LinePlace place = placeAmongLines(newlines, c.offset);
    EXPECT_EQ(place.line, c.line) << c.offset;
    EXPECT_EQ(place.lineStart, c.lineStart) << c.offset;
  }
  // The narrow tables give the same answers below their limits.
  const LineFeedOffsets<uint8_t> narrow = {3, 200};
  EXPECT_EQ(placeAmongLines(narrow, 201).line, 3u);
  EXPECT_EQ(placeAmongLines(narrow, 201).lineStart, 201u);
}

// Line and column numbers past 2^31 and 2^32 are printed whole; they used to
// be stored in 32 bits and came out negative or wrapped.
TEST(SourceBuffersTest, RenderPositionsBeyond32Bits) {
  const uint64_t g4 = uint64_t(1) << 32;
  DiagMessage d;
  d.fileName = "big";
  d.kind = DiagSeverity::Note;
  d.message = "found here";
  d.lineText = "abc";
  struct Case {
    int64_t line, column;
    const char *header;
  };
  const Case cases[] = {
      {1, int64_t(2200000000), "big:1:2200000001: "},
      {int64_t(5 * g4), int64_t(g4 + 7), "big:21474836480:4294967304: "},
  };
  for (const Case &c : cases) {
    d.line = c.line;
    d.column = c.column;
    // The caret stops at the end of the line text held.
    EXPECT_EQ(rendered(d), std::string(c.header) + "note: found here\nabc\n   ^\n");
  }
}

// The source and caret lines as one whole string each, the way they were
// built before rendering went block by block: the reference for RenderBlocks.
std::string renderedWhole(const DiagMessage &d) {
  auto expandTabs = [](std::string_view source, std::string_view line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
      if (i < source.size() && source[i] == '\t') {
        do
          out += line[i];
        while (out.size() % 8 != 0);
      } else {
        out += line[i];
      }
    }
    return out + '\n';
  };
  const std::string &line = d.lineText;
  std::string shown(line);
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  std::string caret(line.size() + 1, ' ');
  for (const auto &[from, to] : d.ranges)
    for (size_t i = from; i < std::min<size_t>(to, caret.size()); ++i)
      caret[i] = '~';
  caret[std::min<size_t>(size_t(d.column), line.size())] = '^';
  caret.erase(caret.find_last_not_of(' ') + 1);
  return expandTabs(line, shown) + expandTabs(line, caret);
}

// Lines longer than a block, tabs on and around block boundaries, ranges
// and carets anywhere (past the end too): the block-wise writing gives the
// very bytes of the whole-string rendering.
TEST(SourceBuffersTest, RenderBlocksMatchWholeLines) {
  std::mt19937_64 random(16);
  for (int round = 0; round < 60; ++round) {
    const size_t length =
        round % 3 == 0 ? size_t(random() % 40) : size_t(random() % 200000);
    std::string line(length, 'a');
    const size_t tabs = random() % 50;
    for (size_t i = 0; i < tabs && length > 0; ++i)
      line[random() % length] = '\t';
    for (size_t at : {size_t(65535), size_t(65536), size_t(131071)})
      if (at < length && random() % 2)
        line[at] = '\t';
    DiagMessage d;
    d.lineText = line;
    d.line = 1;
    d.column = int64_t(random() % (length + 3));
    for (size_t i = random() % 4; i > 0; --i) {
      uint64_t from = random() % (length + 2);
      d.ranges.emplace_back(from, from + random() % (length + 2));
    }
    const std::string text = rendered(d);
    const std::string lines = text.substr(text.find('\n') + 1);
    ASSERT_EQ(lines, renderedWhole(d))
        << "round " << round << ", length " << length;
  }
}

} // namespace
} // namespace trovex
