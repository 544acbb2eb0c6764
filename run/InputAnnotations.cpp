// Labels, marker styles and per-line fragments of the input dump's
// annotations. A record spanning several input lines becomes one fragment
// per line; continuation fragments are drawn with '~' from column 1.
#include "run/InputAnnotations.h"

#include "support/output/SourceBuffers.h"

#include <algorithm>
#include <unordered_map>

namespace trovex {

AnnotationMarker markerFor(MatchKind kind) {
  // One case per kind: a kind added to match/MatchDiag.h without a marker
  // here draws a warning.
  switch (kind) {
  case MatchKind::ExpectedFound:
    return {'^', TermColor::Green, "", false};
  case MatchKind::ExcludedFound:
    return {'!', TermColor::Red, "error: no match expected", true};
  case MatchKind::WrongLine:
    return {'!', TermColor::Red, "error: match on wrong line", true};
  case MatchKind::Discarded:
    return {'!', TermColor::Cyan, "discard: overlaps earlier match", false};
  case MatchKind::ErrorAfterMatch:
    return {'!', TermColor::Red, "error: unknown error after match", true};
  case MatchKind::ExcludedNotFound:
    return {'X', TermColor::Green, "", false};
  case MatchKind::ExpectedNotFound:
    return {'X', TermColor::Red, "error: no match found", true};
  case MatchKind::InvalidPattern:
    return {'X', TermColor::Red, "error: match failed for invalid pattern",
            true};
  case MatchKind::FuzzyCandidate:
    return {'?', TermColor::Magenta, "possible intended match", true};
  }
  // Record producers make no other kind; draw a stray value as an error so
  // that it cannot go unnoticed in a dump.
  return {'!', TermColor::Red, "error: unknown match kind", true};
}

std::string_view kindAbbreviation(const DirectiveType &type) {
  switch (type.kind) {
  case DirectiveKind::Plain:
    return type.count < 2 ? "check" : "count";
  case DirectiveKind::Next:
    return "next";
  case DirectiveKind::Same:
    return "same";
  case DirectiveKind::Not:
    return "not";
  case DirectiveKind::Dag:
    return "dag";
  case DirectiveKind::Label:
    return "label";
  case DirectiveKind::Empty:
    return "empty";
  case DirectiveKind::Comment:
    return "com";
  case DirectiveKind::EndOfFile:
    return "eof";
  case DirectiveKind::BadNot:
    return "bad-not";
  case DirectiveKind::BadCount:
    return "bad-count";
  case DirectiveKind::None:
    break;
  }
  // Records never carry None; name it rather than print an empty label.
  return "none";
}

void buildAnnotations(const SourceBuffers &sourceBuffers,
                      unsigned checkBufferId,
                      ImplicitBufferRange implicitBufferRange,
                      const MatchDiagList &records,
                      std::vector<DumpAnnotation> &annotations,
                      unsigned &labelWidth) {
  // Records at one location are numbered when there are several of them.
  std::unordered_map<SourcePos, unsigned> recordsPerLocation;
  for (const MatchDiag &record : records)
    ++recordsPerLocation[record.patternLocation];
  std::unordered_map<SourcePos, unsigned> nextIndexAtLocation;

  labelWidth = 0;
  for (size_t index = 0; index < records.size(); ++index) {
    const MatchDiag &record = records[index];

    unsigned bufferId = sourceBuffers.findBuffer(record.patternLocation);
    std::string label(kindAbbreviation(record.directiveType));
    label += ':';
    if (bufferId != checkBufferId && bufferId != 0 &&
        bufferId >= implicitBufferRange.first &&
        bufferId < implicitBufferRange.end) {
      label += "imp";
      label += std::to_string(bufferId - implicitBufferRange.first + 1);
    } else {
      label += std::to_string(
          sourceBuffers.lineAndColumn(record.patternLocation, bufferId).first);
    }
    if (recordsPerLocation[record.patternLocation] > 1) {
      label += '\'';
      label += std::to_string(nextIndexAtLocation[record.patternLocation]++);
    }
    labelWidth = std::max<unsigned>(labelWidth, unsigned(label.size()));

    AnnotationMarker marker = markerFor(record.kind);
    bool emptyRange = record.startLine == record.endLine &&
                      record.startColumn == record.endColumn;
    if (!record.note.empty()) {
      marker.note = record.note;
      if (emptyRange)
        marker.symbol = ' ';
      // The note of an after-match error is the error's own message.
      if (record.kind == MatchKind::ErrorAfterMatch)
        marker.note = "error: " + marker.note;
    }

    DumpAnnotation first;
    first.recordIndex = uint32_t(index);
    first.label = std::move(label);
    first.firstFragment = true;
    first.line = record.startLine;
    first.startColumn = record.startColumn;
    first.marker = std::move(marker);
    first.isGoodMatch = record.kind == MatchKind::ExpectedFound;

    if (record.startLine == record.endLine) {
      first.endColumn = std::max(record.startColumn + 1, record.endColumn);
      annotations.push_back(std::move(first));
      continue;
    }

    first.endColumn = kToEndOfLine;
    DumpAnnotation continuation;
    continuation.recordIndex = first.recordIndex;
    continuation.label = first.label;
    continuation.firstFragment = false;
    continuation.startColumn = 1;
    continuation.marker.symbol = '~';
    continuation.marker.color = first.marker.color;
    continuation.marker.countsAsError = first.marker.countsAsError;
    continuation.isGoodMatch = first.isGoodMatch;
    annotations.push_back(std::move(first));

    for (uint64_t line = record.startLine + 1; line <= record.endLine; ++line) {
      bool last = line == record.endLine;
      // A range ending at column 1 marks nothing on its last line.
      if (last && record.endColumn == 1)
        break;
      continuation.line = line;
      continuation.endColumn = last ? record.endColumn : kToEndOfLine;
      annotations.push_back(continuation);
    }
  }
}

} // namespace trovex
