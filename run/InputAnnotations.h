// Turns the match records gathered during verification into annotations of
// the input dump: one labelled marker per input line that a record touches.
//
// Annotations own their texts (label, note); they point into nothing, so the
// list may outlive the records and the registry it was built from.
#pragma once

#include "check/CheckEngine.h"
#include "check/DirectiveType.h"
#include "match/MatchDiag.h"
#include "support/output/OutStream.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

class SourceBuffers;

// An endColumn meaning "to the end of the line, line feed included".
inline constexpr uint64_t kToEndOfLine = std::numeric_limits<uint64_t>::max();

// How an annotation is drawn.
struct AnnotationMarker {
  // Drawn at the first marked column: '^', '!', 'X', '?', '~' (continuation
  // lines) or ' ' (notes that describe a match without marking text).
  char symbol = ' ';
  // Colour of the whole annotation line.
  TermColor color = TermColor::Black;
  // Printed after the end of the input line; empty for none.
  std::string note;
  // Selected by the dump filter "error".
  bool countsAsError = false;
};

// One marker line under one input line.
struct DumpAnnotation {
  // Index of the record in the record list, i.e. its temporal order.
  uint32_t recordIndex = 0;
  // Such as "check:12", "not:imp2" or "dag:15'1".
  std::string label;
  // True for the fragment on the record's first input line.
  bool firstFragment = false;
  // 1-based input line marked by this fragment (64-bit like the columns:
  // inputs over 4 GiB have more lines and columns than 32 bits count).
  uint64_t line = 0;
  // First marked column, 1-based.
  uint64_t startColumn = 0;
  // Column just past the marked stretch, or kToEndOfLine.
  uint64_t endColumn = 0;
  AnnotationMarker marker;
  // The record is a good match of an expected pattern.
  bool isGoodMatch = false;
};

// The marker style of a record kind (the table is keyed by MatchKind's
// fixed numeric values).
AnnotationMarker markerFor(MatchKind kind);

// The word that starts a label: "check", "count", "next", "not", ...
std::string_view kindAbbreviation(const DirectiveType &type);

// Appends one annotation per record and input line touched, in record order
// (fragments of a record consecutively, first fragment first), and sets
// labelWidth to the length of the longest label (0 without records).
// checkBufferId identifies the normalized check text in sourceBuffers;
// locations inside implicitBufferRange are labelled "imp" plus their 1-based
// position in that range.
void buildAnnotations(const SourceBuffers &sourceBuffers,
                      unsigned checkBufferId,
                      ImplicitBufferRange implicitBufferRange,
                      const MatchDiagList &records,
                      std::vector<DumpAnnotation> &annotations,
                      unsigned &labelWidth);

} // namespace trovex
