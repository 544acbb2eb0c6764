// The variable values of one run: numeric values by variable slot with the
// input text each was read from, string values by name, and the local
// values to forget at the next clearing.
//
// Parsed records (the VariableTable and its NumericVariables) never change
// during a run; every value a match gives is written here, so that any
// number of runs may use one parsed check at once, each with its own
// VariableValues. String values and matched texts are views into
// registered buffers (the input, the "Global defines" buffer) that must
// outlive the values.
#pragma once

#include "check/NumberFormat.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovex {

struct NumericVariable;
class VariableTable;

// A variable with a value, as listed at the end of a run.
struct ListedVariable {
  std::string name;
  // The captured text of a string variable; the value of a numeric
  // variable written in its format, as a substitution writes it.
  std::string value;
  bool numeric = false;
};

class VariableValues {
public:
  // No values at all.
  VariableValues() = default;
  // The values a run starts with: a copy of table's initial values (the
  // command-line definitions), with room for each of table's numeric
  // variables. Local ones among them are forgotten at the first clearing.
  explicit VariableValues(const VariableTable &table);

  // Numeric variables. The value and matched text of variable, if any.
  std::optional<NumberValue>
  numericValue(const NumericVariable &variable) const;
  std::optional<std::string_view>
  matchedText(const NumericVariable &variable) const;
  // Gives variable a value and the input text it was read from (none for a
  // computed value). A local variable (name not beginning with "$") is
  // remembered until the next clearing, which forgets it.
  void setNumericValue(const NumericVariable &variable, NumberValue value,
                       std::optional<std::string_view> matchedText);
  // Forgets only the matched text of variable; its value stays.
  void forgetMatchedText(const NumericVariable &variable);

  // String variables.
  std::optional<std::string_view> stringValue(std::string_view name) const;
  void setStringValue(std::string_view name, std::string_view value);

  // Forgets the values of every variable whose name does not begin with
  // "$". Costs what was set since the last clearing, not what exists.
  void clearLocalVariables();

  // Every variable of table with a value here, sorted by name (string
  // before numeric on equal names); @LINE is left out. A numeric value
  // that its format cannot write (a negative -D value in an unsigned
  // format, which no substitution could write either) is given in signed
  // decimal.
  std::vector<ListedVariable> listValues(const VariableTable &table) const;

private:
  struct NumericSlot {
    std::optional<NumberValue> value;
    std::optional<std::string_view> matchedText;
    // Set while the slot sits in valuedLocals_.
    bool pendingClear = false;
  };
  // Heterogeneous lookup so string_view keys need no copies.
  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const {
      return std::hash<std::string_view>()(name);
    }
  };

  const NumericSlot *findSlot(const NumericVariable &variable) const;

  // Indexed by NumericVariable::slot; grows when a variable beyond it is
  // set.
  std::vector<NumericSlot> numeric_;
  std::unordered_map<std::string, std::string_view, NameHash, std::equal_to<>>
      strings_;
  // Slots of local numeric variables given a value since the last
  // clearing, each once (marked by pendingClear).
  std::vector<uint32_t> valuedLocals_;
};

} // namespace trovex
