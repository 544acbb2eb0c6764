// The registry of loaded texts, line lookup and located diagnostics.
//
// Entries own their texts and are never removed, so positions (pointers into
// the texts) stay valid for the registry's life. The line-feed table of a
// text is built lazily in the narrowest offset width its length allows.
#include "support/output/SourceBuffers.h"

#include "support/output/OutStream.h"

#include <algorithm>
#include <string.h>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <variant>

namespace trovex {

namespace {

// Offsets of every line feed of a text, in the narrowest width that holds
// every offset of that text.
using NewlineTable =
    std::variant<std::monostate, std::vector<uint8_t>, std::vector<uint16_t>,
                 std::vector<uint32_t>, std::vector<uint64_t>>;

template <typename T>
std::vector<T> collectNewlines(const char *start, const char *end) {
  std::vector<T> offsets;
  for (const char *p = start; p != end; ++p) {
    p = static_cast<const char *>(std::memchr(p, '\n', size_t(end - p)));
    if (!p)
      break;
    offsets.push_back(T(p - start));
  }
  return offsets;
}

// Whether c ends a line for the purpose of columns and line texts.
inline bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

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

// Expands line for display: each tab of source becomes copies of the
// character at the same index of line (a space for the source line itself)
// up to the next multiple of the tab stop, at least one. Built as one string
// so an unbuffered stream gets it in one write.
std::string expandTabs(std::string_view source, std::string_view line) {
  std::string out;
  out.reserve(line.size() + 8);
  for (size_t i = 0; i < line.size(); ++i) {
    if (i < source.size() && source[i] == '\t') {
      do
        out += line[i];
      while (out.size() % kTabStop != 0);
    } else {
      out += line[i];
    }
  }
  out += '\n';
  return out;
}

} // namespace

struct SourceBuffers::Entry {
  std::unique_ptr<TextBuffer> text;
  mutable NewlineTable newlines;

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

unsigned SourceBuffers::lineNumber(unsigned id, SourcePos position) const {
  const Entry &entry = *entries_[id - 1];
  uint64_t offset = uint64_t(position - entry.text->start());
  return std::visit(
      [offset](const auto &offsets) -> unsigned {
        if constexpr (std::is_same_v<std::decay_t<decltype(offsets)>,
                                     std::monostate>) {
          return 1;
        } else {
          // Line feeds before the position; one at the position ends the
          // position's own line.
          auto first = std::lower_bound(offsets.begin(), offsets.end(), offset,
                                        [](auto entryOffset, uint64_t value) {
                                          return uint64_t(entryOffset) < value;
                                        });
          return unsigned(1 + (first - offsets.begin()));
        }
      },
      entry.table());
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

std::pair<unsigned, unsigned> SourceBuffers::lineAndColumn(SourcePos position,
                                                           unsigned id) const {
  if (id == 0)
    id = findBuffer(position);
  if (id == 0)
    return {0, 0};
  // The line start comes from the line-feed table, so a long line is not
  // walked byte by byte; a carriage return after it restarts the column.
  const Entry &entry = *entries_[id - 1];
  const char *start = entry.text->start();
  const unsigned line = lineNumber(id, position);
  const char *lineStart = start;
  if (line > 1)
    lineStart = std::visit(
        [&](const auto &offsets) -> const char * {
          if constexpr (std::is_same_v<std::decay_t<decltype(offsets)>,
                                       std::monostate>)
            return start;
          else
            return start + uint64_t(offsets[line - 2]) + 1;
        },
        entry.table());
  if (position > lineStart) {
    const void *carriageReturn =
        memrchr(lineStart, '\r', size_t(position - lineStart));
    if (carriageReturn)
      lineStart = static_cast<const char *>(carriageReturn) + 1;
  }
  return {line, unsigned(position - lineStart) + 1};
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

  const char *lineStart = position;
  while (lineStart != text.start() && !isLineBreak(lineStart[-1]))
    --lineStart;
  const char *lineEnd = position;
  while (lineEnd != text.end() && !isLineBreak(*lineEnd))
    ++lineEnd;
  diagnostic.lineText.assign(lineStart, lineEnd);

  for (const SourceSpan &span : spans) {
    if (span.start == nullptr || lessAddress(lineEnd, span.start) ||
        lessAddress(span.end, lineStart))
      continue;
    const char *from =
        lessAddress(span.start, lineStart) ? lineStart : span.start;
    const char *to = lessAddress(lineEnd, span.end) ? lineEnd : span.end;
    diagnostic.ranges.emplace_back(uint32_t(from - lineStart),
                                   uint32_t(to - lineStart));
  }

  diagnostic.line = int32_t(lineNumber(id, position));
  diagnostic.column = int32_t(position - lineStart);
  return diagnostic;
}

void SourceBuffers::printDiagnostic(
    SourcePos position, DiagSeverity kind, std::string_view message,
    const std::vector<SourceSpan> &spans) const {
  render(makeDiagnostic(position, kind, message, spans), standardError());
}

void SourceBuffers::render(const DiagMessage &diagnostic, OutStream &stream) {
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
    ColorScope bold(stream, TermColor::SavedColor, true);
    stream << header;
  }

  const SeverityStyle &style = kSeverityStyles[int(diagnostic.kind)];
  {
    ColorScope label(stream, style.color, true);
    stream << style.label;
  }
  {
    ColorScope bold(stream, TermColor::SavedColor, true);
    stream << diagnostic.message + '\n';
  }

  if (diagnostic.line == -1 || diagnostic.column == -1)
    return;

  const std::string &line = diagnostic.lineText;
  // The source line, its tabs shown as spaces.
  std::string shown(line);
  std::replace(shown.begin(), shown.end(), '\t', ' ');
  if (std::any_of(line.begin(), line.end(),
                  [](char c) { return (unsigned char)c >= 128; })) {
    stream << expandTabs(line, shown);
    return;
  }

  std::string caret(line.size() + 1, ' ');
  for (const auto &[from, to] : diagnostic.ranges) {
    size_t stop = std::min<size_t>(to, caret.size());
    for (size_t i = from; i < stop; ++i)
      caret[i] = '~';
  }
  caret[std::min<size_t>(size_t(diagnostic.column), line.size())] = '^';
  caret.erase(caret.find_last_not_of(' ') + 1);

  stream << expandTabs(line, shown);

  ColorScope green(stream, TermColor::Green, true);
  stream << expandTabs(line, caret);
}

} // namespace trovex
