// A record of the located diagnostics rendered to one stream, with the
// bytes of the stream each one took: what a caller of the library gets as
// structured diagnostics beside the text.
//
// Entries own copies of their texts; the stream is only compared by
// address, never written through.
#pragma once

#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <string>
#include <vector>

namespace trovex {

class OutStream;

// One rendered diagnostic.
struct LoggedDiagnostic {
  DiagSeverity kind = DiagSeverity::Error;
  std::string fileName; // as rendered ("<stdin>" for standard input)
  int64_t line = 0;     // 1-based; 0 or -1 without a place
  int64_t column = -1;  // 0-based; -1 without a place
  std::string message;
  // The stream bytes [begin, end) the diagnostic was rendered into.
  uint64_t begin = 0;
  uint64_t end = 0;
};

class DiagnosticLog {
public:
  // Records the diagnostics rendered to stream, which must outlive the log.
  explicit DiagnosticLog(const OutStream &stream) : stream_(&stream) {}

  // True when diagnostics rendered to stream belong in this log.
  bool records(const OutStream &stream) const { return &stream == stream_; }
  void add(LoggedDiagnostic entry) { entries_.push_back(std::move(entry)); }
  const std::vector<LoggedDiagnostic> &entries() const { return entries_; }

private:
  const OutStream *stream_;
  std::vector<LoggedDiagnostic> entries_;
};

} // namespace trovex
