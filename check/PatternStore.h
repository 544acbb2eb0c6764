// The storage of a parsed check file's patterns: the arena of expression
// texts, variable lists, substitutions and numeric expression trees, the
// shared empty list block, and the cache of regular-expression pieces
// already found valid.
//
// One store belongs to one CheckEngine and is filled while that engine
// reads; afterwards nothing writes to it, so runs may share it. Patterns,
// their copies and directives point into it and must not outlive it.
#pragma once

#include "check/PatternArena.h"
#include "check/PatternVariableLists.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovex {

class Substitution;

class PatternStore {
public:
  PatternStore();
  ~PatternStore();
  PatternStore(const PatternStore &) = delete;
  PatternStore &operator=(const PatternStore &) = delete;

  // Where patterns keep their expressions, variable lists, substitutions
  // and numeric expression trees.
  PatternArena &arena() { return arena_; }
  // The block of patterns that neither use nor define variables.
  const PatternVariableLists &emptyLists() const { return emptyLists_; }
  // A substitution of type T made from args, kept as long as the store.
  template <class T, class... Args> T &addSubstitution(Args &&...args) {
    return *arena_.create<T>(std::forward<Args>(args)...);
  }

  // Check files repeat the same few expression pieces (register classes,
  // number forms) thousands of times, so the group count of each piece
  // that compiled is kept: the group count of piece when it is known to
  // compile, or none when it was never remembered.
  // The piece found last is compared first: a check file mostly repeats
  // the same piece from one directive to the next.
  std::optional<unsigned> knownPiece(std::string_view piece);
  // Remembers that piece compiles with groups groups. The cache holds at
  // most kMaxKnownPieces texts; it starts again empty when full.
  void rememberPiece(std::string_view piece, unsigned groups);

  static constexpr size_t kMaxKnownPieces = 4096;

  // A text the pattern parser assembles each expression in before it is
  // copied into the arena; reused from one pattern to the next.
  std::string &expressionScratch() { return expressionScratch_; }
  // The lists the pattern parser collects for one pattern before it stores
  // them compactly; kept here so that their storage serves the next pattern.
  struct ParseLists {
    std::vector<Substitution *> substitutions;
    std::map<std::string_view, unsigned> stringVarDefs;
    std::unordered_map<std::string_view, NumericVarDef> numericVarDefs;
  };
  ParseLists &parseLists() { return parseLists_; }

private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };

  PatternArena arena_;
  std::string expressionScratch_;
  ParseLists parseLists_;
  PatternVariableLists emptyLists_;
  std::unordered_map<std::string, unsigned, TextHash, std::equal_to<>>
      knownPieces_;
  std::string lastPiece_;
  unsigned lastPieceGroups_ = 0;
  bool hasLastPiece_ = false;
};

} // namespace trovex
