// Builds match records: positions are turned into line and column numbers
// at once so that no record refers to the input text.
#include "match/MatchDiag.h"

#include <utility>

namespace trovex {

MatchDiag::MatchDiag(const SourceBuffers &sourceBuffers,
                     const DirectiveType &type, SourcePos location,
                     MatchKind matchKind, SourcePos start, SourcePos end,
                     std::string noteText)
    : directiveType(type), patternLocation(location), kind(matchKind),
      note(std::move(noteText)) {
  auto [sLine, sColumn] = sourceBuffers.lineAndColumn(start, 0);
  auto [eLine, eColumn] = sourceBuffers.lineAndColumn(end, 0);
  startLine = sLine;
  startColumn = sColumn;
  endLine = eLine;
  endColumn = eColumn;
}

} // namespace trovex
