// The storage of a parsed check file's patterns: the arena of expression
// texts and variable lists, the shared empty list block, the substitutions,
// and the cache of regular-expression pieces already found valid.
//
// One store belongs to one CheckEngine and is filled while that engine
// reads; afterwards nothing writes to it, so runs may share it. Patterns,
// their copies and directives point into it and must not outlive it.
#pragma once

#include "check/PatternArena.h"
#include "check/PatternVariableLists.h"

#include <functional>
#include <memory>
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

  // Where patterns keep their expressions and variable lists.
  PatternArena &arena() { return arena_; }
  // The block of patterns that neither use nor define variables.
  const PatternVariableLists &emptyLists() const { return emptyLists_; }
  // Takes ownership of a substitution made by the pattern parser.
  Substitution &addSubstitution(std::unique_ptr<Substitution> substitution);

  // Check files repeat the same few expression pieces (register classes,
  // number forms) thousands of times, so the group count of each piece
  // that compiled is kept: the group count of piece when it is known to
  // compile, or none when it was never remembered.
  std::optional<unsigned> knownPiece(std::string_view piece) const;
  // Remembers that piece compiles with groups groups. The cache holds at
  // most kMaxKnownPieces texts; it starts again empty when full.
  void rememberPiece(std::string_view piece, unsigned groups);

  static constexpr size_t kMaxKnownPieces = 4096;

  // A text the pattern parser assembles each expression in before it is
  // copied into the arena; reused from one pattern to the next.
  std::string &expressionScratch() { return expressionScratch_; }

private:
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const {
      return std::hash<std::string_view>()(text);
    }
  };

  PatternArena arena_;
  std::string expressionScratch_;
  PatternVariableLists emptyLists_;
  std::vector<std::unique_ptr<Substitution>> substitutions_;
  std::unordered_map<std::string, unsigned, TextHash, std::equal_to<>>
      knownPieces_;
};

} // namespace trovex
