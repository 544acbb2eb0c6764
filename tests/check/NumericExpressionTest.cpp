// Tests for the numeric-block parser: block texts against a dump of the
// tree, its format and its value, and every parse error rendered as the
// located diagnostic it becomes (column, caret and range).
#include "check/NumericExpression.h"

#include "check/VariableTable.h"
#include "check/VariableValues.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

std::string describe(NumberFormat format) {
  std::string out(kindName(format));
  if (format.precision)
    out += "." + std::to_string(format.precision);
  if (format.alternateForm)
    out += " alt";
  return out;
}

// Renders an error, including every error it holds, as printErrors writes it, with each message
// followed by a newline.
std::string errorText(ErrorValue error) {
  std::string out;
  StringOutStream stream(out);
  printErrors(std::move(error), stream, "");
  stream.flush();
  return out;
}

// Same rendering as show in the number tests, except that errors go through printErrors and keep
// its trailing newline.
std::string valueText(Result<NumberValue> value) {
  if (!value)
    return errorText(value.takeError());
  if (value->negative)
    return "-" + std::to_string(absolute(*value).bits);
  return std::to_string(value->bits);
}

class NumericExpressionTest : public ::testing::Test {
protected:
  // @LINE exists in the table but gets no value in values_, so evaluating it reports it as
  // undefined.
  void SetUp() override {
    variables_.makeLinePseudoVariable();
    // VAR is %u with value 10, HEX is %x with 255 and SD is %d with -3, so operands carry
    // different formats into expressions. STR is taken by a string variable, so it cannot be
    // defined as numeric.
    addVariable("VAR", {NumberKind::UnsignedDecimal, 0, false}, {10, false});
    addVariable("HEX", {NumberKind::LowerHex, 0, false}, {255, false});
    addVariable("SD", {NumberKind::SignedDecimal, 0, false},
                NumberValue::fromSigned(-3));
    variables_.recordStringVariable("STR");
  }

  // Creates the variable, gives it a value in values_ and only then enters it into the table. A
  // created variable that is never entered is not found by name, as the FRESH case shows.
  void addVariable(std::string_view name, NumberFormat format,
                   NumberValue value) {
    NumericVariable &variable =
        variables_.createNumericVariable(name, format, std::nullopt);
    values_.setNumericValue(variable, value, std::nullopt);
    variables_.enterNumericVariable(variable);
  }

  // Parses text registered as line 1 of "check.txt". Success gives
  // "[def=NAME ]<tree or -> <format> = <value>"; failure the rendered
  // diagnostic.
  std::string parse(std::string_view text, bool lineOffsetMode = false,
                    std::optional<uint64_t> line = std::nullopt) {
    unsigned id = buffers_.addBuffer(copyText(text, "check.txt"));
    // defined starts non-null so that the parse must overwrite it: null when the block defines
    // nothing or fails, and otherwise the variable it defines.
    NumericVariable *defined = &variables_.createNumericVariable(
        "sentinel", NumberFormat{}, std::nullopt);
    Result<NumericExpression> expression =
        parseNumericBlock(buffers_.bufferAt(id).text(), defined,
                          lineOffsetMode, line, variables_, buffers_, nodes_);
    // A failed parse must also have cleared defined, which is checked here before the error is
    // rendered.
    if (!expression) {
      EXPECT_EQ(defined, nullptr);
      return errorText(expression.takeError());
    }
    std::string out;
    if (defined) {
      out += "def=";
      out += defined->name;
      out += ' ';
      // The definition is entered without a value, so a later parse in the same test can use the
      // name, but evaluating it gives an undefined-variable error.
      variables_.enterNumericVariable(*defined);
    }
    // A block holding only a format or a definition has no tree and prints "-" in its place.
    // Otherwise the tree is evaluated against values_.
    if (const ExprNode *ast = expression->ast())
      out += dumpExpression(*ast) + " " + describe(expression->format()) +
             " = " + valueText(ast->evaluate(values_));
    else
      out += "- " + describe(expression->format());
    return out;
  }

  SourceBuffers buffers_;
  VariableTable variables_;
  PatternArena nodes_;
  VariableValues values_;
};

TEST_F(NumericExpressionTest, ParsesBlocks) {
  // Operators bind strictly left to right with no precedence, so 2 + 3 * 4 parses as
  // mul(add(2,3),4) and gives 20, and parentheses are needed to get 14. Literals carry no format,
  // so a result takes %u unless a variable or a specifier sets one: HEX + 1 is %x and 256.
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      // Format specifiers and definitions.
      {"%x,NEWX:", "def=NEWX - %x"},
      {"%#X, NEWY :", "def=NEWY - %X alt"},
      {" %.3d , ", "- %d.3"},
      {"%,", "- %u"},
      {"NEWZ:", "def=NEWZ - %u"},
      {"%.4, 5", "5 %u.4 = 5"},
      {"%.4, HEX", "HEX %x = 255"},
      {"%X, HEX", "HEX %X = 255"},
      {"%d,NEWD: SD * 2", "def=NEWD mul(SD,2) %d = -6"},
      // A comma inside a call is not a format separator.
      {"add(1,2)", "add(1,2) %u = 3"},
      {"%d, add(1,2)", "add(1,2) %d = 3"},
      {"  max( 1 ,\t2 ) ", "max(1,2) %u = 2"},
      {"min(sub(0,1),VAR)", "min(sub(0,1),VAR) %u = -1"},
      // Strictly left to right; parentheses group.
      {"20-8/4", "div(sub(20,8),4) %u = 3"},
      {"2+3-1+4", "add(sub(add(2,3),1),4) %u = 8"},
      {"2 + 3 * 4", "mul(add(2,3),4) %u = 20"},
      {"2 + (3 * 4)", "add(2,mul(3,4)) %u = 14"},
      {"((7))", "7 %u = 7"},
      // Literals and radix detection.
      {"-5", "-5 %u = -5"},
      {"VAR - -5", "sub(VAR,-5) %u = 15"},
      {"0x1F", "31 %u = 31"},
      {"0X1f", "31 %u = 31"},
      {"0b101", "5 %u = 5"},
      {"0B11", "3 %u = 3"},
      {"0o17", "15 %u = 15"},
      {"017", "15 %u = 15"},
      {"15", "15 %u = 15"},
      {"0", "0 %u = 0"},
      {"-0x10", "-16 %u = -16"},
      {"18446744073709551615", "18446744073709551615 %u = 18446744073709551615"},
      {"-9223372036854775808",
       "-9223372036854775808 %u = -9223372036854775808"},
      // Constraints.
      {"== 3", "3 %u = 3"},
      {"%x, NEWC: == HEX + 1", "def=NEWC add(HEX,1) %x = 256"},
      // Formats from variables; literals impose none.
      {"HEX + 1", "add(HEX,1) %x = 256"},
      {"1 + HEX", "add(1,HEX) %x = 256"},
      {"%d, HEX + SD", "add(HEX,SD) %d = 252"},
      {"@LINE", "@LINE %u = "
                "undefined variable: @LINE\n"},
      // Evaluation failures come at evaluation, not at parsing.
      {"UNDEF + 1", "add(UNDEF,1) %u = undefined variable: UNDEF\n"},
      {"UNDEF + OTHER + 18446744073709551615",
       "add(add(UNDEF,OTHER),18446744073709551615) %u = "
       "undefined variable: UNDEF\nundefined variable: OTHER\n"},
      {"18446744073709551615 + 1",
       "add(18446744073709551615,1) %u = overflow error\n"},
      {"div(1, 0)", "div(1,0) %u = overflow error\n"},
  };
  // Each text is streamed so that a failure shows which block it came from.
  for (const Case &c : cases)
    EXPECT_EQ(parse(c.text), c.expected) << c.text;
}

// The diagnostic rendered for text on line 1 of check.txt; the column comes
// from the caret.
std::string diagnostic(std::string_view text, std::string_view message,
                       std::string_view caret) {
  // The column is one past the caret's index, so a caret of " ^" gives check.txt:1:2. The expected
  // text ends with an empty line after the caret line.
  return "check.txt:1:" + std::to_string(caret.find('^') + 1) +
         ": error: " + std::string(message) + "\n" + std::string(text) + "\n" +
         std::string(caret) + "\n\n";
}

TEST_F(NumericExpressionTest, ReportsParseErrors) {
  // Carets mark where the parser stopped and tildes the range it blames. For
  // "%.99999999999999999999x," the whole precision is underlined, while "%.4294967296x," points at
  // the x at index 12, just after its ten digits.
  struct Case {
    std::string_view text;
    std::string_view message;
    std::string_view caret;
  } cases[] = {
      // Format specifiers.
      {"%#d,", "alternate form only supported for hex values", " ^"},
      {"%#u,", "alternate form only supported for hex values", " ^"},
      {"%#.2,", "alternate form only supported for hex values", " ^"},
      {"%#,", "alternate form only supported for hex values", " ^"},
      {"%#.2d,", "alternate form only supported for hex values", " ^"},
      {" x ,", "invalid matching format specification in expression", " ^"},
      {"%xy,", "invalid matching format specification in expression",
       "  ^"},
      {"%x y ,", "invalid matching format specification in expression",
       "   ^"},
      {"%y,", "invalid format specifier in expression", " ^"},
      {"%.,", "invalid precision in format specifier", "  ^"},
      {"%.x,", "invalid precision in format specifier", "  ^"},
      {"%.4294967296x,", "invalid precision in format specifier",
       "            ^"},
      {"%.99999999999999999999x,", "invalid precision in format specifier",
       "  ^~~~~~~~~~~~~~~~~~~~~"},
      // Constraints and operands.
      {"==", "empty numeric expression should not have a constraint", "  ^"},
      {"NEW: ==  ", "empty numeric expression should not have a constraint",
       "         ^"},
      {"- 5", "invalid matching constraint or operand format", "^~~"},
      {"!= 3", "invalid matching constraint or operand format", "^~~~"},
      {"08", "invalid matching constraint or operand format", "^~"},
      {"0x", "invalid matching constraint or operand format", "^~"},
      {"== 0x", "invalid operand format", "   ^~"},
      {"1 + 99999999999999999999", "invalid operand format",
       "    ^~~~~~~~~~~~~~~~~~~~"},
      {"-9223372036854775809", "invalid matching constraint or operand format",
       "^~~~~~~~~~~~~~~~~~~~"},
      {"()", "invalid operand format", " ^"},
      {"(", "missing operand in expression", " ^"},
      {"(1+2", "missing ')' at end of nested expression", "    ^"},
      {"1 +", "missing operand in expression", "   ^"},
      {"1 ? 2", "unsupported operation '?'", "  ^"},
      {"VAR 5", "unsupported operation '5'", "    ^"},
      {"5abc", "unsupported operation 'a'", " ^"},
      // Calls.
      {"max(1)", "function 'max' takes 2 arguments but 1 given", "^~~"},
      {"min()", "function 'min' takes 2 arguments but 0 given", "^~~"},
      {"max(1,2,3)", "function 'max' takes 2 arguments but 3 given", "^~~"},
      {"max(1,)", "missing argument", "      ^"},
      {"max(,1)", "missing argument", "    ^~~"},
      {"max(1,2", "missing ')' at end of call expression", "       ^"},
      {"max(1,2 3)", "unsupported operation '3'", "        ^"},
      {"foo(1,2)", "call to undefined function 'foo'", "^~~"},
      {"MAX (1,2)", "call to undefined function 'MAX'", "^~~"},
      // Variables.
      {"@FOO", "invalid pseudo numeric variable '@FOO'", "^~~~"},
      {"1 + @FOO", "invalid pseudo numeric variable '@FOO'", "    ^~~~"},
      {"@LINE:", "definition of pseudo numeric variable unsupported",
       "^~~~~"},
      {"STR:", "string variable with name 'STR' already exists", "^~~"},
      {"X Y:", "unexpected characters after numeric variable name", "  ^"},
      {"%x, VAR :", "format different from previous variable definition",
       "        ^"},
      {":", "empty variable name", "^"},
      {"1X:", "invalid variable name", "^~"},
      {" $:", "invalid variable name", " ^"},
      // Formats that cannot be combined.
      {"HEX+SD",
       "implicit format conflict between 'HEX' (%x) and 'SD' (%d), need an "
       "explicit format specifier",
       "^~~~~~"},
      {"max(HEX,SD) + 1",
       "implicit format conflict between 'HEX' (%x) and 'SD' (%d), need an "
       "explicit format specifier",
       "^~~~~~~~~~~"},
      {"1 + (HEX * VAR)",
       "implicit format conflict between 'HEX' (%x) and 'VAR' (%u), need an "
       "explicit format specifier",
       "     ^~~~~~~~~"},
  };
  // Each row builds its full expected diagnostic from the text, message and caret.
  for (const Case &c : cases)
    EXPECT_EQ(parse(c.text), diagnostic(c.text, c.message, c.caret)) << c.text;
}

TEST_F(NumericExpressionTest, LineOffsetMode) {
  // In line-offset mode only @LINE is accepted, optionally followed by one operator and one
  // unsigned decimal literal. A leading zero does not make that literal octal: 010 reads as 10,
  // where 017 in normal mode reads as 15. Variables, parentheses, hex or negative literals, a
  // second operator and @LINE after a literal all fail.
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"@LINE", "@LINE %u = undefined variable: @LINE\n"},
      {"@LINE+2", "add(@LINE,2) %u = undefined variable: @LINE\n"},
      {"@LINE - 1", "sub(@LINE,1) %u = undefined variable: @LINE\n"},
      {"@LINE*3", "mul(@LINE,3) %u = undefined variable: @LINE\n"},
      {"@LINE/2", "div(@LINE,2) %u = undefined variable: @LINE\n"},
      {"@LINE+010", "add(@LINE,10) %u = undefined variable: @LINE\n"},
      {"@LINE+0x2",
       diagnostic("@LINE+0x2",
                  "unexpected characters at end of expression 'x2'",
                  "       ^~")},
      {"@LINE+2+3",
       diagnostic("@LINE+2+3",
                  "unexpected characters at end of expression '+3'",
                  "       ^~")},
      {"@LINE+(1)", diagnostic("@LINE+(1)",
                               "parenthesized expression not permitted here",
                               "      ^~~")},
      {"(@LINE)", diagnostic("(@LINE)",
                             "parenthesized expression not permitted here",
                             "^~~~~~~")},
      {"@LINE+VAR",
       diagnostic("@LINE+VAR", "invalid operand format", "      ^~~")},
      {"@LINE+-1",
       diagnostic("@LINE+-1", "invalid operand format", "      ^~")},
      {"@LINE(1)",
       diagnostic("@LINE(1)", "unexpected function call", "^~~~~")},
      {"5+@LINE", diagnostic("5+@LINE", "invalid variable name", "^~~~~~~")},
      {"@LINE?1",
       diagnostic("@LINE?1", "unsupported operation '?'", "     ^")},
  };
  for (const Case &c : cases)
    EXPECT_EQ(parse(c.text, true, 7), c.expected) << c.text;
}

TEST_F(NumericExpressionTest, DefinitionsAndUsesAcrossDirectives) {
  // A variable defined by a directive cannot be used in that directive.
  EXPECT_EQ(parse("LOCAL:", false, 5), "def=LOCAL - %u");
  EXPECT_EQ(parse("LOCAL+1", false, 5),
            diagnostic("LOCAL+1",
                       "numeric variable 'LOCAL' defined earlier in the same "
                       "CHECK directive",
                       "^~~~~"));
  EXPECT_EQ(parse("LOCAL+1", false, 6),
            "add(LOCAL,1) %u = undefined variable: LOCAL\n");

  // A use creates an unsigned variable; a later definition must agree.
  EXPECT_EQ(parse("USED", false, 8), "USED %u = undefined variable: USED\n");
  EXPECT_EQ(parse("%x,USED:", false, 9),
            diagnostic("%x,USED:",
                       "format different from previous variable definition",
                       "       ^"));
  // With a matching format the existing variable is reused.
  EXPECT_EQ(parse("USED:", false, 10), "def=USED - %u");
  NumericVariable *used = variables_.findNumericVariable("USED");
  ASSERT_NE(used, nullptr);
  EXPECT_FALSE(used->definitionLine) << "reused, not redefined";

  // A new definition records its line and format but is not entered.
  NumericVariable *defined = nullptr;
  // Parsed directly rather than through parse(), so nothing enters the definition afterwards.
  unsigned id = buffers_.addBuffer(copyText("%.2X,FRESH:", "check.txt"));
  Result<NumericExpression> expression = parseNumericBlock(
      buffers_.bufferAt(id).text(), defined, false, 12, variables_, buffers_,
      nodes_);
  ASSERT_TRUE(expression);
  ASSERT_NE(defined, nullptr);
  EXPECT_EQ(defined->name, "FRESH");
  EXPECT_EQ(defined->definitionLine, 12u);
  EXPECT_EQ(describe(defined->implicitFormat), "%X.2");
  // The table does not find FRESH by name, even though the parse created it.
  EXPECT_EQ(variables_.findNumericVariable("FRESH"), nullptr);
}

TEST_F(NumericExpressionTest, NodeTextsCoverTheirSource) {
  // The leading space is outside every node: the root's text starts at the 1.
  unsigned id = buffers_.addBuffer(copyText(" 1 + max( 2 ,3 ) * VAR", "t"));
  NumericVariable *defined = nullptr;
  Result<NumericExpression> expression = parseNumericBlock(
      buffers_.bufferAt(id).text(), defined, false, 1, variables_, buffers_,
        nodes_);
  ASSERT_TRUE(expression);
  // Reference casts throw std::bad_cast, failing the test, if the tree has another shape.
  auto &root = dynamic_cast<const OperationNode &>(*expression->ast());
  EXPECT_EQ(root.text(), "1 + max( 2 ,3 ) * VAR");
  auto &sum = dynamic_cast<const OperationNode &>(root.left());
  // Left-to-right parsing makes the sum the left child and * VAR the root.
  EXPECT_EQ(sum.text(), "1 + max( 2 ,3 )");
  EXPECT_EQ(sum.right().text(), "max( 2 ,3 )");
  EXPECT_EQ(root.right().text(), "VAR");
  EXPECT_EQ(sum.left().text(), "1");
  // The use's text is the name at the use, not at the variable's creation,
  // and an undefined variable is reported there.
  EXPECT_EQ(root.right().text().data(), root.text().data() + 18);
  // Values are looked up in the set given: one without VAR's value.
  Result<NumberValue> value = root.evaluate(VariableValues(variables_));
  ASSERT_FALSE(value);
  ErrorValue error = value.takeError();
  // The error's name points into the block's buffer at the use, and not into a copy.
  ASSERT_NE(error.as<UndefinedVariableError>(), nullptr);
  EXPECT_EQ(error.as<UndefinedVariableError>()->name().data(),
            root.right().text().data());
}

TEST_F(NumericExpressionTest, SubstitutionTexts) {
  // Substitution evaluates the tree and then writes the result in the expression's format. HEX + 1
  // is 256, which %x writes as 100. VAR - 11 is 10 - 11 = -1, which %u cannot write, so it fails
  // even though evaluation succeeded.
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"%.3d, -5", "-005"},
      {"%#x, 31", "0x1f"},
      {"%#.4x, 31", "0x001f"},
      {"HEX + 1", "100"},
      {"%X, HEX", "FF"},
      {"SD", "-3"},
      {"VAR - 11", "overflow error"},
      {"NOPE", "undefined variable: NOPE"},
  };
  for (const Case &c : cases) {
    unsigned id = buffers_.addBuffer(copyText(c.text, "check.txt"));
    NumericVariable *defined = nullptr;
    Result<NumericExpression> expression = parseNumericBlock(
        buffers_.bufferAt(id).text(), defined, false, 1, variables_, buffers_,
        nodes_);
    ASSERT_TRUE(expression) << c.text;
    // The value is taken from values_, so NOPE, which has no variable, yields the
    // undefined-variable text.
    Result<std::string> text = numericSubstitutionText(*expression, values_);
    if (text)
      EXPECT_EQ(*text, c.expected) << c.text;
    else
      EXPECT_EQ(text.takeError().payload()->asText(), c.expected) << c.text;
  }
}

TEST_F(NumericExpressionTest, RefusesExpressionsNestedTooDeeply) {
  // The chain check below expects 1 + limit gives 257, so the depth is measured in operator or
  // group levels.
  const size_t limit = kMaxExpressionDepth;
  auto repeat = [](std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
      out += piece;
    return out;
  };
  std::string message = "numeric expression nested more than " +
                        std::to_string(limit) + " levels deep";
  // The position of the group or operator that crosses the limit.
  auto deepAt = [&](const std::string &text, size_t offset) {
    return diagnostic(text, message, std::string(offset, ' ') + "^");
  };

  // Parentheses, calls and chains of operators, each at the limit and one
  // beyond it.
  std::string parens = repeat("(", limit) + "1" + repeat(")", limit);
  // Exactly limit groups still parse, and the redundant parentheses vanish from the tree.
  EXPECT_EQ(parse(parens), "1 %u = 1");
  std::string deeperParens = "(" + parens + ")";
  // One more group is blamed on the innermost '(' at index limit, which opens one level too many.
  EXPECT_EQ(parse(deeperParens), deepAt(deeperParens, limit));

  std::string calls = repeat("add(1,", limit) + "1" + repeat(")", limit);
  EXPECT_EQ(parse(calls).substr(0, 12), "add(1,add(1,");
  std::string deeperCalls = "max(0," + calls + ")";
  // The innermost call is the one that cannot be opened.
  EXPECT_EQ(parse(deeperCalls), deepAt(deeperCalls, 6 * limit));

  std::string chain = "1" + repeat("+1", limit);
  EXPECT_EQ(parse(chain).substr(parse(chain).size() - 8), "%u = 257");
  std::string longerChain = chain + "+1";
  // In the chain the k-th '+' is at index 2k-1, so the one that crosses the limit, number limit+1,
  // is at 2*limit+1.
  EXPECT_EQ(parse(longerChain), deepAt(longerChain, 2 * limit + 1));
  // Operations inside parentheses count toward the same tree depth.
  std::string mixed = repeat("(1+", limit) + "1" + repeat(")", limit);
  EXPECT_EQ(parse(mixed).substr(0, 10), "add(1,add(");
  // Prefixing "0+" adds one level, and the error is placed at the leading '+' at index 1.
  EXPECT_EQ(parse("0+" + mixed), deepAt("0+" + mixed, 1));

  // Thousands of levels end in the same located error, not a crash.
  for (std::string text : {repeat("(", 5000) + "1" + repeat(")", 5000),
                           repeat("min(", 5000) + "1" + repeat(",1)", 5000),
                           "N" + repeat("*2", 200000)})
    EXPECT_NE(parse(text).find("error: " + message), std::string::npos);
}

} // namespace
} // namespace trovex
