// The pattern store of one parsed check file. Substitutions are destroyed
// with the store; the arena releases its blocks at once.
#include "check/PatternStore.h"

#include "check/NumericExpression.h"
#include "check/Substitution.h"

namespace trovex {

PatternStore::PatternStore() = default;
PatternStore::~PatternStore() = default;

Substitution &
PatternStore::addSubstitution(std::unique_ptr<Substitution> substitution) {
  substitutions_.push_back(std::move(substitution));
  return *substitutions_.back();
}

std::optional<unsigned> PatternStore::knownPiece(std::string_view piece) const {
  auto found = knownPieces_.find(piece);
  if (found == knownPieces_.end())
    return std::nullopt;
  return found->second;
}

void PatternStore::rememberPiece(std::string_view piece, unsigned groups) {
  if (knownPieces_.size() >= kMaxKnownPieces)
    knownPieces_.clear();
  knownPieces_.emplace(std::string(piece), groups);
}

} // namespace trovex
