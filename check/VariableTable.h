// All variable state of one run: string values, defined string names,
// numeric variables by name, the @LINE pseudo-variable, and the owning lists
// of numeric variables and substitutions.
//
// Map keys are owned copies; values and NumericVariable names are views into
// registered buffers (check file, input, "Global defines") that outlive the
// table. Owned records are never removed before the table dies, so pointers
// to them stay valid for the whole run, even after their name leaves a map.
#pragma once

#include "check/PatternArena.h"
#include "check/PatternVariableLists.h"

#include "support/errors/ErrorValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovex {

class SourceBuffers;
class Substitution;
struct NumericVariable;
struct NumberFormat;
struct NumberValue;

class VariableTable {
public:
  VariableTable();
  // Destroys the substitutions first, then the numeric variables, then the
  // maps (the field order below guarantees it).
  ~VariableTable();
  VariableTable(const VariableTable &) = delete;
  VariableTable &operator=(const VariableTable &) = delete;

  // Processes the -D texts (without "-D", in command-line order): writes
  // them all into a "Global defines" buffer registered with sourceBuffers,
  // then defines each. Every failing definition adds its error; the errors
  // come back joined in order (empty on success). Good definitions stay.
  [[nodiscard]] ErrorValue
  defineGlobalVariables(const std::vector<std::string_view> &definitions,
                        SourceBuffers &sourceBuffers);
  // Creates @LINE (unsigned decimal, no value) and enters it by name.
  void makeLinePseudoVariable();
  // Forgets the values of every variable whose name does not begin with
  // "$" and removes such numeric variables from the name map. A local
  // numeric variable given a value through setNumericValue since the last
  // clearing is forgotten too, although its name may have left the map.
  void clearLocalVariables();

  // String variables.
  std::optional<std::string_view> stringValue(std::string_view name) const;
  void setStringValue(std::string_view name, std::string_view value);
  // Records name as defined as a string variable (never forgotten).
  void recordStringVariable(std::string_view name);
  bool isStringVariable(std::string_view name) const;

  // Numeric variables.
  // The variable entered under name, or null.
  NumericVariable *findNumericVariable(std::string_view name) const;
  // Enters variable under its name, replacing any entry of that name.
  void enterNumericVariable(NumericVariable &variable);
  // Gives variable a value and the input text it was read from (none for a
  // computed value). A local variable is remembered until the next
  // clearing, which forgets it; every value a match gives goes through here.
  void setNumericValue(NumericVariable &variable, NumberValue value,
                       std::optional<std::string_view> matchedText);
  // Creates a variable without value owned by the table; not entered.
  NumericVariable &createNumericVariable(std::string_view name,
                                         const NumberFormat &format,
                                         std::optional<uint64_t> definitionLine);
  // @LINE, or null before makeLinePseudoVariable.
  NumericVariable *lineVariable() const { return lineVariable_; }

  // Takes ownership of a substitution made by the pattern parser.
  Substitution &addSubstitution(std::unique_ptr<Substitution> substitution);
  // Where patterns keep their expressions and variable lists.
  PatternArena &patternArena() { return patternArena_; }
  // The block of patterns that neither use nor define variables.
  const PatternVariableLists &emptyPatternLists() const {
    return emptyPatternLists_;
  }

private:
  // Heterogeneous lookup so string_view keys need no copies.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };
  template <typename T>
  using NameMap = std::unordered_map<std::string, T, NameHash, std::equal_to<>>;

  [[nodiscard]] ErrorValue defineNumeric(std::string_view definition,
                                         const SourceBuffers &sourceBuffers);
  [[nodiscard]] ErrorValue defineString(std::string_view definition,
                                        const SourceBuffers &sourceBuffers);

  NameMap<std::string_view> stringValues_;
  NameMap<bool> definedStringVars_;
  NameMap<NumericVariable *> numericVariables_;
  NumericVariable *lineVariable_ = nullptr;
  // Local numeric variables given a value since the last clearing, each
  // once (marked by pendingClear): a clearing costs what was set, not what
  // exists, and reaches variables whose names have left the map.
  std::vector<NumericVariable *> valuedLocals_;
  std::vector<std::unique_ptr<NumericVariable>> ownedNumericVariables_;
  std::vector<std::unique_ptr<Substitution>> ownedSubstitutions_;
  PatternArena patternArena_;
  PatternVariableLists emptyPatternLists_;
};

} // namespace trovex
