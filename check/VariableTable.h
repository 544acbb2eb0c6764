// The variables of a parsed check: defined string names, numeric variables
// by name, the @LINE pseudo-variable, the owning list of numeric variables,
// and the initial values that the command-line definitions give every run.
//
// The table is filled while the check is read and never changes afterwards:
// the values of a run live in that run's VariableValues. Map keys are owned
// copies; NumericVariable names and initial string values are views into
// registered buffers (check file, "Global defines") that outlive the table.
// Owned records are never removed before the table dies.
#pragma once

#include "check/VariableValues.h"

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
struct NumericVariable;
struct NumberFormat;
struct NumberValue;

class VariableTable {
public:
  VariableTable();
  ~VariableTable();
  VariableTable(const VariableTable &) = delete;
  VariableTable &operator=(const VariableTable &) = delete;

  // Processes the -D texts (without "-D", in command-line order): writes
  // them all into a "Global defines" buffer registered with sourceBuffers,
  // then defines each, its value going to the initial values. Every failing
  // definition adds its error; the errors come back joined in order (empty
  // on success). Good definitions stay.
  [[nodiscard]] ErrorValue
  defineGlobalVariables(const std::vector<std::string_view> &definitions,
                        SourceBuffers &sourceBuffers);
  // Creates @LINE (unsigned decimal, no value) and enters it by name.
  void makeLinePseudoVariable();

  // The values every run starts with: those of the command-line
  // definitions.
  const VariableValues &initialValues() const { return initialValues_; }

  // String variables.
  // Records name as defined as a string variable (never forgotten).
  void recordStringVariable(std::string_view name);
  bool isStringVariable(std::string_view name) const;

  // Numeric variables.
  // The variable entered under name, or null.
  NumericVariable *findNumericVariable(std::string_view name) const;
  // Enters variable under its name, replacing any entry of that name.
  void enterNumericVariable(NumericVariable &variable);
  // Creates a variable owned by the table, with the next slot; not entered.
  NumericVariable &createNumericVariable(std::string_view name,
                                         const NumberFormat &format,
                                         std::optional<uint64_t> definitionLine);
  // @LINE, or null before makeLinePseudoVariable.
  NumericVariable *lineVariable() const { return lineVariable_; }

  // Every numeric variable made, in order of creation (which is slot
  // order), entered by name or not.
  const std::vector<std::unique_ptr<NumericVariable>> &
  numericVariables() const {
    return ownedNumericVariables_;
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

  NameMap<bool> definedStringVars_;
  NameMap<NumericVariable *> numericVariables_;
  NumericVariable *lineVariable_ = nullptr;
  std::vector<std::unique_ptr<NumericVariable>> ownedNumericVariables_;
  VariableValues initialValues_;
};

} // namespace trovex
