// Builds match records: positions are turned into line and column numbers
// at once so that no record refers to the input text.
#include "match/MatchDiag.h"

#include <utility>

namespace trovex {

// Records are kept by the million on large inputs.
static_assert(sizeof(MatchDiag) <= 64);

NoteText::NoteText(std::string text) {
  if (!text.empty())
    text_ = std::make_unique<std::string>(std::move(text));
}

MatchDiag::MatchDiag(const SourceBuffers &sourceBuffers,
                     const DirectiveType &type, SourcePos location,
                     MatchKind matchKind, SourcePos start, SourcePos end,
                     std::string noteText)
    : patternLocation(location), note(std::move(noteText)), directiveType(type),
      kind(matchKind) {
  auto [sLine, sColumn] = sourceBuffers.lineAndColumn(start, 0);
  auto [eLine, eColumn] = sourceBuffers.lineAndColumn(end, 0);
  startLine = sLine;
  startColumn = sColumn;
  endLine = eLine;
  endColumn = eColumn;
}

void remarkTrailingRecords(MatchDiagList &records, MatchKind kind) {
  if (records.empty())
    return;
  SourcePos location = records.back().patternLocation;
  for (auto it = records.rbegin();
       it != records.rend() && it->patternLocation == location; ++it)
    it->kind = kind;
}

} // namespace trovex
