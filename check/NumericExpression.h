// Numeric variables, expression trees and the parser of numeric blocks
// ("[[#...]]" contents, numeric -D definitions, and the legacy "@LINE+n").
//
// NumericVariable records are owned by the VariableTable and never change
// once created; trees and expressions point at them without owning. Values
// live apart, in the VariableValues of each run, under the variable's slot.
// Node texts and variable names are views into registered buffers (check
// file or the "Global defines" buffer). Every parse error is one located
// diagnostic.
//
// Trees live in a PatternArena, which the parser is given: a check file
// holds thousands of them and keeps every one as long as it is parsed, so
// nodes are carved from the arena's blocks instead of the heap, never
// freed one by one and never destroyed (their destructors are trivial).
#pragma once

#include "check/NumberFormat.h"
#include "check/PatternArena.h"
#include "support/errors/ErrorValue.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace trovex {

class SourceBuffers;
class VariableTable;
class VariableValues;

// One numeric variable; a plain record owned by the VariableTable, fixed
// once made. Its value in a run is kept by that run's VariableValues.
struct NumericVariable {
  std::string_view name;      // as written, "$" or "@" marker included
  NumberFormat implicitFormat; // how values are matched and printed
  std::optional<uint64_t> definitionLine; // line of the defining directive
  // Where the value sits in a VariableValues: the table numbers its
  // variables 0, 1, 2... in order of creation.
  uint32_t slot = 0;
};

// A node of an expression tree, kept in an arena with its children; text
// is the source the node stands for, used only in messages.
class ExprNode {
public:
  explicit ExprNode(std::string_view text, unsigned height = 0)
      : text_(text), height_(height) {}
  ExprNode(const ExprNode &) = delete;
  ExprNode &operator=(const ExprNode &) = delete;

  // The node's value with the variable values of values; fails with
  // UndefinedVariableError or NumericOverflowError (several joined in one
  // group, left first).
  virtual Result<NumberValue> evaluate(const VariableValues &values) const = 0;
  // The format the node imposes; Unspecified for literals.
  virtual Result<NumberFormat>
  implicitFormat(const SourceBuffers &sourceBuffers) const = 0;

  std::string_view text() const { return text_; }
  // Operations on the longest path down to a leaf (0 for a leaf).
  unsigned height() const { return height_; }

protected:
  // Never destroyed through the base: the arena runs no destructors.
  ~ExprNode() = default;

private:
  std::string_view text_;
  unsigned height_;
};

// An integer literal.
class LiteralNode final : public ExprNode {
public:
  LiteralNode(std::string_view text, NumberValue value)
      : ExprNode(text), value_(value) {}
  Result<NumberValue> evaluate(const VariableValues &) const override {
    return value_;
  }
  Result<NumberFormat> implicitFormat(const SourceBuffers &) const override {
    return NumberFormat{};
  }
  NumberValue value() const { return value_; }

private:
  NumberValue value_;
};

// A use of a numeric variable; its text is the name as written at the use.
class VariableUseNode final : public ExprNode {
public:
  VariableUseNode(std::string_view name, const NumericVariable &variable)
      : ExprNode(name), variable_(&variable) {}
  Result<NumberValue> evaluate(const VariableValues &values) const override;
  Result<NumberFormat> implicitFormat(const SourceBuffers &) const override {
    return variable_->implicitFormat;
  }
  const NumericVariable &variable() const { return *variable_; }

private:
  const NumericVariable *variable_;
};

// One of the six arithmetic functions of NumberFormat.h.
using ArithmeticFunction = Result<NumberValue> (*)(NumberValue, NumberValue);

// A binary operator or a two-argument call: both give this node.
class OperationNode final : public ExprNode {
public:
  OperationNode(std::string_view text, ArithmeticFunction function,
                const ExprNode &leftOperand, const ExprNode &rightOperand)
      : ExprNode(text,
                 1 + std::max(leftOperand.height(), rightOperand.height())),
        operation_(function), left_(&leftOperand), right_(&rightOperand) {}
  // Evaluates both children always, then applies the operation.
  Result<NumberValue> evaluate(const VariableValues &values) const override;
  // combineFormats of the two children.
  Result<NumberFormat>
  implicitFormat(const SourceBuffers &sourceBuffers) const override;

  ArithmeticFunction operation() const { return operation_; }
  const ExprNode &left() const { return *left_; }
  const ExprNode &right() const { return *right_; }

private:
  ArithmeticFunction operation_;
  const ExprNode *left_;
  const ExprNode *right_;
};

// The result of parsing one numeric block: an optional tree and the format
// in which its value (or a defined variable) is written; the format is
// never Unspecified after parsing. The tree stays in the arena it was
// parsed into; copies share it.
class NumericExpression {
public:
  NumericExpression(const ExprNode *ast, NumberFormat format)
      : ast_(ast), format_(format) {}

  // Null for a pure definition such as "VAR:".
  const ExprNode *ast() const { return ast_; }
  NumberFormat format() const { return format_; }

private:
  const ExprNode *ast_;
  NumberFormat format_;
};

// The deepest expression a numeric block may hold: at most this many
// parentheses and calls open at once, and at most this many operations on
// any path from the root of the tree to a leaf. Deeper blocks fail with a
// located error instead of exhausting the stack of the recursive parser and
// of the tree walks (evaluation, format combination).
inline constexpr unsigned kMaxExpressionDepth = 256;

// What an operand position accepts.
enum class OperandRule : uint8_t {
  LineVariableOnly = 0,   // a variable name only (legacy "@LINE+n", left)
  DecimalLiteralOnly = 1, // an unsigned decimal literal (legacy, right)
  AnyOperand = 2,
};

// Parses a numeric block. text is the block content inside a registered
// buffer; definedVariable is set to null on entry and, on success, to the
// variable the block defines (not yet entered under its name: the caller
// does that once the block is accepted). lineNumber is the directive's line
// (none for command-line definitions). Uses of unknown names create
// unsigned-decimal variables in variables. The tree is built in nodes, which
// must outlive every use of the expression. Fails with one located
// diagnostic error (or a grouped error from format combination); nothing
// is printed here.
Result<NumericExpression>
parseNumericBlock(std::string_view text, NumericVariable *&definedVariable,
                  bool lineOffsetMode, std::optional<uint64_t> lineNumber,
                  VariableTable &variables, const SourceBuffers &sourceBuffers,
                  PatternArena &nodes);

// A use of a numeric variable named name (from parseVariableName): finds or
// creates the variable and returns a VariableUseNode for it, made in nodes.
Result<const ExprNode *>
useNumericVariable(std::string_view name, bool isPseudo,
                   std::optional<uint64_t> lineNumber, VariableTable &variables,
                   const SourceBuffers &sourceBuffers, PatternArena &nodes);

// Defines the variable named in definitionText (leading blanks already
// skipped) with format: reuses an existing variable of an agreeing format,
// otherwise creates one owned by variables (not entered under its name).
Result<NumericVariable *>
defineNumericVariable(std::string_view definitionText, NumberFormat format,
                      std::optional<uint64_t> lineNumber,
                      VariableTable &variables,
                      const SourceBuffers &sourceBuffers);

// A compact one-line dump of a tree for tests and debugging, for instance
// "add(sub(N,2),16)": operations by function name, variables by name,
// literals by their value in decimal (with "-" when negative).
std::string dumpExpression(const ExprNode &node);

} // namespace trovex
