// A parsed pattern: a fixed string, or a POSIX extended expression assembled
// from literal text, {{regex}} blocks and [[...]] variable blocks, with the
// substitutions and capture groups the matcher needs.
//
// fixedString and every name key are views into the pattern text, which lies
// in a registered buffer that outlives the pattern. Substitutions and numeric
// variables are owned by the VariableTable; copies of a pattern share them.
#pragma once

#include "check/DirectiveType.h"
#include "support/output/SourceBuffers.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// One pattern of a directive or implicit NOT text. A record: the matcher
// reads every field; only parsePatternText fills them.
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
    return !substitutions.empty() || !stringVarDefs.empty();
  }

  // A compact one-line description for tests and debugging, such as
  // `fixed "foo"` or `regex "(a+) \1" subs=[Y@0] str={X:1} num={N:2}`.
  std::string debugDump() const;

  // First character of the pattern text.
  SourcePos location = nullptr;
  // When not empty, the pattern is this literal text; regexText is ignored.
  std::string_view fixedString;
  // The assembled expression (empty for fixed strings).
  std::string regexText;
  // Values to insert before matching, in pattern order.
  std::vector<Substitution *> substitutions;
  // String variables defined here, by name, and their capture groups.
  std::map<std::string_view, unsigned> stringVarDefs;
  // Numeric variables defined here, by name.
  std::unordered_map<std::string_view, NumericVarDef> numericVarDefs;
  // Shared by all patterns; never null.
  VariableTable *variables;
  DirectiveType type;
  // The directive's 1-based line; absent for implicit patterns.
  std::optional<uint64_t> lineNumber;
  // Copied from the ignore-case option when parsed.
  bool ignoreCase = false;
};

} // namespace trovex
