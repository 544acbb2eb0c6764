// A parsed pattern: a fixed string, or a POSIX extended expression assembled
// from literal text, {{regex}} blocks and [[...]] variable blocks, with the
// substitutions and capture groups the matcher needs.
//
// fixedString and every variable name are views into the pattern text, which
// lies in a registered buffer that outlives the pattern. Substitutions,
// numeric variables and the arena holding expressions are owned by the
// VariableTable; copies of a pattern share them.
#pragma once

#include "check/DirectiveType.h"
#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trovex {

struct CheckOptions;
struct NumericVariable;
class OutStream;
class Substitution;
class VariableTable;

// A numeric variable defined by a pattern and the group that captures it.
struct NumericVarDef {
  NumericVariable *variable = nullptr;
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

// One pattern of a directive or implicit NOT text. Only parsePatternText
// fills it; the matcher reads it through the accessors.
//
// Patterns are kept by the million and copied freely, so a pattern is 56
// bytes: a fixed string is a view of the pattern text, and an expression's
// text and the lists of substitutions and definitions live in the
// VariableTable's arena, shared by copies.
class CheckPattern {
public:
  // All fields other than these three start empty.
  CheckPattern(DirectiveType patternType, VariableTable &variableTable,
               std::optional<uint64_t> line = std::nullopt);

  // Parses patternText (a view into a registered buffer) into this pattern.
  // prefix is used only in messages; options gives strictWhitespace,
  // matchFullLines and ignoreCase. Diagnostics go to diagnostics (standard
  // error when null). A lone "]" inside a [[...]] block ends the program with
  // status 1 after its diagnostic. Returns true on failure, with the
  // diagnostics printed and the pattern left as far as it was built.
  [[nodiscard]] bool parsePatternText(std::string_view patternText,
                                      std::string_view prefix,
                                      const SourceBuffers &sourceBuffers,
                                      const CheckOptions &options,
                                      OutStream *diagnostics = nullptr);

  // True when the pattern uses or defines variables of any kind that the
  // LABEL rule forbids: a substitution or a string-variable definition.
  bool hasVariableUseOrStringDefinition() const {
    return !substitutions().empty() || !stringVarDefs().empty();
  }

  // A compact one-line description for tests and debugging, such as
  // `fixed "foo"` or `regex "(a+) \1" subs=[Y@0] str={X:1} num={N:2}`.
  std::string debugDump() const;

  // First character of the pattern text.
  SourcePos location() const { return location_; }
  // Places a pattern that is never parsed (the end-of-file pseudo-pattern).
  void setLocation(SourcePos position) { location_ = position; }
  // When not empty, the pattern is this literal text; regexText is ignored.
  std::string_view fixedString() const {
    return isFixed_ ? std::string_view(text_, textSize()) : std::string_view();
  }
  // The assembled expression (empty for fixed strings).
  std::string_view regexText() const {
    return isFixed_ ? std::string_view() : std::string_view(text_, textSize());
  }
  // Values to insert before matching, in pattern order.
  std::span<Substitution *const> substitutions() const;
  // String variables defined here, sorted by name (byte-wise).
  std::span<const StringVarDefEntry> stringVarDefs() const;
  // Numeric variables defined here, by name.
  std::span<const NumericVarDefEntry> numericVarDefs() const;
  // Shared by all patterns.
  VariableTable &variables() const { return *variables_; }
  DirectiveType type() const { return type_; }
  // The directive's 1-based line; absent for implicit patterns.
  std::optional<uint64_t> lineNumber() const {
    return lineNumber_ ? std::optional<uint64_t>(lineNumber_) : std::nullopt;
  }
  // Copied from the ignore-case option when parsed.
  bool ignoreCase() const { return ignoreCase_; }
  void setIgnoreCase(bool ignore) { ignoreCase_ = ignore; }

  // The lists of a pattern that uses or defines variables, in the arena.
  struct VariableLists;

private:
  friend class PatternBuilder;
  size_t textSize() const;

  SourcePos location_ = nullptr;
  // The fixed string or the expression's first byte.
  const char *text_ = nullptr;
  // Null when the pattern neither uses nor defines variables and its text
  // is shorter than 4 GiB.
  const VariableLists *lists_ = nullptr;
  VariableTable *variables_;
  // 0 when absent (line numbers start at 1).
  uint64_t lineNumber_ = 0;
  // The text's size, or kLargeText when lists_ holds it.
  uint32_t textSize_ = 0;
  DirectiveType type_;
  bool isFixed_ = false;
  bool ignoreCase_ = false;
};

} // namespace trovex
