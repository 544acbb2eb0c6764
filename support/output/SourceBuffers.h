// The registry of loaded texts and the located diagnostics that point into
// them.
//
// Every text the program may point into is registered once; positions are
// plain pointers (SourcePos) into registered texts and stay valid as long as
// the registry lives. Entries are never removed. Line-feed offsets of a text
// are collected on its first line-number lookup and kept.
#pragma once

#include "support/system/LargePages.h"
#include "support/system/TextBuffer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovex {

class DiagnosticLog;
class OutStream;

// A pointer to a byte of a registered text, or just after its last byte;
// null means no position.
using SourcePos = const char *;

// A range [start, end) of registered text.
struct SourceSpan {
  SourcePos start = nullptr;
  SourcePos end = nullptr;
};

enum class DiagSeverity { Error = 0, Warning = 1, Remark = 2, Note = 3 };

// A fully rendered diagnostic, independent of the registry once made.
struct DiagMessage {
  const class SourceBuffers *sourceBuffers = nullptr;
  SourcePos position = nullptr;
  std::string fileName;
  // Line and column are 64-bit: a text over 4 GiB has positions beyond any
  // 32-bit count.
  int64_t line = 0;    // 1-based; 0 without a position
  int64_t column = -1; // 0-based; -1 without a position
  DiagSeverity kind = DiagSeverity::Error;
  std::string message;
  // The one copy of the source line; rendering copies it no further.
  std::string lineText;
  // Highlighted ranges [from, to) as offsets into lineText.
  std::vector<std::pair<uint64_t, uint64_t>> ranges;
};

// Where an offset of a text falls among its lines: the 1-based line and the
// offset at which that line starts (just after the line feed ending the line
// before). newlines holds the offset of every line feed of the text in
// increasing order; a line feed at offset belongs to the line it ends.
struct LinePlace {
  uint64_t line = 1;
  uint64_t lineStart = 0;
};
// The line-feed offsets of a text; a large text's table lives in large
// pages.
template <typename Offset>
using LineFeedOffsets = std::vector<Offset, LargePageAllocator<Offset>>;
template <typename Offset>
LinePlace placeAmongLines(const LineFeedOffsets<Offset> &newlines,
                          uint64_t offset);

class SourceBuffers {
public:
  SourceBuffers();
  ~SourceBuffers();
  SourceBuffers(const SourceBuffers &) = delete;
  SourceBuffers &operator=(const SourceBuffers &) = delete;

  // Takes ownership of a text; returns its 1-based identifier.
  unsigned addBuffer(std::unique_ptr<TextBuffer> text);
  // Gives text id its line checkpoints (lineCheckpoints of its whole
  // text), from which its places are then counted.
  void setLineCheckpoints(unsigned id, std::vector<uint64_t> checkpoints);
  // The text of a valid identifier.
  const TextBuffer &bufferAt(unsigned id) const;
  unsigned bufferCount() const;
  // The first text containing position (its end counts), or 0.
  unsigned findBuffer(SourcePos position) const;
  // 1-based line of position in text id.
  uint64_t lineNumber(unsigned id, SourcePos position) const;
  // 1-based (line, column); id 0 finds the text with findBuffer; (0, 0) for
  // a position outside every text. A carriage return restarts the column.
  std::pair<uint64_t, uint64_t> lineAndColumn(SourcePos position,
                                              unsigned id = 0) const;
  // Bytes per entry of text id's line-feed table (1, 2, 4 or 8), or 0 while
  // the table is not built yet.
  unsigned newlineTableWidth(unsigned id) const;
  DiagMessage makeDiagnostic(SourcePos position, DiagSeverity kind,
                             std::string_view message,
                             const std::vector<SourceSpan> &spans = {}) const;
  // makeDiagnostic, then render to standard error.
  void printDiagnostic(SourcePos position, DiagSeverity kind,
                       std::string_view message,
                       const std::vector<SourceSpan> &spans = {}) const;
  // Writes a diagnostic: header, colored label, message, line, caret line.
  // The line and caret line are written in blocks straight from lineText:
  // however long the line, no further copy of it is made. When the registry
  // that made the diagnostic has a log recording stream, the diagnostic is
  // added to it.
  static void render(const DiagMessage &diagnostic, OutStream &stream);

  // Where diagnostics made by this registry are recorded as they are
  // rendered (none by default); log must outlive the registry's use.
  void setDiagnosticLog(DiagnosticLog *log) { log_ = log; }

private:
  static void renderText(const DiagMessage &diagnostic, OutStream &stream);

  struct Entry;
  // Where position falls among the lines of text id.
  LinePlace place(unsigned id, SourcePos position) const;
  std::vector<std::unique_ptr<Entry>> entries_;
  DiagnosticLog *log_ = nullptr;
};

} // namespace trovex
