// Tests for the variable table: command-line definitions with the
// "Global defines" buffer and its rendered diagnostics, @LINE, and the
// clearing of local variables between label blocks.
#include "check/VariableTable.h"

#include "check/NumericExpression.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

class VariableTableTest : public ::testing::Test {
protected:
  // Runs the definitions; returns the printed errors (empty on success).
  std::string define(std::vector<std::string_view> definitions) {
    ErrorValue error = variables_.defineGlobalVariables(definitions, buffers_);
    std::string out;
    StringOutStream stream(out);
    printErrors(std::move(error), stream, "");
    stream.flush();
    return out;
  }

  std::string globalDefinesText() const {
    unsigned last = buffers_.bufferCount();
    EXPECT_EQ(buffers_.bufferAt(last).name(), "Global defines");
    return std::string(buffers_.bufferAt(last).text());
  }

  std::string numeric(std::string_view name) const {
    NumericVariable *variable = variables_.findNumericVariable(name);
    if (!variable)
      return "absent";
    std::string out(kindName(variable->implicitFormat));
    if (variable->value) {
      Result<std::string> text =
          formatValue(variable->implicitFormat, *variable->value);
      out += text ? " " + *text : " ?";
    }
    return out;
  }

  std::string string(std::string_view name) const {
    std::optional<std::string_view> value = variables_.stringValue(name);
    return value ? "'" + std::string(*value) + "'" : "absent";
  }

  SourceBuffers buffers_;
  VariableTable variables_;
};

TEST_F(VariableTableTest, NoDefinitionsRegisterNothing) {
  EXPECT_EQ(define({}), "");
  EXPECT_EQ(buffers_.bufferCount(), 0u);
}

TEST_F(VariableTableTest, WritesTheGlobalDefinesBuffer) {
  EXPECT_EQ(define({"FOO=bar", "#N=5", "#%x,H=0x1f"}), "");
  EXPECT_EQ(globalDefinesText(),
            "Global define #1: FOO=bar\n"
            "Global define #2: #N=5 (parsed as: [[#N:5]])\n"
            "Global define #3: #%x,H=0x1f (parsed as: [[#%x,H:0x1f]])\n");
  EXPECT_EQ(string("FOO"), "'bar'");
  EXPECT_EQ(numeric("N"), "%u 5");
  EXPECT_EQ(numeric("H"), "%x 1f");
  // Names and values are views into the registered buffer.
  const TextBuffer &buffer = buffers_.bufferAt(buffers_.bufferCount());
  std::string_view value = *variables_.stringValue("FOO");
  EXPECT_TRUE(value.data() >= buffer.start() && value.data() < buffer.end());
  EXPECT_FALSE(variables_.findNumericVariable("N")->definitionLine);
}

TEST_F(VariableTableTest, DefinesVariables) {
  struct Case {
    std::vector<std::string_view> definitions;
    std::string_view name;
    std::string expected;
  } cases[] = {
      {{"#%x,N=255", "#M=N+1"}, "M", "%x 100"},
      {{"X=a=b"}, "X", "'a=b'"},
      {{"X="}, "X", "''"},
      {{"X=1", "X=2"}, "X", "'1'"},
      {{"#N=1", "#N=2"}, "N", "%u 2"},
      {{"#%.3d,S=-5"}, "S", "%d -005"},
      {{"$G=v"}, "$G", "'v'"},
      {{"#N = 7"}, "N", "%u 7"},
  };
  for (const Case &c : cases) {
    VariableTable variables;
    SourceBuffers buffers;
    ErrorValue error = variables.defineGlobalVariables(c.definitions, buffers);
    EXPECT_FALSE(error) << c.expected;
    discardError(std::move(error));
    std::string shown;
    if (NumericVariable *variable = variables.findNumericVariable(c.name)) {
      Result<std::string> text =
          formatValue(variable->implicitFormat, *variable->value);
      shown = std::string(kindName(variable->implicitFormat)) + " " + *text;
    } else if (auto value = variables.stringValue(c.name)) {
      shown = "'" + std::string(*value) + "'";
    }
    EXPECT_EQ(shown, c.expected) << c.name;
  }
}

TEST_F(VariableTableTest, ReportsBadDefinitions) {
  struct Case {
    std::vector<std::string_view> definitions;
    std::string expected;
  } cases[] = {
      {{"FOO+2=10"},
       "Global defines:1:19: error: invalid name in string variable "
       "definition 'FOO+2'\n"
       "Global define #1: FOO+2=10\n"
       "                  ^~~~~\n\n"},
      {{"@LINE=3"},
       "Global defines:1:19: error: invalid name in string variable "
       "definition '@LINE'\n"
       "Global define #1: @LINE=3\n"
       "                  ^~~~~\n\n"},
      {{"1X=2"},
       "Global defines:1:19: error: invalid variable name\n"
       "Global define #1: 1X=2\n"
       "                  ^~\n\n"},
      {{"#X=1", "X=2"},
       "Global defines:2:19: error: numeric variable with name 'X' already "
       "exists\n"
       "Global define #2: X=2\n"
       "                  ^\n\n"},
      {{"X=2", "#X=1"},
       "Global defines:2:39: error: string variable with name 'X' already "
       "exists\n"
       "Global define #2: #X=1 (parsed as: [[#X:1]])\n"
       "                                      ^\n\n"},
      {{"#@LINE=1"},
       "Global defines:1:43: error: definition of pseudo numeric variable "
       "unsupported\n"
       "Global define #1: #@LINE=1 (parsed as: [[#@LINE:1]])\n"
       "                                          ^~~~~\n\n"},
      {{"#%x,N=1", "#N=2"},
       "Global defines:2:40: error: format different from previous variable "
       "definition\n"
       "Global define #2: #N=2 (parsed as: [[#N:2]])\n"
       "                                       ^\n\n"},
      {{"#N=1+"},
       "Global defines:1:44: error: missing operand in expression\n"
       "Global define #1: #N=1+ (parsed as: [[#N:1+]])\n"
       "                                           ^\n\n"},
      // A definition without an expression has no value to give.
      {{"#N="},
       "Global defines:1:40: error: missing expression in numeric variable "
       "definition\n"
       "Global define #1: #N= (parsed as: [[#N:]])\n"
       "                                       ^\n\n"},
      // Failures without a location print as their bare message.
      {{"#M=N+1", "#N=5"}, "undefined variable: N\n"},
      {{"#N=@LINE"}, "undefined variable: @LINE\n"},
      {{"#N=18446744073709551615+1"}, "overflow error\n"},
      // Every bad definition is reported, in command-line order.
      {{"A+=1", "OK=1", "#B=C", "9=x"},
       "Global defines:1:19: error: invalid name in string variable "
       "definition 'A+'\n"
       "Global define #1: A+=1\n"
       "                  ^~\n\n"
       "undefined variable: C\n"
       "Global defines:4:19: error: invalid variable name\n"
       "Global define #4: 9=x\n"
       "                  ^\n\n"},
  };
  for (const Case &c : cases) {
    VariableTable variables;
    SourceBuffers buffers;
    std::string out;
    StringOutStream stream(out);
    printErrors(variables.defineGlobalVariables(c.definitions, buffers),
                stream, "");
    stream.flush();
    EXPECT_EQ(out, c.expected) << c.definitions.front();
  }
}

TEST_F(VariableTableTest, GoodDefinitionsSurviveBadOnes) {
  EXPECT_NE(define({"1X=2", "Y=ok", "#N=Q", "#P=3"}), "");
  EXPECT_EQ(string("Y"), "'ok'");
  EXPECT_EQ(numeric("P"), "%u 3");
  // The failed numeric definition created nothing under its name; its use
  // of Q did, without a value.
  EXPECT_EQ(numeric("N"), "absent");
  EXPECT_EQ(numeric("Q"), "%u");
}

TEST_F(VariableTableTest, LinePseudoVariable) {
  EXPECT_EQ(variables_.lineVariable(), nullptr);
  variables_.makeLinePseudoVariable();
  NumericVariable *line = variables_.lineVariable();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->name, "@LINE");
  EXPECT_EQ(variables_.findNumericVariable("@LINE"), line);
  EXPECT_EQ(numeric("@LINE"), "%u");
  EXPECT_FALSE(line->definitionLine);
}

TEST_F(VariableTableTest, ClearsLocalVariables) {
  EXPECT_EQ(define({"LOCAL=1", "$GLOBAL=2", "#N=3", "#$M=4"}), "");
  variables_.makeLinePseudoVariable();
  NumericVariable *line = variables_.lineVariable();
  line->value = NumberValue::fromUnsigned(12);
  NumericVariable *n = variables_.findNumericVariable("N");
  n->matchedText = "3";
  variables_.setStringValue("CAPTURED", "x");
  variables_.setStringValue("$KEPT", "y");

  variables_.clearLocalVariables();

  EXPECT_EQ(string("LOCAL"), "absent");
  EXPECT_EQ(string("CAPTURED"), "absent");
  EXPECT_EQ(string("$GLOBAL"), "'2'");
  EXPECT_EQ(string("$KEPT"), "'y'");
  EXPECT_EQ(numeric("N"), "absent");
  EXPECT_EQ(numeric("$M"), "%u 4");
  EXPECT_EQ(numeric("@LINE"), "absent");
  // The records stay valid; their values are gone.
  EXPECT_FALSE(n->value);
  EXPECT_FALSE(n->matchedText);
  EXPECT_EQ(variables_.lineVariable(), line);
  EXPECT_FALSE(line->value);
  EXPECT_TRUE(variables_.isStringVariable("LOCAL"));
}

// A numeric variable given a value after a clearing (its name had left the
// map) kept that value through every later clearing, so a capture leaked
// into the following LABEL blocks.
TEST_F(VariableTableTest, ClearingForgetsValuesSetSinceTheLastClearing) {
  EXPECT_EQ(define({"#D=3", "#$G=4"}), "");
  variables_.makeLinePseudoVariable();
  NumericVariable *line = variables_.lineVariable();
  NumericVariable *d = variables_.findNumericVariable("D");
  NumericVariable *g = variables_.findNumericVariable("$G");
  NumericVariable &n = variables_.createNumericVariable(
      "N", NumberFormat{NumberKind::UnsignedDecimal, 0, false}, 2);
  NumericVariable &h = variables_.createNumericVariable(
      "$H", NumberFormat{NumberKind::UnsignedDecimal, 0, false}, 2);
  variables_.enterNumericVariable(n);
  variables_.enterNumericVariable(h);
  auto values = [&] {
    std::string out;
    for (NumericVariable *variable : {line, d, g, &n, &h}) {
      out += std::string(variable->name) + "=";
      out += variable->value ? std::to_string(variable->value->bits) : "-";
      out += variable->matchedText ? "'" + std::string(*variable->matchedText) + "' "
                                   : " ";
    }
    return out;
  };

  // Before any clearing: every name is in the map and every value is set.
  variables_.setNumericValue(*line, NumberValue::fromUnsigned(1), std::nullopt);
  variables_.setNumericValue(n, NumberValue::fromUnsigned(5), "5");
  variables_.setNumericValue(h, NumberValue::fromUnsigned(6), "6");
  EXPECT_EQ(values(), "@LINE=1 D=3 $G=4 N=5'5' $H=6'6' ");
  variables_.clearLocalVariables();
  EXPECT_EQ(values(), "@LINE=- D=- $G=4 N=- $H=6'6' ");
  EXPECT_EQ(numeric("N"), "absent");

  // Captured twice between the first and the second clearing, after the
  // names left the map.
  variables_.setNumericValue(*line, NumberValue::fromUnsigned(7), std::nullopt);
  variables_.setNumericValue(n, NumberValue::fromUnsigned(8), "8");
  variables_.setNumericValue(n, NumberValue::fromUnsigned(9), "9");
  variables_.setNumericValue(*d, NumberValue::fromUnsigned(10), "10");
  variables_.setNumericValue(h, NumberValue::fromUnsigned(11), "11");
  EXPECT_EQ(values(), "@LINE=7 D=10'10' $G=4 N=9'9' $H=11'11' ");
  variables_.clearLocalVariables();
  EXPECT_EQ(values(), "@LINE=- D=- $G=4 N=- $H=11'11' ");

  // A clearing with nothing set in between changes nothing; a value given
  // after it is forgotten again by the next one.
  variables_.clearLocalVariables();
  EXPECT_EQ(values(), "@LINE=- D=- $G=4 N=- $H=11'11' ");
  variables_.setNumericValue(n, NumberValue::fromUnsigned(12), "12");
  EXPECT_EQ(values(), "@LINE=- D=- $G=4 N=12'12' $H=11'11' ");
  variables_.clearLocalVariables();
  EXPECT_EQ(values(), "@LINE=- D=- $G=4 N=- $H=11'11' ");
  EXPECT_EQ(numeric("$G"), "%u 4");
  EXPECT_EQ(numeric("$H"), "%u 11");
}

TEST_F(VariableTableTest, StringValuesAndNames) {
  EXPECT_FALSE(variables_.isStringVariable("S"));
  variables_.recordStringVariable("S");
  EXPECT_TRUE(variables_.isStringVariable("S"));
  EXPECT_EQ(string("S"), "absent");
  variables_.setStringValue("S", "one");
  variables_.setStringValue("S", "two");
  EXPECT_EQ(string("S"), "'two'");
}

} // namespace
} // namespace trovex
