// Structured diagnostics from a run's error text and its log.
#include "library/ResultDiagnostics.h"

#include "support/output/DiagnosticLog.h"

#include <algorithm>
#include <string>

namespace trovex {

namespace {

DiagnosticKind kindOf(DiagSeverity severity) {
  switch (severity) {
  case DiagSeverity::Error:
    return DiagnosticKind::Error;
  case DiagSeverity::Warning:
    return DiagnosticKind::Warning;
  case DiagSeverity::Remark:
    return DiagnosticKind::Remark;
  case DiagSeverity::Note:
    return DiagnosticKind::Note;
  }
  // Reached only for a value outside the four listed severities, which is then reported as an
  // error.
  return DiagnosticKind::Error;
}

// Adds diagnostic, as a note of the last diagnostic when it is a note and
// there is one.
void append(Diagnostic diagnostic, std::vector<Diagnostic> &diagnostics) {
  // A note with nothing before it cannot be attached, so it becomes a top-level diagnostic.
  if (diagnostic.kind == DiagnosticKind::Note && !diagnostics.empty())
    diagnostics.back().notes.push_back(std::move(diagnostic));
  else
    diagnostics.push_back(std::move(diagnostic));
}

// One diagnostic per non-empty line of text.
void appendUnplaced(std::string_view text,
                    std::vector<Diagnostic> &diagnostics) {
  while (!text.empty()) {
    // With no line feed left, find gives npos, and the clamp makes the rest of the text one line.
    size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    // Drops the line and its line feed. With "a\nb", "a" drops two bytes; then "b" has end 1, and
    // min(2, 1) empties the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.empty())
      continue;
    Diagnostic diagnostic;
    static constexpr struct {
      std::string_view label;
      DiagnosticKind kind;
    } kLabels[] = {{"error: ", DiagnosticKind::Error},
                   {"warning: ", DiagnosticKind::Warning}};
    // A line without either label keeps the Diagnostic's default kind and its whole text as the
    // message.
    for (const auto &label : kLabels) {
      if (line.starts_with(label.label)) {
        diagnostic.kind = label.kind;
        line.remove_prefix(label.label.size());
        break;
      }
    }
    diagnostic.message = std::string(line);
    append(std::move(diagnostic), diagnostics);
  }
}

} // namespace

void collectDiagnostics(std::string_view text, uint64_t end,
                        const std::vector<LoggedDiagnostic> &log,
                        std::vector<Diagnostic> &diagnostics) {
  end = std::min<uint64_t>(end, text.size());
  uint64_t position = 0;
  for (const LoggedDiagnostic &entry : log) {
    // An entry starting before the last one ended, or reaching past end, is skipped; its bytes in
    // range are read as unplaced lines instead.
    if (entry.begin < position || entry.end > end)
      continue;
    appendUnplaced(text.substr(position, entry.begin - position), diagnostics);
    Diagnostic diagnostic;
    diagnostic.kind = kindOf(entry.kind);
    diagnostic.message = entry.message;
    diagnostic.file = entry.fileName;
    diagnostic.line = entry.line > 0 ? uint64_t(entry.line) : 0;
    // The log's column counts from 0 and the result's from 1, so 4 becomes 5. A missing line makes
    // both fields 0.
    diagnostic.column =
        entry.line > 0 && entry.column >= 0 ? uint64_t(entry.column) + 1 : 0;
    append(std::move(diagnostic), diagnostics);
    position = entry.end;
  }
  // Bytes after the last used entry, up to end, become unplaced lines.
  appendUnplaced(text.substr(position, end - position), diagnostics);
}

} // namespace trovex
