// The annotated input dump: each input line with its number, then one marker
// line per annotation. A filter and a context width choose the shown lines;
// hidden stretches longer than three output lines collapse to an ellipsis.
#include "run/InputDump.h"

#include "support/output/OutStream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace trovex {

namespace {

// Whether colour changes are wanted on stream, decided the way an automatic
// colour scope decides, but without writing anything.
unsigned decimalDigits(uint64_t value) {
  unsigned digits = 0;
  for (; value != 0; value /= 10)
    ++digits;
  return digits;
}

uint64_t countLines(std::string_view input) {
  uint64_t lines = uint64_t(std::count(input.begin(), input.end(), '\n'));
  if (!input.empty() && input.back() != '\n')
    ++lines;
  return lines;
}

size_t countLineFeeds(std::string_view text) {
  return size_t(std::count(text.begin(), text.end(), '\n'));
}

// Writes count copies of c in blocks.
void writeRepeated(OutStream &out, char c, uint64_t count) {
  char block[256];
  std::fill(std::begin(block), std::end(block), c);
  while (count > 0) {
    size_t n = size_t(std::min<uint64_t>(count, sizeof block));
    out.write(block, n);
    count -= n;
  }
}

// A stream that drops what it is given.
class NullOutStream final : public OutStream {
public:
  NullOutStream() : OutStream(/*unbuffered=*/true) {}

protected:
  void writeDirect(const char *, size_t) override {}
  uint64_t destinationPosition() const override { return 0; }
};

// Size of the blocks in which the dump reaches its stream.
constexpr size_t kDeliverySize = 65536;

// A stream that hands what it is given to another stream in blocks of
// kDeliverySize; a write of a whole block or more goes through without
// being copied, so a line of gigabytes is never held in memory again.
class BlockOutStream final : public OutStream {
public:
  explicit BlockOutStream(OutStream &target) : target_(target) {
    useBufferOfSize(kDeliverySize);
  }
  ~BlockOutStream() override { flush(); }

protected:
  void writeDirect(const char *bytes, size_t size) override {
    target_.write(bytes, size);
    delivered_ += size;
  }
  uint64_t destinationPosition() const override { return delivered_; }

private:
  OutStream &target_;
  uint64_t delivered_ = 0;
};

} // namespace

uint64_t nextFilteredLine(DumpFilter filter, uint64_t line,
                          const DumpAnnotation *remaining,
                          const DumpAnnotation *end) {
  if (filter == DumpFilter::All)
    return line;
  for (; remaining != end; ++remaining) {
    switch (filter) {
    case DumpFilter::AnnotationFull:
      return remaining->line;
    case DumpFilter::Annotation:
      if (remaining->firstFragment)
        return remaining->line;
      break;
    case DumpFilter::Error:
      if (remaining->firstFragment && remaining->marker.countsAsError)
        return remaining->line;
      break;
    case DumpFilter::All:
      break;
    }
  }
  return kNoLine;
}

void flushElidedLines(OutStream &stream, StringOutStream &elided,
                      unsigned width) {
  std::string &text = elided.str();
  if (text.empty())
    return;
  ColorMode mode =
      elided.colorsEnabled() ? ColorMode::ForceColors : ColorMode::NoColors;
  if (countLineFeeds(text) > 3) {
    for (int i = 0; i < 3; ++i) {
      {
        ColorScope dots(stream, TermColor::Black, true, false, mode);
        stream.writeJustified(".", width, Justify::Right);
      }
      stream << '\n';
    }
  } else {
    stream << text;
  }
  text.clear();
}

void printAnnotatedInput(OutStream &stream, const CheckOptions &options,
                         DumpFilter filter, uint32_t context,
                         std::string_view input,
                         std::vector<DumpAnnotation> &annotations,
                         unsigned labelWidth) {
  auto before = [](const DumpAnnotation &a, const DumpAnnotation &b) {
    if (a.line != b.line)
      return a.line < b.line;
    return a.recordIndex < b.recordIndex;
  };
  // A long search range gives one fragment per line, already in order;
  // checking first spares moving them all.
  if (!std::is_sorted(annotations.begin(), annotations.end(), before))
    std::stable_sort(annotations.begin(), annotations.end(), before);

  // Three extra columns keep line numbers and labels from lining up.
  unsigned width =
      std::max(labelWidth, decimalDigits(countLines(input))) + 3;
  bool colorsOn = colorsWanted(stream);
  ColorMode mode = colorsOn ? ColorMode::ForceColors : ColorMode::NoColors;

  // Shown lines are gathered in pending and handed to the (usually
  // unbuffered) dump stream in large blocks; the bytes are the same as if
  // they were written one by one.
  BlockOutStream pending(stream);
  std::string elidedText;
  StringOutStream elided(elidedText);
  if (colorsOn) {
    pending.allowColors(true);
    elided.allowColors(true);
  }
  // Once more than three lines are elided they can only become an
  // ellipsis, so further hidden lines need not be kept.
  NullOutStream discarded;

  pending << "Input was:\n<<<<<<\n";

  const DumpAnnotation *next = annotations.data();
  const DumpAnnotation *end = next + annotations.size();
  size_t position = 0;
  uint64_t previousSelected = 0;
  uint64_t nextSelected = 0;
  bool highlight = options.verbose && colorsOn;
  std::vector<const DumpAnnotation *> goodMatches;

  for (uint64_t line = 1; position < input.size() || next != end; ++line) {
    if (nextSelected < line)
      nextSelected = nextFilteredLine(filter, line, next, end);
    if (nextSelected == line)
      previousSelected = line;
    bool farAfterPrevious =
        previousSelected == 0 || line - previousSelected > context;
    bool farBeforeNext =
        nextSelected == kNoLine || nextSelected - line > context;
    OutStream *out = &pending;
    if (farAfterPrevious && farBeforeNext) {
      out = countLineFeeds(elidedText) > 3 ? static_cast<OutStream *>(&discarded)
                                           : &elided;
      if (out == &discarded) {
        // Every line before the context of the next selected line would be
        // discarded too: step over them without formatting them, taking
        // their annotations along, while input remains.
        const uint64_t stop = nextSelected == kNoLine
                                  ? UINT64_MAX
                                  : uint64_t(nextSelected) - context;
        if (uint64_t(line) + 1 < stop && position < input.size()) {
          for (;; ++line) {
            const void *lineFeed = std::memchr(input.data() + position, '\n',
                                               input.size() - position);
            position = lineFeed ? size_t(static_cast<const char *>(lineFeed) -
                                         input.data()) + 1
                                : input.size();
            while (next != end && next->line == line)
              ++next;
            if (uint64_t(line) + 1 >= stop || position >= input.size())
              break;
          }
          continue;
        }
      }
    } else {
      flushElidedLines(pending, elided, width);
    }

    {
      ColorScope number(*out, TermColor::Black, true, false, mode);
      out->writeNumber(int64_t(line), width);
      *out << ": ";
    }

    goodMatches.clear();
    if (highlight)
      for (const DumpAnnotation *a = next; a != end && a->line == line; ++a)
        if (a->isGoodMatch)
          goodMatches.push_back(a);

    // The line's bytes, without its line feed; lineWidth counts the line
    // feed, which is shown as a blank.
    size_t lineEnd = input.find('\n', position);
    bool hasLineFeed = lineEnd != std::string_view::npos;
    if (!hasLineFeed)
      lineEnd = input.size();
    std::string_view text = input.substr(position, lineEnd - position);
    size_t lineWidth = text.size() + (hasLineFeed ? 1 : 0);
    position = hasLineFeed ? lineEnd + 1 : lineEnd;

    // The input text is bold; with -v and colours, everything outside the
    // good matches gets a cyan background.
    {
      ColorScope bold(*out, TermColor::SavedColor, false, false, mode);
      if (!highlight) {
        *out << text;
        if (hasLineFeed)
          *out << ' ';
      } else {
        out->setColor(TermColor::Cyan, true, true);
        bool inGoodMatch = false;
        size_t runStart = 0;
        for (size_t column = 1; column <= lineWidth; ++column) {
          bool inside = std::any_of(
              goodMatches.begin(), goodMatches.end(),
              [column](const DumpAnnotation *a) {
                return a->startColumn <= column && column < a->endColumn;
              });
          if (inside != inGoodMatch) {
            *out << text.substr(runStart, column - 1 - runStart);
            runStart = column - 1;
            if (inside)
              out->clearColor();
            else
              out->setColor(TermColor::Cyan, true, true);
            inGoodMatch = inside;
          }
        }
        *out << text.substr(runStart);
        if (hasLineFeed)
          *out << ' ';
      }
    }
    *out << '\n';

    for (; next != end && next->line == line; ++next) {
      const AnnotationMarker &marker = next->marker;
      ColorScope markerColor(*out, marker.color, true, false, mode);
      out->writeJustified(next->label, width, Justify::Left);
      *out << "  ";
      uint64_t start = std::max<uint64_t>(next->startColumn, 1);
      writeRepeated(*out, ' ', start - 1);
      *out << marker.symbol;
      // Tildes up to the end column, but never beyond the line width.
      uint64_t column = start + 1;
      uint64_t stop = std::min<uint64_t>(next->endColumn, lineWidth + 1);
      if (stop > column) {
        writeRepeated(*out, '~', stop - column);
        column = stop;
      }
      if (!marker.note.empty()) {
        // Notes start after the input line, so that a later marker on the
        // same line cannot seem to point at this note.
        if (column <= lineWidth)
          writeRepeated(*out, ' ', lineWidth + 1 - column);
        *out << ' ' << marker.note;
      }
      *out << '\n';
    }
  }

  flushElidedLines(pending, elided, width);
  pending << ">>>>>>\n";
  pending.flush();
}

void printDumpHelp(OutStream *target) {
  OutStream &os = target ? *target : standardOutput();
  auto marker = [&os](std::string_view text) {
    ColorScope scope(os, TermColor::SavedColor, true, false,
                     ColorMode::AutoColors);
    os << text;
  };
  auto colored = [&os](std::string_view text, TermColor color,
                       bool background = false) {
    ColorScope scope(os, color, true, background, ColorMode::AutoColors);
    os << text;
  };

  os << "The following description was requested by -dump-input=help to\n"
     << "explain the input dump printed by Trovex.\n"
     << "\n"
     << "Related command-line options:\n"
     << "\n"
     << "  - -dump-input=<value> enables or disables the input dump\n"
     << "  - -dump-input-filter=<value> filters the input lines\n"
     << "  - -dump-input-context=<N> adjusts the context of filtered lines\n"
     << "  - -v and -vv add more annotations\n"
     << "  - -color forces colors to be enabled both in the dump and below\n"
     << "  - -help documents the above options in more detail\n"
     << "\n"
     << "These options can also be set via TROVEX_OPTS.  For example, for\n"
     << "maximum debugging output on failures:\n"
     << "\n"
     << "  $ TROVEX_OPTS='-dump-input-filter=all -vv -color' ninja check\n"
     << "\n"
     << "Input dump annotation format:\n"
     << "\n";
  os << "  - ";
  marker("L:");
  os << "     labels line number L of the input file\n"
     << "           An extra space is added after each input line to represent"
     << " the\n"
     << "           newline character\n";
  os << "  - ";
  marker("T:L");
  os << "    labels the only match result for either (1) a pattern of type T"
     << " from\n"
     << "           line L of the check file if L is an integer or (2) the"
     << " I-th implicit\n"
     << "           pattern if L is \"imp\" followed by an integer "
     << "I (index origin one)\n";
  os << "  - ";
  marker("T:L'N");
  os << "  labels the Nth match result for such a pattern\n";
  os << "  - ";
  marker("^~~");
  os << "    marks good match (reported if -v)\n";
  os << "  - ";
  marker("!~~");
  os << "    marks bad match, such as:\n"
     << "           - CHECK-NEXT on same line as previous match (error)\n"
     << "           - CHECK-NOT found (error)\n"
     << "           - CHECK-DAG overlapping match (discarded, reported if "
     << "-vv)\n";
  os << "  - ";
  marker("X~~");
  os << "    marks search range when no match is found, such as:\n"
     << "           - CHECK-NEXT not found (error)\n"
     << "           - CHECK-NOT not found (success, reported if -vv)\n"
     << "           - CHECK-DAG not found after discarded matches (error)\n";
  os << "  - ";
  marker("?");
  os << "      marks fuzzy match when no match is found\n";
  os << "  - ";
  marker("...");
  os << "    indicates elided input lines and annotations, as specified by\n"
     << "           -dump-input-filter and -dump-input-context\n";
  os << "  - colors ";
  colored("success", TermColor::Green);
  os << ", ";
  colored("error", TermColor::Red);
  os << ", ";
  colored("fuzzy match", TermColor::Magenta);
  os << ", ";
  colored("discarded match", TermColor::Cyan);
  os << ", ";
  colored("unmatched input", TermColor::Cyan, true);
  os << '\n';
}

} // namespace trovex
