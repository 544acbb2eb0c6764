// The part of a parsed pattern that only some patterns need: the
// substitutions and variable definitions, and the line number and text size
// when they are too large for the pattern's compact fields.
//
// A block lives in the PatternStore's arena, immediately followed by its
// three arrays. Patterns without any of this share the store's empty block.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace trovex {

struct NumericVariable;
class Substitution;

// A numeric variable defined by a pattern and the group that captures it.
struct NumericVarDef {
  const NumericVariable *variable = nullptr;
  unsigned group = 0;
};

// A string variable defined by a pattern: its name and capture group.
struct StringVarDefEntry {
  std::string_view name;
  unsigned group = 0;
};

// A numeric variable defined by a pattern, under its name.
struct NumericVarDefEntry {
  std::string_view name;
  NumericVarDef definition;
};

// Aligned as the arrays that follow it, which its own fields (all 32-bit)
// would not guarantee.
struct alignas(alignof(NumericVarDefEntry)) alignas(Substitution *)
    PatternVariableLists {
  uint32_t substitutionCount = 0;
  uint32_t stringVarDefCount = 0;
  uint32_t numericVarDefCount = 0;
  // Whether a line number and a text size follow the arrays; they are read
  // only when the pattern's own fields say so.
  uint32_t hasLargeValues = 0;

  // Bytes needed for a block with these counts, arrays included.
  static size_t blockSize(size_t substitutions, size_t stringDefs,
                          size_t numericDefs, bool largeValues) {
    return sizeof(PatternVariableLists) +
           substitutions * sizeof(Substitution *) +
           stringDefs * sizeof(StringVarDefEntry) +
           numericDefs * sizeof(NumericVarDefEntry) +
           (largeValues ? 2 * sizeof(uint64_t) : 0);
  }

  // The arrays, in pattern order, sorted by name, and in definition order.
  std::span<Substitution *const> substitutions() const {
    return {substitutionArray(), substitutionCount};
  }
  std::span<const StringVarDefEntry> stringVarDefs() const {
    return {stringArray(), stringVarDefCount};
  }
  std::span<const NumericVarDefEntry> numericVarDefs() const {
    return {numericArray(), numericVarDefCount};
  }
  uint64_t lineNumber() const { return largeValues()[0]; }
  uint64_t textSize() const { return largeValues()[1]; }

  // Writable parts, for filling a fresh block.
  Substitution **substitutionArray() const {
    return reinterpret_cast<Substitution **>(
        const_cast<PatternVariableLists *>(this) + 1);
  }
  StringVarDefEntry *stringArray() const {
    return reinterpret_cast<StringVarDefEntry *>(substitutionArray() +
                                                 substitutionCount);
  }
  NumericVarDefEntry *numericArray() const {
    return reinterpret_cast<NumericVarDefEntry *>(stringArray() +
                                                  stringVarDefCount);
  }
  // The line number, then the text size.
  uint64_t *largeValues() const {
    return reinterpret_cast<uint64_t *>(numericArray() + numericVarDefCount);
  }
};

static_assert(sizeof(PatternVariableLists) % alignof(NumericVarDefEntry) == 0);
static_assert(alignof(PatternVariableLists) >= alignof(Substitution *) &&
              alignof(PatternVariableLists) >= alignof(StringVarDefEntry) &&
              alignof(PatternVariableLists) >= alignof(NumericVarDefEntry));

} // namespace trovex
