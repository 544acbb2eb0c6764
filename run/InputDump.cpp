// The annotated input dump: each input line with its number, then one marker
// line per annotation. A filter and a context width choose the shown lines;
// hidden stretches longer than three output lines collapse to an ellipsis.
#include "run/InputDump.h"

#include "support/output/OutStream.h"
#include "support/text/LineFeeds.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

namespace trovex {

namespace {

// The number of decimal digits of value (none for 0).
unsigned decimalDigits(uint64_t value) {
  unsigned digits = 0;
  for (; value != 0; value /= 10)
    ++digits;
  return digits;
}

// The line feeds of text.
uint64_t lineFeedsIn(std::string_view text) {
  return countLineFeeds(text.data(), text.data() + text.size());
}

uint64_t countLines(std::string_view input) {
  uint64_t lines = lineFeedsIn(input);
  if (!input.empty() && input.back() != '\n')
    ++lines;
  return lines;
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
  if (lineFeedsIn(text) > 3) {
    for (int i = 0; i < 3; ++i) {
      {
        ColorScope dots(stream, TermColor::Black, /*bold=*/true,
                        /*background=*/false, mode);
        stream.writeJustified(".", width, Justify::Right);
      }
      stream << '\n';
    }
  } else {
    stream << text;
  }
  text.clear();
}

namespace {

// One input line as the dump shows it: its bytes without the line feed, and
// its width, which counts the line feed (shown as a blank).
struct InputLine {
  std::string_view text;
  bool hasLineFeed = false;
  size_t width = 0;
};

// The printer of one dump. It walks the input lines and the sorted
// annotations together: position is the start of the next input line, next
// the first annotation not yet printed. A line far (more than context lines)
// from every line the filter selects is hidden: it goes to the elided stream
// until the next shown line flushes it (as itself or as an ellipsis), or,
// once more than three lines wait there, to a stream that drops it. Shown
// lines are gathered in a block stream and reach the (usually unbuffered)
// dump stream in large blocks; the bytes are the same as if they were
// written one by one. The input and the annotations are the caller's and
// are only read while print runs.
class AnnotatedInputPrinter {
public:
  AnnotatedInputPrinter(OutStream &stream, bool verbose, DumpFilter filter,
                        uint32_t context, std::string_view input,
                        const std::vector<DumpAnnotation> &annotations,
                        unsigned width)
      : filter_(filter), context_(context), input_(input), width_(width),
        colorsOn_(colorsWanted(stream)),
        mode_(colorsOn_ ? ColorMode::ForceColors : ColorMode::NoColors),
        highlight_(verbose && colorsOn_), pending_(stream),
        elided_(elidedText_), next_(annotations.data()),
        end_(next_ + annotations.size()) {
    if (colorsOn_) {
      pending_.allowColors(true);
      elided_.allowColors(true);
    }
  }

  // Writes the whole dump, with its opening and closing lines.
  void print();

private:
  // The stream line goes to: the block stream for a shown line (after
  // flushing the hidden lines before it), the elided stream or the
  // dropping stream for a hidden one. Moves the selection window along.
  OutStream &streamForLine(uint64_t line);
  // Steps over the hidden lines from line up to the context of the next
  // selected line without formatting them, taking their annotations along,
  // while input remains; line is left on the last line stepped over.
  // Returns false, changing nothing, when there is no input left or not
  // more than this one line to step over.
  bool skipHiddenLines(uint64_t &line);
  // Takes the input line at position and moves position past it.
  InputLine takeInputLine();
  // Writes the line number, the line's text and its line feed.
  void writeInputLine(OutStream &out, uint64_t line, const InputLine &input);
  // With -v and colours: the text with a cyan background outside the good
  // matches on line.
  void writeHighlighted(OutStream &out, uint64_t line, const InputLine &input);
  // Writes one marker line per annotation on line and moves next past them.
  void writeMarkers(OutStream &out, uint64_t line, size_t lineWidth);

  const DumpFilter filter_;
  const uint32_t context_;
  const std::string_view input_;
  // Columns of the line numbers and labels.
  const unsigned width_;
  const bool colorsOn_;
  const ColorMode mode_;
  // Whether good matches are set apart by colour (-v with colours).
  const bool highlight_;

  BlockOutStream pending_;
  std::string elidedText_;
  StringOutStream elided_;
  // Once more than three lines are elided they can only become an
  // ellipsis, so further hidden lines need not be kept.
  NullOutStream discarded_;

  // The first annotation not yet printed, and the end of the list.
  const DumpAnnotation *next_;
  const DumpAnnotation *const end_;
  // The start of the next input line.
  size_t position_ = 0;
  // The last selected line so far (0: none), and the next one at or after
  // the current line (kNoLine: none).
  uint64_t previousSelected_ = 0;
  uint64_t nextSelected_ = 0;
  // The good matches on the line being written (kept to reuse its memory).
  std::vector<const DumpAnnotation *> goodMatches_;
};

void AnnotatedInputPrinter::print() {
  pending_ << "Input was:\n<<<<<<\n";
  for (uint64_t line = 1; position_ < input_.size() || next_ != end_; ++line) {
    OutStream &out = streamForLine(line);
    if (&out == &discarded_ && skipHiddenLines(line))
      continue;
    InputLine input = takeInputLine();
    writeInputLine(out, line, input);
    writeMarkers(out, line, input.width);
  }
  flushElidedLines(pending_, elided_, width_);
  pending_ << ">>>>>>\n";
  pending_.flush();
}

OutStream &AnnotatedInputPrinter::streamForLine(uint64_t line) {
  if (nextSelected_ < line)
    nextSelected_ = nextFilteredLine(filter_, line, next_, end_);
  if (nextSelected_ == line)
    previousSelected_ = line;
  bool farAfterPrevious =
      previousSelected_ == 0 || line - previousSelected_ > context_;
  bool farBeforeNext =
      nextSelected_ == kNoLine || nextSelected_ - line > context_;
  if (!farAfterPrevious || !farBeforeNext) {
    flushElidedLines(pending_, elided_, width_);
    return pending_;
  }
  if (lineFeedsIn(elidedText_) > 3)
    return discarded_;
  return elided_;
}

bool AnnotatedInputPrinter::skipHiddenLines(uint64_t &line) {
  const uint64_t stop =
      nextSelected_ == kNoLine ? UINT64_MAX : nextSelected_ - context_;
  if (line + 1 >= stop || position_ >= input_.size())
    return false;
  // Lines line to stop - 2 are skipped, or up to the end of the input:
  // line ends as the last one skipped.
  const uint64_t wanted = stop - 1 - line;
  const uint64_t passed = skipLineFeeds(input_, position_, wanted);
  if (passed == wanted || (passed > 0 && position_ == input_.size() &&
                           input_.back() == '\n'))
    line += passed - 1;
  else
    line += passed; // a last line without a line feed was skipped too
  while (next_ != end_ && next_->line <= line)
    ++next_;
  return true;
}

InputLine AnnotatedInputPrinter::takeInputLine() {
  InputLine taken;
  size_t lineEnd = input_.find('\n', position_);
  taken.hasLineFeed = lineEnd != std::string_view::npos;
  if (!taken.hasLineFeed)
    lineEnd = input_.size();
  taken.text = input_.substr(position_, lineEnd - position_);
  taken.width = taken.text.size() + (taken.hasLineFeed ? 1 : 0);
  position_ = taken.hasLineFeed ? lineEnd + 1 : lineEnd;
  return taken;
}

void AnnotatedInputPrinter::writeInputLine(OutStream &out, uint64_t line,
                                           const InputLine &input) {
  {
    ColorScope number(out, TermColor::Black, /*bold=*/true,
                      /*background=*/false, mode_);
    out.writeNumber(int64_t(line), width_);
    out << ": ";
  }
  // The input text is bold (the saved colour is written as the bold code
  // alone).
  {
    ColorScope bold(out, TermColor::SavedColor, /*bold=*/false,
                    /*background=*/false, mode_);
    if (highlight_) {
      writeHighlighted(out, line, input);
    } else {
      out << input.text;
      if (input.hasLineFeed)
        out << ' ';
    }
  }
  out << '\n';
}

void AnnotatedInputPrinter::writeHighlighted(OutStream &out, uint64_t line,
                                             const InputLine &input) {
  goodMatches_.clear();
  for (const DumpAnnotation *a = next_; a != end_ && a->line == line; ++a)
    if (a->isGoodMatch)
      goodMatches_.push_back(a);

  out.setColor(TermColor::Cyan, /*bold=*/true, /*background=*/true);
  bool inGoodMatch = false;
  size_t runStart = 0;
  for (size_t column = 1; column <= input.width; ++column) {
    bool inside = std::any_of(
        goodMatches_.begin(), goodMatches_.end(),
        [column](const DumpAnnotation *a) {
          return a->startColumn <= column && column < a->endColumn;
        });
    if (inside != inGoodMatch) {
      out << input.text.substr(runStart, column - 1 - runStart);
      runStart = column - 1;
      if (inside)
        out.clearColor();
      else
        out.setColor(TermColor::Cyan, /*bold=*/true, /*background=*/true);
      inGoodMatch = inside;
    }
  }
  out << input.text.substr(runStart);
  if (input.hasLineFeed)
    out << ' ';
}

void AnnotatedInputPrinter::writeMarkers(OutStream &out, uint64_t line,
                                         size_t lineWidth) {
  for (; next_ != end_ && next_->line == line; ++next_) {
    const AnnotationMarker &marker = next_->marker;
    ColorScope markerColor(out, marker.color, /*bold=*/true,
                           /*background=*/false, mode_);
    out.writeJustified(next_->label, width_, Justify::Left);
    out << "  ";
    uint64_t start = std::max<uint64_t>(next_->startColumn, 1);
    writeRepeated(out, ' ', start - 1);
    out << marker.symbol;
    // Tildes up to the end column, but never beyond the line width.
    uint64_t column = start + 1;
    uint64_t stop = std::min<uint64_t>(next_->endColumn, lineWidth + 1);
    if (stop > column) {
      writeRepeated(out, '~', stop - column);
      column = stop;
    }
    if (!marker.note.empty()) {
      // Notes start after the input line, so that a later marker on the
      // same line cannot seem to point at this note.
      if (column <= lineWidth)
        writeRepeated(out, ' ', lineWidth + 1 - column);
      out << ' ' << marker.note;
    }
    out << '\n';
  }
}

} // namespace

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
  AnnotatedInputPrinter(stream, options.verbose, filter, context, input,
                        annotations, width)
      .print();
}

void printDumpHelp(OutStream *target) {
  OutStream &os = target ? *target : standardOutput();
  auto marker = [&os](std::string_view text) {
    ColorScope scope(os, TermColor::SavedColor, /*bold=*/true,
                     /*background=*/false, ColorMode::AutoColors);
    os << text;
  };
  auto colored = [&os](std::string_view text, TermColor color,
                       bool background = false) {
    ColorScope scope(os, color, /*bold=*/true, background,
                     ColorMode::AutoColors);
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
  colored("unmatched input", TermColor::Cyan, /*background=*/true);
  os << '\n';
}

} // namespace trovex
