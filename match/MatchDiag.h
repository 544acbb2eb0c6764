// One record per reported fact of a match attempt, kept for the annotated
// input dump.
//
// A record holds line and column numbers only: it keeps no pointer into the
// input, so it stays valid whatever happens to the text later. The pattern
// location points into the check file or an implicit-pattern buffer.
#pragma once

#include "check/DirectiveType.h"
#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

// What a record says about a match attempt (the dump draws each kind with
// its own marker, chosen by name in run/InputAnnotations.cpp).
enum class MatchKind : uint8_t {
  ExpectedFound = 0,    // a good match of an expected pattern
  ExcludedFound = 1,    // a match of an excluded pattern (an error)
  WrongLine = 2,        // an expected match on the wrong line (an error)
  Discarded = 3,        // a DAG match dropped for overlapping its group
  ErrorAfterMatch = 4,  // an error found while completing a found match
  ExcludedNotFound = 5, // no match of an excluded pattern (success)
  ExpectedNotFound = 6, // no match of an expected pattern (an error)
  InvalidPattern = 7,   // the pattern proved invalid at match time
  FuzzyCandidate = 8,   // the text most likely meant by a failed pattern
};

// An owned note text. Most records have none, and an empty note costs one
// null pointer.
class NoteText {
public:
  NoteText() = default;
  NoteText(std::string text);
  NoteText(const char *text) : NoteText(std::string(text)) {}
  NoteText(const NoteText &other) : NoteText(std::string(other.view())) {}
  NoteText(NoteText &&) noexcept = default;
  NoteText &operator=(const NoteText &other) {
    *this = NoteText(other);
    return *this;
  }
  NoteText &operator=(NoteText &&) noexcept = default;

  bool empty() const { return !text_; }
  std::string_view view() const {
    return text_ ? std::string_view(*text_) : std::string_view();
  }
  operator std::string_view() const { return view(); }
  friend bool operator==(const NoteText &a, std::string_view b) {
    return a.view() == b;
  }

private:
  std::unique_ptr<std::string> text_;
};

// One reported fact: the pattern's type and location, the kind, the input
// range as 1-based line/column pairs (end exclusive) and an optional note.
// Lines and columns are 64-bit, since an input over 4 GiB has positions no
// 32-bit count can hold; the record takes 64 bytes.
struct MatchDiag {
  SourcePos patternLocation = nullptr;
  NoteText note;
  uint64_t startLine = 0;
  uint64_t startColumn = 0;
  uint64_t endLine = 0;
  uint64_t endColumn = 0;
  DirectiveType directiveType;
  MatchKind kind = MatchKind::ExpectedFound;

  MatchDiag() = default;
  // Computes the line and column numbers of [start, end) through the
  // registry, each position looked up in whichever text holds it.
  MatchDiag(const SourceBuffers &sourceBuffers, const DirectiveType &type,
            SourcePos location, MatchKind matchKind, SourcePos start,
            SourcePos end, std::string noteText = {});
};

// A verbose run keeps one record per pattern; the input dump was measured
// with records of this size.
static_assert(sizeof(MatchDiag) == 64);

// The record list owned by the entry point; the index is temporal order.
using MatchDiagList = std::vector<MatchDiag>;

// Re-marks with kind every record at the tail of records that shares the
// last record's pattern location; an empty list stays empty.
void remarkTrailingRecords(MatchDiagList &records, MatchKind kind);

} // namespace trovex
