// The registry of loaded texts, line lookup and located diagnostics.
//
// Entries own their texts and are never removed, so positions (pointers into
// the texts) stay valid for the registry's life. The line-feed table of a
// text is built lazily in the narrowest offset width its length allows.
#include "support/output/SourceBuffers.h"

#include "support/output/DiagnosticLog.h"

#include "support/output/OutStream.h"
#include "support/text/LineFeeds.h"

#include <algorithm>
#include <string.h>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <variant>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

// Offsets of every line feed of a text, in the narrowest width that holds
// every offset of that text.
using NewlineTable =
    std::variant<std::monostate, LineFeedOffsets<uint8_t>,
                 LineFeedOffsets<uint16_t>, LineFeedOffsets<uint32_t>,
                 LineFeedOffsets<uint64_t>>;

// Calls found(offset) for the offset of every line feed of [start, end), in
// increasing order; blocks of 16 bytes are looked at whole.
template <typename Found>
void forEachNewline(const char *start, const char *end, Found found) {
  const char *p = start;
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  for (; end - p >= 16; p += 16) {
    unsigned bits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), newline)));
    while (bits != 0) {
      found(uint64_t(p - start) + unsigned(__builtin_ctz(bits)));
      bits &= bits - 1;
    }
  }
#endif
  for (; p != end; ++p)
    if (*p == '\n')
      found(uint64_t(p - start));
}

// The table is counted first and then filled, so that it is written once
// at its final size.
template <typename T>
LineFeedOffsets<T> collectNewlines(const char *start, const char *end) {
  LineFeedOffsets<T> offsets;
  offsets.reserve(size_t(countLineFeeds(start, end)));
  forEachNewline(start, end,
                 [&](uint64_t offset) { offsets.push_back(T(offset)); });
  return offsets;
}

bool lessAddress(const char *a, const char *b) {
  return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
}

struct SeverityStyle {
  const char *label;
  TermColor color;
};

// Indexed by DiagSeverity.
constexpr SeverityStyle kSeverityStyles[] = {
    {"error: ", TermColor::Red},
    {"warning: ", TermColor::Magenta},
    {"remark: ", TermColor::Blue},
    {"note: ", TermColor::Black},
};
static_assert(int(DiagSeverity::Note) == 3,
              "kSeverityStyles follows DiagSeverity");

constexpr unsigned kTabStop = 8;

// Gathers the bytes of a rendered line and hands them to the stream in
// blocks, so that a line of any length costs one block of memory: a line
// that fits in a block reaches an unbuffered stream in one write, as a
// string built whole would.
class BlockWriter {
public:
  // expected is the number of bytes the line will most likely take.
  BlockWriter(OutStream &stream, uint64_t expected)
      : stream_(stream),
        size_(size_t(std::min<uint64_t>(expected + 1, kBlockSize))),
        block_(new char[size_]) {}
  ~BlockWriter() { flush(); }
  BlockWriter(const BlockWriter &) = delete;
  BlockWriter &operator=(const BlockWriter &) = delete;

  // Display columns written so far on this line.
  uint64_t column() const { return column_; }
  void put(char c) {
    if (used_ == size_)
      flush();
    block_[used_++] = c;
    ++column_;
  }
  void repeat(char c, uint64_t count) {
    column_ += count;
    while (count > 0) {
      if (used_ == size_)
        flush();
      size_t n = size_t(std::min<uint64_t>(count, size_ - used_));
      std::memset(block_.get() + used_, c, n);
      used_ += n;
      count -= n;
    }
  }
  void append(const char *bytes, size_t size) {
    column_ += size;
    if (size > size_ - used_) {
      flush();
      if (size >= size_) {
        stream_.write(bytes, size);
        return;
      }
    }
    std::memcpy(block_.get() + used_, bytes, size);
    used_ += size;
  }
  void flush() {
    if (used_ != 0)
      stream_.write(block_.get(), used_);
    used_ = 0;
  }

private:
  static constexpr size_t kBlockSize = 65536;
  OutStream &stream_;
  size_t size_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  uint64_t column_ = 0;
};

// Writes fill for source bytes [from, to) of a line: one copy per byte, a
// tab of the source taking copies up to the next multiple of the tab stop,
// at least one.
void fillColumns(BlockWriter &out, std::string_view source, uint64_t from,
                 uint64_t to, char fill) {
  while (from < to) {
    uint64_t plainEnd = to;
    if (from < source.size()) {
      uint64_t searchEnd = std::min<uint64_t>(to, source.size());
      const void *tab =
          std::memchr(source.data() + from, '\t', size_t(searchEnd - from));
      if (tab)
        plainEnd = uint64_t(static_cast<const char *>(tab) - source.data());
    }
    out.repeat(fill, plainEnd - from);
    from = plainEnd;
    if (from == to)
      break;
    do
      out.put(fill);
    while (out.column() % kTabStop != 0);
    ++from;
  }
}

// Writes the source line, each tab shown as spaces up to the next multiple
// of the tab stop (at least one), and a line feed.
void writeSourceLine(OutStream &stream, std::string_view line) {
  BlockWriter out(stream, line.size() + kTabStop);
  size_t from = 0;
  while (from < line.size()) {
    const void *tab =
        std::memchr(line.data() + from, '\t', line.size() - from);
    size_t plainEnd = tab ? size_t(static_cast<const char *>(tab) - line.data())
                          : line.size();
    out.append(line.data() + from, plainEnd - from);
    from = plainEnd;
    if (from == line.size())
      break;
    do
      out.put(' ');
    while (out.column() % kTabStop != 0);
    ++from;
  }
  out.put('\n');
}

// Writes the caret line under line: '^' at caretAt, '~' over the ranges
// (clipped to one byte past the line), spaces elsewhere, trailing spaces
// dropped; each column under a tab is widened the way the tab is.
void writeCaretLine(OutStream &stream, std::string_view line, uint64_t caretAt,
                    const std::vector<std::pair<uint64_t, uint64_t>> &ranges) {
  const uint64_t width = uint64_t(line.size()) + 1;
  // The stretch between two neighbouring boundaries holds one character.
  std::vector<uint64_t> bounds = {0, caretAt, caretAt + 1};
  uint64_t last = caretAt + 1;
  for (const auto &[from, to] : ranges) {
    uint64_t stop = std::min(to, width);
    if (from >= stop)
      continue;
    bounds.push_back(from);
    bounds.push_back(stop);
    last = std::max(last, stop);
  }
  std::sort(bounds.begin(), bounds.end());
  bounds.erase(std::unique(bounds.begin(), bounds.end()), bounds.end());

  BlockWriter out(stream, last + kTabStop);
  for (size_t i = 0; i + 1 < bounds.size() && bounds[i] < last; ++i) {
    const uint64_t from = bounds[i];
    const uint64_t to = std::min(bounds[i + 1], last);
    char fill = ' ';
    if (from == caretAt)
      fill = '^';
    else if (std::any_of(ranges.begin(), ranges.end(), [&](const auto &range) {
               return range.first <= from && from < std::min(range.second, width);
             }))
      fill = '~';
    fillColumns(out, line, from, to, fill);
  }
  out.put('\n');
}

} // namespace

// Texts of at least this size are placed by counting line feeds until the
// count has cost two passes over the text: a table costs one more pass and
// its memory, and places near the last one cost little to count.
constexpr uint64_t kCountedLookupMinimum = uint64_t(1) << 20;

struct SourceBuffers::Entry {
  std::unique_ptr<TextBuffer> text;
  mutable NewlineTable newlines;
  // Before a large text's table is built: the last place looked up, at
  // cursorOffset, and the bytes counted so far. A run that fails reports
  // a few places, each near the last: counting from the last one (forward,
  // or back when that is shorter than from the start) costs about one pass
  // over the text, where a table costs two and its memory. Places spread
  // over the text cost more to count; after two passes the table is built.
  mutable uint64_t cursorOffset = 0;
  mutable LinePlace cursorPlace;
  mutable uint64_t counted = 0;
  // Line feeds before every kLineCheckpointStride bytes, when given.
  std::vector<uint64_t> checkpoints;

  LinePlace place(uint64_t offset) const {
    const uint64_t size = text->size();
    if (!std::holds_alternative<std::monostate>(newlines) ||
        size < kCountedLookupMinimum || counted / 2 > size)
      return std::visit(
          [offset](const auto &offsets) -> LinePlace {
            if constexpr (std::is_same_v<std::decay_t<decltype(offsets)>,
                                         std::monostate>)
              return LinePlace{};
            else
              return placeAmongLines(offsets, offset);
          },
          table());
    // From the checkpoint before offset when the last place is not nearer.
    const uint64_t chunk = offset / kLineCheckpointStride;
    const uint64_t checkpointOffset = chunk * kLineCheckpointStride;
    if (chunk < checkpoints.size() &&
        (offset < cursorOffset || cursorOffset < checkpointOffset)) {
      cursorOffset = checkpointOffset;
      cursorPlace.line = 1 + checkpoints[chunk];
      cursorPlace.lineStart = lineStartBefore(checkpointOffset);
    }
    if (offset < cursorOffset) {
      if (offset >= cursorOffset - offset) {
        // Nearer the last place than the start: counted back from there.
        const char *from = text->start() + offset;
        const char *to = text->start() + cursorOffset;
        cursorPlace.line -= countLineFeeds(from, to);
        cursorPlace.lineStart = lineStartBefore(offset);
        counted += cursorOffset - offset;
        cursorOffset = offset;
        return cursorPlace;
      }
      cursorOffset = 0;
      cursorPlace = LinePlace{};
    }
    const char *from = text->start() + cursorOffset;
    const char *to = text->start() + offset;
    // A line feed at offset ends the offset's own line: not counted.
    const uint64_t feeds = countLineFeeds(from, to);
    if (feeds != 0) {
      const void *last = memrchr(from, '\n', size_t(to - from));
      cursorPlace.lineStart =
          uint64_t(static_cast<const char *>(last) - text->start()) + 1;
      cursorPlace.line += feeds;
    }
    counted += offset - cursorOffset;
    cursorOffset = offset;
    return cursorPlace;
  }

  // The start of the line holding offset, found back from it; the bytes
  // looked at count as counted, so that places on very long lines end up
  // in the table rather than searching the same line again and again.
  uint64_t lineStartBefore(uint64_t offset) const {
    const void *last = memrchr(text->start(), '\n', size_t(offset));
    const uint64_t start =
        last ? uint64_t(static_cast<const char *>(last) - text->start()) + 1
             : 0;
    counted += offset - start;
    return start;
  }

  const NewlineTable &table() const {
    if (std::holds_alternative<std::monostate>(newlines)) {
      const char *start = text->start(), *end = text->end();
      uint64_t size = uint64_t(end - start);
      if (size < (uint64_t(1) << 8))
        newlines = collectNewlines<uint8_t>(start, end);
      else if (size < (uint64_t(1) << 16))
        newlines = collectNewlines<uint16_t>(start, end);
      else if (size < (uint64_t(1) << 32))
        newlines = collectNewlines<uint32_t>(start, end);
      else
        newlines = collectNewlines<uint64_t>(start, end);
    }
    return newlines;
  }
};

void SourceBuffers::setLineCheckpoints(unsigned id,
                                       std::vector<uint64_t> checkpoints) {
  entries_[id - 1]->checkpoints = std::move(checkpoints);
}

SourceBuffers::SourceBuffers() = default;
SourceBuffers::~SourceBuffers() = default;

unsigned SourceBuffers::addBuffer(std::unique_ptr<TextBuffer> text) {
  auto entry = std::make_unique<Entry>();
  entry->text = std::move(text);
  entries_.push_back(std::move(entry));
  return unsigned(entries_.size());
}

const TextBuffer &SourceBuffers::bufferAt(unsigned id) const {
  return *entries_[id - 1]->text;
}

unsigned SourceBuffers::bufferCount() const {
  return unsigned(entries_.size());
}

unsigned SourceBuffers::findBuffer(SourcePos position) const {
  if (position == nullptr)
    return 0;
  for (size_t i = 0; i < entries_.size(); ++i) {
    const TextBuffer &text = *entries_[i]->text;
    if (!lessAddress(position, text.start()) &&
        !lessAddress(text.end(), position))
      return unsigned(i + 1);
  }
  return 0;
}

template <typename Offset>
LinePlace placeAmongLines(const LineFeedOffsets<Offset> &newlines,
                          uint64_t offset) {
  // Line feeds before the offset; one at the offset ends the offset's own
  // line.
  auto first = std::lower_bound(newlines.begin(), newlines.end(), offset,
                                [](Offset entryOffset, uint64_t value) {
                                  return uint64_t(entryOffset) < value;
                                });
  LinePlace place;
  place.line = 1 + uint64_t(first - newlines.begin());
  if (first != newlines.begin())
    place.lineStart = uint64_t(first[-1]) + 1;
  return place;
}

template LinePlace placeAmongLines(const LineFeedOffsets<uint8_t> &, uint64_t);
template LinePlace placeAmongLines(const LineFeedOffsets<uint16_t> &,
                                   uint64_t);
template LinePlace placeAmongLines(const LineFeedOffsets<uint32_t> &,
                                   uint64_t);
template LinePlace placeAmongLines(const LineFeedOffsets<uint64_t> &,
                                   uint64_t);

LinePlace SourceBuffers::place(unsigned id, SourcePos position) const {
  const Entry &entry = *entries_[id - 1];
  return entry.place(uint64_t(position - entry.text->start()));
}

uint64_t SourceBuffers::lineNumber(unsigned id, SourcePos position) const {
  return place(id, position).line;
}

unsigned SourceBuffers::newlineTableWidth(unsigned id) const {
  return std::visit(
      [](const auto &offsets) -> unsigned {
        if constexpr (std::is_same_v<std::decay_t<decltype(offsets)>,
                                     std::monostate>)
          return 0;
        else
          return unsigned(sizeof(offsets[0]));
      },
      entries_[id - 1]->newlines);
}

std::pair<uint64_t, uint64_t> SourceBuffers::lineAndColumn(SourcePos position,
                                                           unsigned id) const {
  if (id == 0)
    id = findBuffer(position);
  if (id == 0)
    return {0, 0};
  // The line start comes from the line-feed table, so a long line is not
  // walked byte by byte; a carriage return after it restarts the column.
  const LinePlace where = place(id, position);
  const char *lineStart = bufferAt(id).start() + where.lineStart;
  if (position > lineStart) {
    const void *carriageReturn =
        memrchr(lineStart, '\r', size_t(position - lineStart));
    if (carriageReturn)
      lineStart = static_cast<const char *>(carriageReturn) + 1;
  }
  return {where.line, uint64_t(position - lineStart) + 1};
}

DiagMessage
SourceBuffers::makeDiagnostic(SourcePos position, DiagSeverity kind,
                              std::string_view message,
                              const std::vector<SourceSpan> &spans) const {
  DiagMessage diagnostic;
  diagnostic.sourceBuffers = this;
  diagnostic.position = position;
  diagnostic.kind = kind;
  diagnostic.message = std::string(message);

  unsigned id = findBuffer(position);
  if (id == 0) {
    // No position (or one outside every registered text).
    diagnostic.fileName = "<unknown>";
    diagnostic.line = 0;
    diagnostic.column = -1;
    return diagnostic;
  }

  const TextBuffer &text = bufferAt(id);
  diagnostic.fileName = std::string(text.name());

  // The line around position ends at a line feed or a carriage return.
  // Both ends are found with memory searches: the line start from the
  // line-feed table, then the last carriage return between it and position.
  const LinePlace where = place(id, position);
  const char *lineStart = text.start() + where.lineStart;
  if (position > lineStart) {
    const void *carriageReturn =
        memrchr(lineStart, '\r', size_t(position - lineStart));
    if (carriageReturn)
      lineStart = static_cast<const char *>(carriageReturn) + 1;
  }
  const char *lineEnd = text.end();
  if (const void *lineFeed =
          std::memchr(position, '\n', size_t(text.end() - position)))
    lineEnd = static_cast<const char *>(lineFeed);
  if (const void *carriageReturn =
          std::memchr(position, '\r', size_t(lineEnd - position)))
    lineEnd = static_cast<const char *>(carriageReturn);
  diagnostic.lineText.assign(lineStart, lineEnd);

  for (const SourceSpan &span : spans) {
    if (span.start == nullptr || lessAddress(lineEnd, span.start) ||
        lessAddress(span.end, lineStart))
      continue;
    const char *from =
        lessAddress(span.start, lineStart) ? lineStart : span.start;
    const char *to = lessAddress(lineEnd, span.end) ? lineEnd : span.end;
    diagnostic.ranges.emplace_back(uint64_t(from - lineStart),
                                   uint64_t(to - lineStart));
  }

  diagnostic.line = int64_t(where.line);
  diagnostic.column = int64_t(position - lineStart);
  return diagnostic;
}

void SourceBuffers::printDiagnostic(
    SourcePos position, DiagSeverity kind, std::string_view message,
    const std::vector<SourceSpan> &spans) const {
  render(makeDiagnostic(position, kind, message, spans), standardError());
}

void SourceBuffers::render(const DiagMessage &diagnostic, OutStream &stream) {
  DiagnosticLog *log =
      diagnostic.sourceBuffers ? diagnostic.sourceBuffers->log_ : nullptr;
  if (!log || !log->records(stream)) {
    renderText(diagnostic, stream);
    return;
  }
  uint64_t begin = stream.tell();
  renderText(diagnostic, stream);
  LoggedDiagnostic entry;
  entry.kind = diagnostic.kind;
  entry.fileName =
      diagnostic.fileName == "-" ? std::string("<stdin>") : diagnostic.fileName;
  entry.line = diagnostic.line;
  entry.column = diagnostic.column;
  entry.message = diagnostic.message;
  entry.begin = begin;
  entry.end = stream.tell();
  log->add(std::move(entry));
}

void SourceBuffers::renderText(const DiagMessage &diagnostic,
                               OutStream &stream) {
  // Pieces are gathered first so that an unbuffered stream gets few writes.
  {
    std::string header;
    if (!diagnostic.fileName.empty()) {
      StringOutStream text(header);
      if (diagnostic.fileName == "-")
        text << "<stdin>";
      else
        text << diagnostic.fileName;
      if (diagnostic.line != -1) {
        text << ':' << diagnostic.line;
        if (diagnostic.column != -1)
          text << ':' << (diagnostic.column + 1);
      }
      text << ": ";
    }
    ColorScope bold(stream, TermColor::SavedColor, /*bold=*/true);
    stream << header;
  }

  const SeverityStyle &style = kSeverityStyles[int(diagnostic.kind)];
  {
    ColorScope label(stream, style.color, /*bold=*/true);
    stream << style.label;
  }
  {
    ColorScope bold(stream, TermColor::SavedColor, /*bold=*/true);
    stream << diagnostic.message + '\n';
  }

  if (diagnostic.line == -1 || diagnostic.column == -1)
    return;

  const std::string_view line = diagnostic.lineText;
  writeSourceLine(stream, line);
  // A line with bytes beyond ASCII gets no caret line: its columns would
  // not line up on a terminal.
  if (std::any_of(line.begin(), line.end(),
                  [](char c) { return (unsigned char)c >= 128; }))
    return;

  ColorScope green(stream, TermColor::Green, /*bold=*/true);
  writeCaretLine(stream,
                 line, std::min<uint64_t>(uint64_t(diagnostic.column), line.size()),
                 diagnostic.ranges);
}

} // namespace trovex
