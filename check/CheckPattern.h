// A parsed pattern: a fixed string, or a POSIX extended expression assembled
// from literal text, {{regex}} blocks and [[...]] variable blocks, with the
// substitutions and capture groups the matcher needs.
//
// fixedString and every variable name are views into the pattern text, which
// lies in a registered buffer that outlives the pattern. Numeric variables
// are owned by the VariableTable, substitutions and the arena holding
// expressions by the PatternStore; copies of a pattern share them. A parsed
// pattern never changes: matching keeps its values elsewhere.
#pragma once

#include "check/DirectiveType.h"
#include "check/PatternVariableLists.h"
#include "check/ReadOutcome.h"
#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace trovex {

struct CheckOptions;
class OutStream;
class PatternStore;
class VariableTable;

// One pattern of a directive or implicit NOT text. Only parsePatternText
// fills it; the matcher reads it through the accessors.
//
// Patterns are kept by the million and copied freely, so a pattern is 40
// bytes: a fixed string is a view of the pattern text, and an expression's
// text and the PatternVariableLists live in the PatternStore's arena,
// shared by copies.
class CheckPattern {
public:
  // All fields other than these three start empty. A line number too large
  // for the compact field takes a block in store.
  CheckPattern(DirectiveType patternType, PatternStore &store,
               std::optional<uint64_t> line = std::nullopt);

  // Parses patternText (a view into a registered buffer) into this pattern,
  // keeping its expression and lists in store and finding or creating its
  // variables in variables. prefix is used only in messages; options gives
  // strictWhitespace, matchFullLines and ignoreCase. Diagnostics go to
  // diagnostics (standard error when null). Returns Ok, Failed with the
  // diagnostics printed and the pattern left as far as it was built, or
  // Stopped after the diagnostic of a lone "]" inside a [[...]] block.
  [[nodiscard]] ReadOutcome
  parsePatternText(std::string_view patternText, std::string_view prefix,
                   const SourceBuffers &sourceBuffers,
                   const CheckOptions &options, PatternStore &store,
                   VariableTable &variables, OutStream *diagnostics = nullptr);

  // True when the pattern uses or defines variables of any kind that the
  // LABEL rule forbids: a substitution or a string-variable definition.
  bool hasVariableUseOrStringDefinition() const {
    return !substitutions().empty() || !stringVarDefs().empty();
  }

  // A compact one-line description for tests and debugging, such as
  // `fixed "foo"` or `regex "(a+) \1" subs=[S:Y@0] str={X:1} num={N:2}`
  // (S: a string substitution, N: a numeric one).
  std::string debugDump() const;

  // First character of the pattern text.
  SourcePos location() const { return location_; }
  // Places a pattern that is never parsed (the end-of-file pseudo-pattern).
  void setLocation(SourcePos position) { location_ = position; }
  // When not empty, the pattern is this literal text; regexText is ignored.
  std::string_view fixedString() const {
    return (bits_ & kFixedBit) ? std::string_view(text_, textSize())
                               : std::string_view();
  }
  // The assembled expression (empty for fixed strings).
  std::string_view regexText() const {
    return (bits_ & kFixedBit) ? std::string_view()
                               : std::string_view(text_, textSize());
  }
  // Values to insert before matching, in pattern order.
  std::span<Substitution *const> substitutions() const {
    return lists_->substitutions();
  }
  // String variables defined here, sorted by name (byte-wise).
  std::span<const StringVarDefEntry> stringVarDefs() const {
    return lists_->stringVarDefs();
  }
  // Numeric variables defined here, by name.
  std::span<const NumericVarDefEntry> numericVarDefs() const {
    return lists_->numericVarDefs();
  }
  DirectiveType type() const { return type_; }
  // The directive's 1-based line; absent for implicit patterns.
  std::optional<uint64_t> lineNumber() const;
  // Copied from the ignore-case option when parsed.
  bool ignoreCase() const { return (bits_ & kIgnoreCaseBit) != 0; }
  void setIgnoreCase(bool ignore) {
    bits_ = ignore ? bits_ | kIgnoreCaseBit : bits_ & ~kIgnoreCaseBit;
  }

private:
  friend class PatternBuilder;

  // bits_ holds the text size in its low bits, or kLargeSize when the size
  // is kept in lists_, and two flags.
  static constexpr uint32_t kFixedBit = 1u << 31;
  static constexpr uint32_t kIgnoreCaseBit = 1u << 30;
  static constexpr uint32_t kSizeMask = kIgnoreCaseBit - 1;
  static constexpr uint32_t kLargeSize = kSizeMask;
  // line_ value saying that the line number is kept in lists_.
  static constexpr uint32_t kLargeLine = 0xffffffffu;

  size_t textSize() const {
    uint32_t size = bits_ & kSizeMask;
    return size == kLargeSize ? size_t(lists_->textSize()) : size;
  }

  SourcePos location_ = nullptr;
  // The fixed string (which starts at location_) or the expression.
  const char *text_ = nullptr;
  // Never null: this pattern's own block or the store's empty one.
  const PatternVariableLists *lists_;
  // 0 when absent (line numbers start at 1).
  uint32_t line_ = 0;
  uint32_t bits_ = 0;
  DirectiveType type_;
};

// Patterns are kept by the million; the compact layout above is what keeps
// a check file of millions of directives in memory.
static_assert(sizeof(CheckPattern) == 40);
// Runs of NOT and DAG patterns are copied into the pattern arena, which
// never runs destructors.
static_assert(std::is_trivially_copyable_v<CheckPattern> &&
              std::is_trivially_destructible_v<CheckPattern>);

} // namespace trovex
