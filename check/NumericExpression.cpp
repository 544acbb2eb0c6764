// Expression trees and the parser of numeric blocks.
//
// The parser walks a view of the block text from the front; every node text
// and every error location is a view or pointer into that text (a registered
// buffer). Variables are looked up in, and created through, the VariableTable,
// which owns them as long as the parsed check; trees only point at them and
// read their values from the VariableValues given to evaluate. Nodes are
// made in the arena the caller gives; a parse that fails leaves the nodes it
// made there, unreferenced, until the arena goes.
#include "check/NumericExpression.h"

#include "check/VariableName.h"
#include "check/VariableTable.h"
#include "check/VariableValues.h"
#include "support/output/DiagnosticError.h"
#include "support/text/CharacterSets.h"
#include "support/text/NumberReader.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace trovex {

namespace {

// Pairs a call name with the arithmetic function it builds. The same table serves parseCall and
// dumpInto.
struct NamedFunction {
  std::string_view name;
  ArithmeticFunction function;
};

// The call names; lookup is exact and case-sensitive.
const std::array<NamedFunction, 6> kFunctions = {{
    {"add", &add},
    {"sub", &sub},
    {"mul", &mul},
    {"div", &div},
    {"max", &max},
    {"min", &min},
}};

void skipSpacesAndTabs(std::string_view &text) {
  while (!text.empty() && isSpaceOrTab(text.front()))
    text.remove_prefix(1);
}

// Applied to the whole expression before parsing, so trailing blanks never reach parseOperation as
// an operator.
void trimTrailingSpacesAndTabs(std::string_view &text) {
  while (!text.empty() && isSpaceOrTab(text.back()))
    text.remove_suffix(1);
}

const char *endOf(std::string_view text) { return text.data() + text.size(); }

SourceSpan spanOf(std::string_view text) {
  return SourceSpan{text.data(), endOf(text)};
}

// Zero-width span, used for errors located at the end of input.
SourceSpan emptySpanAt(const char *position) {
  return SourceSpan{position, position};
}

// The view from start up to (not including) end; both in one text.
std::string_view between(const char *start, const char *end) {
  return std::string_view(start, size_t(end - start));
}

// The numeric-block parser over the remaining text rest_.
class BlockParser {
public:
  // text is the whole block. blockEnd_ keeps its end after rest_ shrinks, so end-of-block errors
  // still point there.
  BlockParser(std::string_view text, bool lineOffsetMode,
              std::optional<uint64_t> lineNumber, VariableTable &variables,
              const SourceBuffers &sourceBuffers, PatternArena &nodes)
      : rest_(text), blockEnd_(endOf(text)), lineOffsetMode_(lineOffsetMode),
        lineNumber_(lineNumber), variables_(variables),
        sourceBuffers_(sourceBuffers), nodes_(nodes) {}

  // definedVariable is set only as the very last step, after the expression and the definition
  // have both succeeded.
  Result<NumericExpression> parse(NumericVariable *&definedVariable);

private:
  using NodeResult = Result<const ExprNode *>;

  ErrorValue error(const char *position, std::string_view message,
                   SourceSpan range = {}) const {
    return makeDiagnosticError(sourceBuffers_, position, message, range);
  }

  Result<NumberFormat> parseFormat(std::string_view spec,
                                   uint32_t &fallbackPrecision) const;
  NodeResult parseOperand(OperandRule rule, bool maybeInvalidConstraint);
  NodeResult parseLiteral(OperandRule rule, bool maybeInvalidConstraint);
  NodeResult parseParenthesized();
  NodeResult parseCall(std::string_view name);
  NodeResult parseOperation(const ExprNode *left,
                            const char *expressionStart);

  // The depth guard. Parsing recurses once per open parenthesis or call,
  // and evaluation and format combination recurse once per tree level, so both are kept within kMaxExpressionDepth: deeper input
  // fails with a located error instead of exhausting the stack.
  ErrorValue tooDeep(const char *position) const;
  // Enters a parenthesis or call at position; fails when too deep. Every
  // successful call is paired with a GroupExit on openGroups_.
  [[nodiscard]] ErrorValue enterGroup(const char *position);
  // An OperationNode over left and right, failing at position when it
  // would make the tree deeper than the limit.
  NodeResult makeOperation(std::string_view text, ArithmeticFunction function,
                           const ExprNode *left, const ExprNode *right,
                           const char *position);

  // What remains to parse. Each parse function consumes its part from the front.
  std::string_view rest_;
  const char *blockEnd_;
  // In line-offset mode the block is limited to a variable, optionally followed by one operator
  // and a decimal literal.
  bool lineOffsetMode_;
  // Empty when the caller gives no directive line, in which case the same-line use check in
  // useNumericVariable is skipped.
  std::optional<uint64_t> lineNumber_;
  VariableTable &variables_;
  const SourceBuffers &sourceBuffers_;
  PatternArena &nodes_;
  // Parentheses and calls open at the current parse position.
  unsigned openGroups_ = 0;
};

// Leaves a group entered by BlockParser::enterGroup when it goes out of
// scope, whichever way the parse function returns.
struct GroupExit {
  unsigned &openGroups;
  // Only decrements, so it must be made right after a successful enterGroup to keep the count
  // matched.
  ~GroupExit() { --openGroups; }
};

ErrorValue BlockParser::tooDeep(const char *position) const {
  std::string message = "numeric expression nested more than ";
  message += std::to_string(kMaxExpressionDepth);
  message += " levels deep";
  // The span covers the character at position, or is empty when position is the block's end.
  return error(position, message,
               SourceSpan{position, blockEnd_ > position ? position + 1
                                                         : position});
}

ErrorValue BlockParser::enterGroup(const char *position) {
  // openGroups_ equals the current nesting, so the opener that would make kMaxExpressionDepth+1
  // open groups is the one that fails.
  if (openGroups_ >= kMaxExpressionDepth)
    return tooDeep(position);
  ++openGroups_;
  return ErrorValue::success();
}

BlockParser::NodeResult
BlockParser::makeOperation(std::string_view text, ArithmeticFunction function,
                           const ExprNode *left, const ExprNode *right,
                           const char *position) {
  // Complements enterGroup. A flat chain such as 1+1+1 never opens a group but still grows the
  // tree one level per operator, and evaluation recurses over that height.
  if (1 + std::max(left->height(), right->height()) > kMaxExpressionDepth)
    return tooDeep(position);
  return nodes_.create<OperationNode>(text, function, *left, *right);
}

Result<NumberFormat> BlockParser::parseFormat(std::string_view spec,
                                              uint32_t &fallbackPrecision) const {
  static constexpr std::string_view kInvalidSpec =
      "invalid matching format specification in expression";
  // Blanks around the specifier are ignored, so " %.3x " is the same as "%.3x".
  skipSpacesAndTabs(spec);
  trimTrailingSpacesAndTabs(spec);
  if (spec.empty() || spec.front() != '%')
    return error(spec.data(), kInvalidSpec, spanOf(spec));
  spec.remove_prefix(1);
  const char *afterPercent = spec.data();
  static constexpr std::string_view kAlternateNotHex =
      "alternate form only supported for hex values";

  NumberFormat format;
  // '#' must come before the precision, as in "%#.4x". A bare "%#" fails at once.
  if (!spec.empty() && spec.front() == '#') {
    format.alternateForm = true;
    spec.remove_prefix(1);
    if (spec.empty())
      return error(afterPercent, kAlternateNotHex);
  }

  if (!spec.empty() && spec.front() == '.') {
    spec.remove_prefix(1);
    static constexpr std::string_view kInvalidPrecision =
        "invalid precision in format specifier";
    std::string_view digits = spec;
    uint64_t precision;
    // The precision is read as 64 bits first, so a value too large for uint32_t is reported
    // instead of truncated.
    if (!consumeUnsigned(digits, 10, precision))
      return error(spec.data(), kInvalidPrecision, spanOf(spec));
    if (precision > UINT32_MAX)
      return error(digits.data(), kInvalidPrecision, spanOf(digits));
    spec = digits;
    format.precision = uint32_t(precision);
  }

  // The kind letter is optional: "%.3" gives an Unspecified kind that carries only a precision.
  if (!spec.empty()) {
    switch (spec.front()) {
    case 'u':
      format.kind = NumberKind::UnsignedDecimal;
      break;
    case 'd':
      format.kind = NumberKind::SignedDecimal;
      break;
    case 'x':
      format.kind = NumberKind::LowerHex;
      break;
    case 'X':
      format.kind = NumberKind::UpperHex;
      break;
    default:
      return error(spec.data(), "invalid format specifier in expression");
    }
    spec.remove_prefix(1);
  }
  // Checked after the kind is known, so "%#u" and "%#.2" fail with the message at the character
  // after '%'.
  if (format.alternateForm && format.kind != NumberKind::UpperHex &&
      format.kind != NumberKind::LowerHex)
    return error(afterPercent, kAlternateNotHex);

  skipSpacesAndTabs(spec);
  if (!spec.empty())
    return error(spec.data(), kInvalidSpec, spanOf(spec));
  // A kind-less specifier's precision is kept apart so that parse can apply it to the %u fallback.
  // For example, "%.3," with no expression yields %u with three digits.
  if (format.kind == NumberKind::Unspecified)
    fallbackPrecision = format.precision;
  return format;
}

Result<NumericExpression>
BlockParser::parse(NumericVariable *&definedVariable) {
  // Format specifier: only a comma before any "(" (call commas are not it).
  NumberFormat explicitFormat;
  uint32_t fallbackPrecision = 0;
  // Only a comma ahead of the first '(' ends the specifier. With no '(' at all, find returns npos
  // and any comma qualifies. In "add(1,2)" the comma is left to parseCall.
  size_t comma = rest_.find(',');
  if (comma != std::string_view::npos && comma < rest_.find('(')) {
    Result<NumberFormat> format =
        parseFormat(rest_.substr(0, comma), fallbackPrecision);
    if (!format)
      return format.takeError();
    explicitFormat = *format;
    rest_.remove_prefix(comma + 1);
  }

  std::optional<std::string_view> definition;
  // The first ':' anywhere in what remains ends the name being defined. That text is checked only
  // after the expression is parsed.
  size_t colon = rest_.find(':');
  if (colon != std::string_view::npos) {
    definition = rest_.substr(0, colon);
    rest_.remove_prefix(colon + 1);
  }

  skipSpacesAndTabs(rest_);
  bool hasConstraint = false;
  // hasConstraint changes only the error handling: an unconstrained first operand gets the wider
  // "matching constraint" message, and a constraint with no expression is rejected.
  if (rest_.starts_with("==")) {
    rest_.remove_prefix(2);
    hasConstraint = true;
  }
  skipSpacesAndTabs(rest_);

  const ExprNode *ast = nullptr;
  if (!rest_.empty()) {
    // Trimming makes the loop below stop exactly at the expression's end. expressionStart fixes
    // where every top-level node's text begins.
    trimTrailingSpacesAndTabs(rest_);
    const char *expressionStart = rest_.data();
    NodeResult first = parseOperand(lineOffsetMode_
                                        ? OperandRule::LineVariableOnly
                                        : OperandRule::AnyOperand,
                                    !hasConstraint);
    if (!first)
      return first.takeError();
    ast = *first;
    bool operationSeen = false;
    // Operators bind left to right with no precedence, because each operation takes the whole tree
    // so far as its left side. For example, "1+2*3" builds mul(add(1,2),3).
    while (!rest_.empty()) {
      // Line-offset mode allows one operation, so anything after it, such as a second operator, is
      // reported here.
      if (lineOffsetMode_ && operationSeen) {
        std::string message = "unexpected characters at end of expression '";
        message += rest_;
        message += "'";
        return error(rest_.data(), message, spanOf(rest_));
      }
      NodeResult next = parseOperation(ast, expressionStart);
      if (!next)
        return next.takeError();
      ast = *next;
      operationSeen = true;
    }
  } else if (hasConstraint) {
    return error(blockEnd_, "empty numeric expression should not have a constraint",
                 emptySpanAt(blockEnd_));
  }

  // An explicit kind wins. Otherwise the tree's implicit format is used, and failing that %u with
  // the precision from a kind-less specifier.
  NumberFormat format = explicitFormat;
  if (format.kind == NumberKind::Unspecified) {
    format = NumberFormat{};
    if (ast) {
      Result<NumberFormat> implicit = ast->implicitFormat(sourceBuffers_);
      if (!implicit)
        return implicit.takeError();
      format = *implicit;
    }
    if (format.kind == NumberKind::Unspecified)
      format = NumberFormat{NumberKind::UnsignedDecimal, fallbackPrecision,
                            false};
  }

  NumericExpression expression(ast, format);
  // The definition is handled after the expression, so uses of the same name inside this block
  // were looked up before this definition was applied.
  if (definition) {
    skipSpacesAndTabs(*definition);
    Result<NumericVariable *> defined = defineNumericVariable(
        *definition, format, lineNumber_, variables_, sourceBuffers_);
    if (!defined)
      return defined.takeError();
    definedVariable = *defined;
  }
  return expression;
}

BlockParser::NodeResult BlockParser::parseOperand(OperandRule rule,
                                                  bool maybeInvalidConstraint) {
  // A parenthesis is allowed only where any operand is, so in line-offset mode "(" is an error.
  if (rest_.starts_with("(")) {
    if (rule == OperandRule::AnyOperand)
      return parseParenthesized();
    return error(rest_.data(), "parenthesized expression not permitted here",
                 spanOf(rest_));
  }

  // Only a name is tried where a literal may stand too: a failed name
  // attempt is quiet, and building its error for every literal of a long
  // line would cost time quadratic in the line length.
  if (rule == OperandRule::LineVariableOnly ||
      (rule == OperandRule::AnyOperand && startsVariableName(rest_))) {
    std::string_view afterName = rest_;
    // afterName moves past the name, and rest_ takes it only on success, so a failed attempt
    // leaves rest_ untouched for the literal parser.
    Result<VariableName> name = parseVariableName(afterName, sourceBuffers_);
    if (!name) {
      if (rule == OperandRule::LineVariableOnly)
        return name.takeError();
      discardError(name.takeError());
    } else {
      rest_ = afterName;
      std::string_view lookahead = rest_;
      skipSpacesAndTabs(lookahead);
      // A name followed, after blanks, by "(" is a call. parseCall skips those blanks again before
      // dropping the "(".
      if (lookahead.starts_with("(")) {
        if (rule == OperandRule::AnyOperand)
          return parseCall(name->name);
        return error(name->name.data(), "unexpected function call",
                     spanOf(name->name));
      }
      // Otherwise the name is a variable use, resolved or created in the table right now.
      return useNumericVariable(name->name, name->isPseudo, lineNumber_,
                                variables_, sourceBuffers_, nodes_);
    }
  }
  return parseLiteral(rule, maybeInvalidConstraint);
}

BlockParser::NodeResult BlockParser::parseLiteral(OperandRule rule,
                                                  bool maybeInvalidConstraint) {
  const char *start = rest_.data();
  std::string_view text = rest_;
  uint64_t magnitude;
  // The unsigned attempt comes first, so values up to 2^64-1 can be written. Only AnyOperand then
  // tries a leading '-', within -2^63 .. 2^63-1. Example: "-9223372036854775808" reads, and
  // "-9223372036854775809" fails.
  if (consumeUnsigned(text,
                      rule == OperandRule::DecimalLiteralOnly
                          ? 10
                          : kRadixFromPrefix,
                      magnitude)) {
    rest_ = text;
    return nodes_.create<LiteralNode>(between(start, rest_.data()),
                                      NumberValue::fromUnsigned(magnitude));
  }
  if (rule == OperandRule::AnyOperand) {
    text = rest_;
    bool minus = text.starts_with("-");
    if (minus)
      text.remove_prefix(1);
    if (consumeUnsigned(text, kRadixFromPrefix, magnitude) &&
        magnitude <= (minus ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1)) {
      rest_ = text;
      // "-0" becomes the non-negative zero.
      NumberValue value = minus && magnitude != 0
                              ? NumberValue{0 - magnitude, true}
                              : NumberValue::fromUnsigned(magnitude);
      return nodes_.create<LiteralNode>(between(start, rest_.data()), value);
    }
  }
  std::string message = "invalid ";
  // Only the block's first operand, when no "==" was seen, gets the wider message "invalid
  // matching constraint or operand format".
  if (maybeInvalidConstraint)
    message += "matching constraint or ";
  message += "operand format";
  return error(rest_.data(), message, spanOf(rest_));
}

BlockParser::NodeResult BlockParser::parseParenthesized() {
  // The group is entered before "(" is consumed, so a too-deep error is located on that
  // parenthesis. leave then decrements the count on every return below.
  if (ErrorValue deep = enterGroup(rest_.data()))
    return deep;
  GroupExit leave{openGroups_};
  rest_.remove_prefix(1);
  skipSpacesAndTabs(rest_);
  if (rest_.empty())
    return error(endOf(rest_), "missing operand in expression",
                 emptySpanAt(endOf(rest_)));
  // Node texts inside the parentheses start at the first operand, not at the "(".
  const char *expressionStart = rest_.data();
  NodeResult subtree = parseOperand(OperandRule::AnyOperand,
                                    /*maybeInvalidConstraint=*/false);
  if (!subtree)
    return subtree;
  // Inside parentheses, operations follow the same left-to-right rule until the closing ')'.
  while (true) {
    skipSpacesAndTabs(rest_);
    if (rest_.empty())
      return error(endOf(rest_), "missing ')' at end of nested expression",
                   emptySpanAt(endOf(rest_)));
    if (rest_.front() == ')') {
      rest_.remove_prefix(1);
      return subtree;
    }
    subtree = parseOperation(*subtree, expressionStart);
    if (!subtree)
      return subtree;
  }
}

BlockParser::NodeResult BlockParser::parseCall(std::string_view name) {
  skipSpacesAndTabs(rest_);
  ArithmeticFunction function = nullptr;
  // The name is looked up before the group is entered, so an unknown name is reported at the name
  // even when the nesting is also too deep.
  for (const NamedFunction &candidate : kFunctions)
    if (candidate.name == name)
      function = candidate.function;
  if (!function) {
    std::string message = "call to undefined function '";
    message += name;
    message += "'";
    return error(name.data(), message, spanOf(name));
  }
  if (ErrorValue deep = enterGroup(name.data()))
    return deep;
  GroupExit leave{openGroups_};
  rest_.remove_prefix(1); // the "(" seen by the caller
  skipSpacesAndTabs(rest_);

  // Arguments are collected in full, so arity is checked only after ')'. "max(1)" and "max()"
  // report 1 and 0 arguments given.
  std::vector<const ExprNode *> arguments;
  while (!rest_.empty() && rest_.front() != ')') {
    // A leading comma, as in "add(,1)", has no argument before it.
    if (rest_.front() == ',')
      return error(rest_.data(), "missing argument", spanOf(rest_));
    const char *argumentStart = rest_.data();
    NodeResult argument = parseOperand(OperandRule::AnyOperand,
                                       /*maybeInvalidConstraint=*/false);
    if (!argument)
      return argument;
    // An argument may be an operation chain. It ends at a ')' or ',' at this level, because nested
    // parentheses and calls consume their own.
    while (!rest_.empty()) {
      skipSpacesAndTabs(rest_);
      if (rest_.empty() || rest_.front() == ')' || rest_.front() == ',')
        break;
      argument = parseOperation(*argument, argumentStart);
      if (!argument)
        return argument;
    }
    arguments.push_back(*argument);
    skipSpacesAndTabs(rest_);
    if (!rest_.starts_with(","))
      break;
    rest_.remove_prefix(1);
    skipSpacesAndTabs(rest_);
    // A trailing comma, as in "add(1,)", is also a missing argument.
    if (rest_.starts_with(")"))
      return error(rest_.data(), "missing argument", spanOf(rest_));
  }

  // The argument loop stops only at ')', at a non-comma that must then be ')', or at the end of
  // text. So this fires when the text runs out.
  if (!rest_.starts_with(")"))
    return error(rest_.data(), "missing ')' at end of call expression",
                 spanOf(rest_));
  rest_.remove_prefix(1);
  if (arguments.size() != 2) {
    std::string message = "function '";
    message += name;
    message += "' takes 2 arguments but ";
    message += std::to_string(arguments.size());
    message += " given";
    return error(name.data(), message, spanOf(name));
  }
  // The call node's text runs from the name through ')', and the depth check is located at the
  // name.
  return makeOperation(between(name.data(), rest_.data()), function,
                       arguments[0], arguments[1], name.data());
}

BlockParser::NodeResult
BlockParser::parseOperation(const ExprNode *left,
                            const char *expressionStart) {
  skipSpacesAndTabs(rest_);
  // When only blanks remain, left is returned unchanged.
  if (rest_.empty())
    return left;
  ArithmeticFunction function;
  const char *operatorPosition = rest_.data();
  switch (rest_.front()) {
  case '+':
    function = &add;
    break;
  case '-':
    function = &sub;
    break;
  case '*':
    function = &mul;
    break;
  case '/':
    function = &div;
    break;
  // Any other character, including a ')' or ',' at the top level, is reported as an unsupported
  // operation located at that character.
  default: {
    std::string message = "unsupported operation '";
    message += rest_.front();
    message += "'";
    return error(rest_.data(), message);
  }
  }
  rest_.remove_prefix(1);
  skipSpacesAndTabs(rest_);
  if (rest_.empty())
    return error(endOf(rest_), "missing operand in expression",
                 emptySpanAt(endOf(rest_)));
  // In line-offset mode the right side must be a decimal literal and never a name, so "@LINE+x"
  // fails in parseLiteral.
  NodeResult right =
      parseOperand(lineOffsetMode_ ? OperandRule::DecimalLiteralOnly
                                   : OperandRule::AnyOperand,
                   /*maybeInvalidConstraint=*/false);
  if (!right)
    return right;
  // The new node's text spans from the start of the whole chain to the end of the right operand.
  // In "a + 1 - b", the first node is "a + 1" and the second is the full text.
  return makeOperation(between(expressionStart, rest_.data()), function, left,
                       *right, operatorPosition);
}

void dumpInto(const ExprNode &node, std::string &out) {
  // Literals are written in decimal (a negative one as '-' plus its magnitude), variables by name,
  // and operations as name(left,right). For example, "x + 0x10 * 2" gives "mul(add(x,16),2)".
  // Other node kinds add nothing.
  if (auto *literal = dynamic_cast<const LiteralNode *>(&node)) {
    NumberValue value = literal->value();
    if (value.negative)
      out += '-';
    out += std::to_string(absolute(value).bits);
  } else if (auto *use = dynamic_cast<const VariableUseNode *>(&node)) {
    out += use->variable().name;
  } else if (auto *operation = dynamic_cast<const OperationNode *>(&node)) {
    // The table's functions are distinct, so at most one name is appended.
    for (const NamedFunction &candidate : kFunctions)
      if (candidate.function == operation->operation())
        out += candidate.name;
    out += '(';
    dumpInto(operation->left(), out);
    out += ',';
    dumpInto(operation->right(), out);
    out += ')';
  }
}

} // namespace

Result<NumberValue>
VariableUseNode::evaluate(const VariableValues &values) const {
  // Name the use site, so that a located report points at this use.
  std::optional<NumberValue> value = values.numericValue(*variable_);
  if (!value)
    return makeError<UndefinedVariableError>(text());
  return *value;
}

Result<NumberValue>
OperationNode::evaluate(const VariableValues &values) const {
  // Both sides are evaluated before either result is checked, so failures on both sides are
  // reported together, left first.
  Result<NumberValue> left = left_->evaluate(values);
  Result<NumberValue> right = right_->evaluate(values);
  if (!left || !right)
    return combineErrors(left ? ErrorValue() : left.takeError(),
                         right ? ErrorValue() : right.takeError());
  return operation_(*left, *right);
}

Result<NumberFormat>
OperationNode::implicitFormat(const SourceBuffers &sourceBuffers) const {
  // Recurses through combineFormats into both children, one level per tree level.
  return combineFormats(*this, *left_, *right_, sourceBuffers);
}

Result<NumericExpression>
parseNumericBlock(std::string_view text, NumericVariable *&definedVariable,
                  bool lineOffsetMode, std::optional<uint64_t> lineNumber,
                  VariableTable &variables, const SourceBuffers &sourceBuffers,
                  PatternArena &nodes) {
  // Cleared first, so it stays null on every failure and when the block defines nothing.
  definedVariable = nullptr;
  BlockParser parser(text, lineOffsetMode, lineNumber, variables,
                     sourceBuffers, nodes);
  return parser.parse(definedVariable);
}

Result<const ExprNode *>
useNumericVariable(std::string_view name, bool isPseudo,
                   std::optional<uint64_t> lineNumber, VariableTable &variables,
                   const SourceBuffers &sourceBuffers, PatternArena &nodes) {
  // "@LINE" is the only pseudo variable that may be used.
  if (isPseudo && name != "@LINE") {
    std::string message = "invalid pseudo numeric variable '";
    message += name;
    message += "'";
    return makeDiagnosticError(sourceBuffers, name.data(), message,
                               spanOf(name));
  }
  NumericVariable *variable = variables.findNumericVariable(name);
  // An unknown name is created on first use with format %u and no definition line, so later
  // definitions and uses find this same variable.
  if (!variable) {
    variable = &variables.createNumericVariable(
        name, NumberFormat{NumberKind::UnsignedDecimal, 0, false},
        std::nullopt);
    variables.enterNumericVariable(*variable);
  }
  // A variable defined on the directive being parsed cannot be used in it. The check needs both a
  // recorded definition line and a known lineNumber.
  if (variable->definitionLine && lineNumber &&
      *variable->definitionLine == *lineNumber) {
    std::string message = "numeric variable '";
    message += name;
    message += "' defined earlier in the same CHECK directive";
    return makeDiagnosticError(sourceBuffers, name.data(), message,
                               spanOf(name));
  }
  return nodes.create<VariableUseNode>(name, *variable);
}

Result<NumericVariable *>
defineNumericVariable(std::string_view definitionText, NumberFormat format,
                      std::optional<uint64_t> lineNumber,
                      VariableTable &variables,
                      const SourceBuffers &sourceBuffers) {
  // On success, definitionText is left at whatever follows the name, which is checked below for
  // stray characters.
  Result<VariableName> parsed = parseVariableName(definitionText, sourceBuffers);
  if (!parsed)
    return parsed.takeError();
  std::string_view name = parsed->name;
  if (parsed->isPseudo)
    return makeDiagnosticError(sourceBuffers, name.data(),
                               "definition of pseudo numeric variable unsupported",
                               spanOf(name));
  // A numeric variable cannot take the name of a string variable.
  if (variables.isStringVariable(name)) {
    std::string message = "string variable with name '";
    message += name;
    message += "' already exists";
    return makeDiagnosticError(sourceBuffers, name.data(), message,
                               spanOf(name));
  }
  skipSpacesAndTabs(definitionText);
  if (!definitionText.empty())
    return makeDiagnosticError(
        sourceBuffers, definitionText.data(),
        "unexpected characters after numeric variable name",
        spanOf(definitionText));

  // Redefining returns the existing variable unchanged and requires an equal concrete format. The
  // error is located just after the name with an empty span.
  if (NumericVariable *existing = variables.findNumericVariable(name)) {
    if (!existing->implicitFormat.agreesWith(format))
      return makeDiagnosticError(
          sourceBuffers, definitionText.data(),
          "format different from previous variable definition",
          emptySpanAt(definitionText.data()));
    return existing;
  }
  // A new variable records lineNumber as its definition line, which is what useNumericVariable
  // checks against.
  return &variables.createNumericVariable(name, format, lineNumber);
}

std::string dumpExpression(const ExprNode &node) {
  std::string out;
  dumpInto(node, out);
  return out;
}

} // namespace trovex
