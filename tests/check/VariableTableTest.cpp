// Tests for the variable table: command-line definitions with the
// "Global defines" buffer, their initial values and rendered diagnostics,
// and @LINE. The values of runs are tested in VariableValuesTest.
#include "check/VariableTable.h"

#include "check/NumericExpression.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// One buffer set and one table shared by the steps of a test; the helpers turn the table's state
// into short strings that the expectations compare.
class VariableTableTest : public ::testing::Test {
protected:
  // Runs the definitions; returns the printed errors (empty on success).
  std::string define(std::vector<std::string_view> definitions) {
    // Definitions are appended to buffers_ as one "Global defines" buffer, and every error found
    // comes back in the one value.
    ErrorValue error = variables_.defineGlobalVariables(definitions, buffers_);
    std::string out;
    StringOutStream stream(out);
    // Renders every error the value holds, in order; with no error nothing is written and the
    // result stays empty.
    printErrors(std::move(error), stream, "");
    stream.flush();
    return out;
  }

  std::string globalDefinesText() const {
    // Buffer ids start at 1, so the id equal to the count is the last buffer added, the one the
    // definitions wrote.
    unsigned last = buffers_.bufferCount();
    EXPECT_EQ(buffers_.bufferAt(last).name(), "Global defines");
    return std::string(buffers_.bufferAt(last).text());
  }

  std::string numeric(std::string_view name) const {
    NumericVariable *variable = variables_.findNumericVariable(name);
    if (!variable)
      return "absent";
    // The kind name of the implicit format comes first; a value from the initial values follows,
    // or " ?" when formatting it fails, so "%u" alone means a variable without a value.
    std::string out(kindName(variable->implicitFormat));
    if (std::optional<NumberValue> value =
            variables_.initialValues().numericValue(*variable)) {
      Result<std::string> text = formatValue(variable->implicitFormat, *value);
      out += text ? " " + *text : " ?";
    }
    return out;
  }

  std::string string(std::string_view name) const {
    std::optional<std::string_view> value =
        variables_.initialValues().stringValue(name);
    return value ? "'" + std::string(*value) + "'" : "absent";
  }

  SourceBuffers buffers_;
  VariableTable variables_;
};

// An empty list registers no buffer at all, not an empty one.
TEST_F(VariableTableTest, NoDefinitionsRegisterNothing) {
  EXPECT_EQ(define({}), "");
  EXPECT_EQ(buffers_.bufferCount(), 0u);
}

// Each definition becomes one numbered line; numeric ones also carry the rewritten pattern, with
// '=' turned into ':' inside "[[...]]". "#N=5" takes the default %u, and "#%x,H=0x1f" is shown in
// its own format without the 0x.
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
  std::string_view value = *variables_.initialValues().stringValue("FOO");
  // Values are views into the buffer, so they stay valid only as long as buffers_ does.
  EXPECT_TRUE(value.data() >= buffer.start() && value.data() < buffer.end());
  // A command-line definition has no check-file line to record.
  EXPECT_FALSE(variables_.findNumericVariable("N")->definitionLine);
}

// M takes N's hex format through the expression, so 255+1 shows as 100. The value splits at the
// first '=' ("a=b"), may be empty, a repeated string name keeps its first value, a repeated
// numeric name its last, and "%.3d" pads -5 to -005.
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
    // Each case gets its own table and buffers, so cases cannot see each other's definitions.
    VariableTable variables;
    SourceBuffers buffers;
    ErrorValue error = variables.defineGlobalVariables(c.definitions, buffers);
    EXPECT_FALSE(error) << c.expected;
    discardError(std::move(error));
    std::string shown;
    if (NumericVariable *variable = variables.findNumericVariable(c.name)) {
      // The numeric value is dereferenced without a check, so every numeric case here must end
      // with a value.
      Result<std::string> text =
          formatValue(variable->implicitFormat,
                      *variables.initialValues().numericValue(*variable));
      shown = std::string(kindName(variable->implicitFormat)) + " " + *text;
    } else if (auto value = variables.initialValues().stringValue(c.name)) {
      shown = "'" + std::string(*value) + "'";
    }
    EXPECT_EQ(shown, c.expected) << c.name;
  }
}

// The prefix "Global define #1: " is 18 bytes, so string names sit at column 19. Numeric errors
// point into the rewritten text instead: for "#N=1+", 18 + 5 + 13 bytes of " (parsed as: " + 2 for
// "[[" put '#' at column 39, and the missing operand is reported just past '+', at 44.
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
    // All errors of one call are printed together, which the last case needs to show command-line
    // order.
    printErrors(variables.defineGlobalVariables(c.definitions, buffers),
                stream, "");
    stream.flush();
    EXPECT_EQ(out, c.expected) << c.definitions.front();
  }
}

// A bad definition does not stop the ones after it.
TEST_F(VariableTableTest, GoodDefinitionsSurviveBadOnes) {
  EXPECT_NE(define({"1X=2", "Y=ok", "#N=Q", "#P=3"}), "");
  EXPECT_EQ(string("Y"), "'ok'");
  EXPECT_EQ(numeric("P"), "%u 3");
  // The failed numeric definition created nothing under its name; its use
  // of Q did, without a value.
  EXPECT_EQ(numeric("N"), "absent");
  EXPECT_EQ(numeric("Q"), "%u");
}

// @LINE exists only after makeLinePseudoVariable, is findable by name like any numeric variable,
// and starts with no value and no definition line.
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

// Recording a string name marks it as known without giving it any value.
TEST_F(VariableTableTest, StringNames) {
  EXPECT_FALSE(variables_.isStringVariable("S"));
  variables_.recordStringVariable("S");
  EXPECT_TRUE(variables_.isStringVariable("S"));
  EXPECT_EQ(string("S"), "absent");
}

// Slots number the variables in order of creation, entered or not, so that
// a run's values can be a plain array.
TEST_F(VariableTableTest, SlotsFollowCreation) {
  // A and B are created by the definitions and @LINE afterwards, so the three slots must come out
  // as 0, 1 and 2, each equal to the variable's index in numericVariables().
  EXPECT_EQ(define({"#A=1", "#B=A+1"}), "");
  variables_.makeLinePseudoVariable();
  const auto &all = variables_.numericVariables();
  ASSERT_EQ(all.size(), 3u);
  for (size_t i = 0; i < all.size(); ++i)
    EXPECT_EQ(all[i]->slot, i) << all[i]->name;
  EXPECT_EQ(all[1]->name, "B");
  EXPECT_EQ(numeric("B"), "%u 2");
  EXPECT_EQ(all[2].get(), variables_.lineVariable());
}

} // namespace
} // namespace trovex
