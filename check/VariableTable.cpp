// The variables of a parsed check and the command-line definitions.
//
// The -D texts are copied into one registered "Global defines" buffer before
// any is processed, so that names, values and error locations are views into
// a text that lives for the whole run.
#include "check/VariableTable.h"

#include "check/NumericExpression.h"
#include "check/VariableName.h"
#include "support/output/DiagnosticError.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

namespace trovex {

namespace {

SourceSpan spanOf(std::string_view text) {
  return SourceSpan{text.data(), text.data() + text.size()};
}

} // namespace

VariableTable::VariableTable() = default;
VariableTable::~VariableTable() = default;

ErrorValue
VariableTable::defineGlobalVariables(const std::vector<std::string_view> &definitions,
                                     SourceBuffers &sourceBuffers) {
  if (definitions.empty())
    return ErrorValue::success();

  // Lay out every definition first; remember where its processed text sits.
  struct Placed {
    size_t offset;
    size_t length;
    bool numeric;
  };
  std::vector<Placed> placed;
  std::string text;
  for (size_t i = 0; i < definitions.size(); ++i) {
    std::string_view definition = definitions[i];
    text += "Global define #" + std::to_string(i + 1) + ": ";
    bool numeric = definition.starts_with("#");
    if (!numeric) {
      placed.push_back({text.size(), definition.size(), false});
      text += definition;
      text += '\n';
      continue;
    }
    // A numeric definition is processed as the block "#NAME:EXPR".
    std::string block(definition);
    size_t equal = block.find('=');
    if (equal != std::string::npos)
      block[equal] = ':';
    text += definition;
    text += " (parsed as: [[";
    placed.push_back({text.size(), block.size(), true});
    text += block;
    text += "]])\n";
  }
  unsigned id = sourceBuffers.addBuffer(copyText(text, "Global defines"));
  const char *base = sourceBuffers.bufferAt(id).start();

  ErrorValue errors;
  for (const Placed &entry : placed) {
    std::string_view definition(base + entry.offset, entry.length);
    ErrorValue error = entry.numeric
                           ? defineNumeric(definition.substr(1), sourceBuffers)
                           : defineString(definition, sourceBuffers);
    errors = combineErrors(std::move(errors), std::move(error));
  }
  return errors;
}

ErrorValue VariableTable::defineNumeric(std::string_view definition,
                                        const SourceBuffers &sourceBuffers) {
  NumericVariable *defined = nullptr;
  // The tree is needed only for the value computed here.
  PatternArena nodes;
  Result<NumericExpression> expression =
      parseNumericBlock(definition, defined, /*lineOffsetMode=*/false,
                        std::nullopt, *this, sourceBuffers, nodes);
  if (!expression)
    return expression.takeError();
  // "#N:" parses as a pure definition, but a command line has no match to
  // take a value from, so the definition is refused.
  if (!expression->ast()) {
    const char *end = definition.data() + definition.size();
    return makeDiagnosticError(sourceBuffers, end,
                               "missing expression in numeric variable "
                               "definition",
                               SourceSpan{end, end});
  }
  Result<NumberValue> value = expression->ast()->evaluate(initialValues_);
  if (!value)
    return value.takeError();
  if (defined) {
    initialValues_.setNumericValue(*defined, *value, std::nullopt);
    enterNumericVariable(*defined);
  }
  return ErrorValue::success();
}

ErrorValue VariableTable::defineString(std::string_view definition,
                                       const SourceBuffers &sourceBuffers) {
  size_t equal = definition.find('=');
  std::string_view namePart = definition.substr(0, equal);
  std::string_view value = equal == std::string_view::npos
                               ? std::string_view(definition.data() +
                                                      definition.size(),
                                                  0)
                               : definition.substr(equal + 1);
  std::string_view afterName = namePart;
  Result<VariableName> parsed = parseVariableName(afterName, sourceBuffers);
  if (!parsed)
    return parsed.takeError();
  std::string_view name = parsed->name;
  if (parsed->isPseudo || !afterName.empty()) {
    std::string message = "invalid name in string variable definition '";
    message += namePart;
    message += "'";
    return makeDiagnosticError(sourceBuffers, namePart.data(), message,
                               spanOf(namePart));
  }
  if (findNumericVariable(name)) {
    std::string message = "numeric variable with name '";
    message += name;
    message += "' already exists";
    return makeDiagnosticError(sourceBuffers, name.data(), message,
                               spanOf(name));
  }
  // A repeated definition keeps the first value.
  if (!initialValues_.stringValue(name))
    initialValues_.setStringValue(name, value);
  recordStringVariable(name);
  return ErrorValue::success();
}

void VariableTable::makeLinePseudoVariable() {
  NumericVariable &line = createNumericVariable(
      "@LINE", NumberFormat{NumberKind::UnsignedDecimal, 0, false},
      std::nullopt);
  lineVariable_ = &line;
  enterNumericVariable(line);
}

void VariableTable::recordStringVariable(std::string_view name) {
  if (definedStringVars_.find(name) == definedStringVars_.end())
    definedStringVars_.emplace(std::string(name), true);
}

bool VariableTable::isStringVariable(std::string_view name) const {
  return definedStringVars_.find(name) != definedStringVars_.end();
}

NumericVariable *
VariableTable::findNumericVariable(std::string_view name) const {
  auto found = numericVariables_.find(name);
  return found == numericVariables_.end() ? nullptr : found->second;
}

void VariableTable::enterNumericVariable(NumericVariable &variable) {
  auto found = numericVariables_.find(variable.name);
  if (found != numericVariables_.end())
    found->second = &variable;
  else
    numericVariables_.emplace(std::string(variable.name), &variable);
}

NumericVariable &
VariableTable::createNumericVariable(std::string_view name,
                                     const NumberFormat &format,
                                     std::optional<uint64_t> definitionLine) {
  auto variable = std::make_unique<NumericVariable>();
  // A check file holds fewer than 2^32 variables long before memory runs
  // out: each takes a heap record.
  variable->slot = uint32_t(ownedNumericVariables_.size());
  variable->name = name;
  variable->implicitFormat = format;
  variable->definitionLine = definitionLine;
  ownedNumericVariables_.push_back(std::move(variable));
  return *ownedNumericVariables_.back();
}

} // namespace trovex
