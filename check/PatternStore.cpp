// The pattern store of one parsed check file. The arena releases its blocks,
// substitutions and trees included, at once.
#include "check/PatternStore.h"


namespace trovex {

PatternStore::PatternStore() = default;
PatternStore::~PatternStore() = default;

std::optional<unsigned> PatternStore::knownPiece(std::string_view piece) {
  if (hasLastPiece_ && piece == lastPiece_)
    return lastPieceGroups_;
  auto found = knownPieces_.find(piece);
  if (found == knownPieces_.end())
    return std::nullopt;
  lastPiece_.assign(piece);
  lastPieceGroups_ = found->second;
  hasLastPiece_ = true;
  return found->second;
}

void PatternStore::rememberPiece(std::string_view piece, unsigned groups) {
  if (knownPieces_.size() >= kMaxKnownPieces)
    knownPieces_.clear();
  knownPieces_.emplace(std::string(piece), groups);
}

} // namespace trovex
