// The per-run values of variables. A clearing walks the list of local
// numeric slots set since the last one and the string map, so that its cost
// follows what the run set, never the size of the check file.
#include "check/VariableValues.h"

#include "check/NumericExpression.h"
#include "check/VariableTable.h"

#include <algorithm>

namespace trovex {

namespace {

// Names beginning with "$" are global: setNumericValue never queues them and clearLocalVariables
// leaves them, so their values last across clearings.
bool isGlobalName(std::string_view name) { return name.starts_with("$"); }

} // namespace

VariableValues::VariableValues(const VariableTable &table)
    : VariableValues(table.initialValues()) {
  // The initial values may cover fewer slots than the table has variables; the vector only grows
  // here and is never shrunk.
  if (numeric_.size() < table.numericVariables().size())
    numeric_.resize(table.numericVariables().size());
}

const VariableValues::NumericSlot *
VariableValues::findSlot(const NumericVariable &variable) const {
  // A slot past the end has never been set, so both lookups report no value rather than reading
  // outside the vector.
  return variable.slot < numeric_.size() ? &numeric_[variable.slot] : nullptr;
}

std::optional<NumberValue>
VariableValues::numericValue(const NumericVariable &variable) const {
  const NumericSlot *slot = findSlot(variable);
  return slot ? slot->value : std::nullopt;
}

std::optional<std::string_view>
VariableValues::matchedText(const NumericVariable &variable) const {
  const NumericSlot *slot = findSlot(variable);
  return slot ? slot->matchedText : std::nullopt;
}

void VariableValues::setNumericValue(
    const NumericVariable &variable, NumberValue value,
    std::optional<std::string_view> matchedText) {
  // Variables created after this object was built have slots beyond its size; growing here lets
  // any of them be set.
  if (variable.slot >= numeric_.size())
    numeric_.resize(size_t(variable.slot) + 1);
  NumericSlot &slot = numeric_[variable.slot];
  slot.value = value;
  slot.matchedText = matchedText;
  // pendingClear keeps valuedLocals_ free of repeats: a local set three times before a clearing is
  // queued once, so the clearing work matches the distinct locals set.
  if (slot.pendingClear || isGlobalName(variable.name))
    return;
  slot.pendingClear = true;
  valuedLocals_.push_back(variable.slot);
}

void VariableValues::forgetMatchedText(const NumericVariable &variable) {
  if (variable.slot < numeric_.size())
    numeric_[variable.slot].matchedText.reset();
}

std::optional<std::string_view>
VariableValues::stringValue(std::string_view name) const {
  auto found = strings_.find(name);
  if (found == strings_.end())
    return std::nullopt;
  return found->second;
}

void VariableValues::setStringValue(std::string_view name,
                                    std::string_view value) {
  auto found = strings_.find(name);
  // Unlike defineString, a later value replaces the earlier one.
  if (found != strings_.end())
    found->second = value;
  else
    strings_.emplace(std::string(name), value);
}

void VariableValues::clearLocalVariables() {
  // Global strings stay; every other entry goes.
  std::erase_if(strings_,
                [](const auto &entry) { return !isGlobalName(entry.first); });
  // Only queued slots are reset, and global ones are never queued, so numeric globals keep their
  // value and matched text.
  for (uint32_t index : valuedLocals_) {
    NumericSlot &slot = numeric_[index];
    slot.value.reset();
    slot.matchedText.reset();
    slot.pendingClear = false;
  }
  valuedLocals_.clear();
}

std::vector<ListedVariable>
VariableValues::listValues(const VariableTable &table) const {
  std::vector<ListedVariable> listed;
  for (const auto &[name, value] : strings_)
    listed.push_back({name, std::string(value), false});
  for (const auto &variable : table.numericVariables()) {
    // @LINE is skipped, and numeric variables without a value here are left out.
    if (variable.get() == table.lineVariable())
      continue;
    std::optional<NumberValue> value = numericValue(*variable);
    if (!value)
      continue;
    Result<std::string> text = formatValue(variable->implicitFormat, *value);
    std::string written;
    if (text) {
      written = std::move(text.value());
    } else {
      // If the format cannot write the value, a sign and the decimal of absolute(*value).bits are
      // listed instead, so a negative value of magnitude 3 shows as "-3".
      discardError(text.takeError());
      if (value->negative)
        written += '-';
      written += std::to_string(absolute(*value).bits);
    }
    listed.push_back({std::string(variable->name), std::move(written), true});
  }
  std::sort(listed.begin(), listed.end(),
            [](const ListedVariable &a, const ListedVariable &b) {
              // On equal names, false sorts before true, so a string variable comes before a
              // numeric one of the same name.
              return a.name != b.name ? a.name < b.name : a.numeric < b.numeric;
            });
  return listed;
}

} // namespace trovex
