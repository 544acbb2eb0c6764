// Tests for the values of a run: the initial values a run takes from the
// command-line definitions, the clearing of local variables between label
// blocks, the independence of two runs' values, and the final listing.
#include "check/VariableValues.h"

#include "check/NumericExpression.h"
#include "check/VariableTable.h"
#include "support/output/SourceBuffers.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

class VariableValuesTest : public ::testing::Test {
protected:
  // Defines definitions (which must all succeed) and @LINE.
  void define(std::vector<std::string_view> definitions) {
    ErrorValue error = variables_.defineGlobalVariables(definitions, buffers_);
    EXPECT_FALSE(error.isError());
    discardError(std::move(error));
    variables_.makeLinePseudoVariable();
  }

  // "absent" when the table has no variable of that name, else its format
  // and, when values has one, its value.
  std::string numeric(const VariableValues &values,
                      std::string_view name) const {
    NumericVariable *variable = variables_.findNumericVariable(name);
    if (!variable)
      return "absent";
    std::string out(kindName(variable->implicitFormat));
    if (std::optional<NumberValue> value = values.numericValue(*variable)) {
      Result<std::string> text = formatValue(variable->implicitFormat, *value);
      out += text ? " " + *text : " ?";
    }
    return out;
  }

  static std::string string(const VariableValues &values,
                            std::string_view name) {
    std::optional<std::string_view> value = values.stringValue(name);
    return value ? "'" + std::string(*value) + "'" : "absent";
  }

  static std::string listing(const VariableValues &values,
                             const VariableTable &table) {
    std::string out;
    for (const ListedVariable &entry : values.listValues(table))
      out += (entry.numeric ? "#" : "") + entry.name + "=" + entry.value + " ";
    return out;
  }

  SourceBuffers buffers_;
  VariableTable variables_;
};

TEST_F(VariableValuesTest, ClearsLocalVariables) {
  define({"LOCAL=1", "$GLOBAL=2", "#N=3", "#$M=4"});
  VariableValues values(variables_);
  NumericVariable *line = variables_.lineVariable();
  values.setNumericValue(*line, NumberValue::fromUnsigned(12), std::nullopt);
  values.setStringValue("CAPTURED", "x");
  values.setStringValue("$KEPT", "y");
  EXPECT_EQ(numeric(values, "N"), "%u 3");

  values.clearLocalVariables();

  EXPECT_EQ(string(values, "LOCAL"), "absent");
  EXPECT_EQ(string(values, "CAPTURED"), "absent");
  EXPECT_EQ(string(values, "$GLOBAL"), "'2'");
  EXPECT_EQ(string(values, "$KEPT"), "'y'");
  EXPECT_EQ(numeric(values, "N"), "%u");
  EXPECT_EQ(numeric(values, "$M"), "%u 4");
  EXPECT_EQ(numeric(values, "@LINE"), "%u");
  // The table and its initial values are untouched.
  EXPECT_EQ(numeric(variables_.initialValues(), "N"), "%u 3");
  EXPECT_EQ(string(variables_.initialValues(), "LOCAL"), "'1'");
  EXPECT_TRUE(variables_.isStringVariable("LOCAL"));
}

// A numeric variable given a value after a clearing must be forgotten by
// the next one too, or a capture leaks into the following LABEL blocks.
TEST_F(VariableValuesTest, ClearingForgetsValuesSetSinceTheLastClearing) {
  define({"#D=3", "#$G=4"});
  NumericVariable *line = variables_.lineVariable();
  NumericVariable *d = variables_.findNumericVariable("D");
  NumericVariable *g = variables_.findNumericVariable("$G");
  NumericVariable &n = variables_.createNumericVariable(
      "N", NumberFormat{NumberKind::UnsignedDecimal, 0, false}, 2);
  NumericVariable &h = variables_.createNumericVariable(
      "$H", NumberFormat{NumberKind::UnsignedDecimal, 0, false}, 2);
  VariableValues values(variables_);
  auto shown = [&] {
    std::string out;
    for (NumericVariable *variable : {line, d, g, &n, &h}) {
      out += std::string(variable->name) + "=";
      std::optional<NumberValue> value = values.numericValue(*variable);
      std::optional<std::string_view> text = values.matchedText(*variable);
      out += value ? std::to_string(value->bits) : "-";
      out += text ? "'" + std::string(*text) + "' " : " ";
    }
    return out;
  };

  values.setNumericValue(*line, NumberValue::fromUnsigned(1), std::nullopt);
  values.setNumericValue(n, NumberValue::fromUnsigned(5), "5");
  values.setNumericValue(h, NumberValue::fromUnsigned(6), "6");
  EXPECT_EQ(shown(), "@LINE=1 D=3 $G=4 N=5'5' $H=6'6' ");
  values.clearLocalVariables();
  EXPECT_EQ(shown(), "@LINE=- D=- $G=4 N=- $H=6'6' ");

  values.setNumericValue(*line, NumberValue::fromUnsigned(7), std::nullopt);
  values.setNumericValue(n, NumberValue::fromUnsigned(8), "8");
  values.setNumericValue(n, NumberValue::fromUnsigned(9), "9");
  values.setNumericValue(*d, NumberValue::fromUnsigned(10), "10");
  values.setNumericValue(h, NumberValue::fromUnsigned(11), "11");
  EXPECT_EQ(shown(), "@LINE=7 D=10'10' $G=4 N=9'9' $H=11'11' ");
  values.clearLocalVariables();
  EXPECT_EQ(shown(), "@LINE=- D=- $G=4 N=- $H=11'11' ");

  // A clearing with nothing set in between changes nothing; a value given
  // after it is forgotten again by the next one.
  values.clearLocalVariables();
  EXPECT_EQ(shown(), "@LINE=- D=- $G=4 N=- $H=11'11' ");
  values.setNumericValue(n, NumberValue::fromUnsigned(12), "12");
  values.forgetMatchedText(h);
  EXPECT_EQ(shown(), "@LINE=- D=- $G=4 N=12'12' $H=11 ");
  values.clearLocalVariables();
  EXPECT_EQ(shown(), "@LINE=- D=- $G=4 N=- $H=11 ");
}

// Two runs of one table start alike and never see each other's values; a
// local definition is forgotten at each run's own first clearing.
TEST_F(VariableValuesTest, RunsAreIndependent) {
  define({"#D=3", "S=s", "$T=t"});
  NumericVariable &n = variables_.createNumericVariable(
      "N", NumberFormat{NumberKind::LowerHex, 0, false}, 1);
  VariableValues first(variables_);
  VariableValues second(variables_);
  first.setNumericValue(n, NumberValue::fromUnsigned(26), "1a");
  first.setStringValue("S", "changed");
  first.clearLocalVariables();
  first.setStringValue("X", "x");

  EXPECT_EQ(listing(first, variables_), "$T=t X=x ");
  EXPECT_EQ(listing(second, variables_), "$T=t #D=3 S=s ");
  second.setNumericValue(n, NumberValue::fromUnsigned(255), "ff");
  EXPECT_EQ(listing(second, variables_), "$T=t #D=3 #N=ff S=s ");
  EXPECT_EQ(listing(first, variables_), "$T=t X=x ");
  EXPECT_EQ(listing(variables_.initialValues(), variables_), "$T=t #D=3 S=s ");
  // A fresh run still starts from the definitions.
  EXPECT_EQ(listing(VariableValues(variables_), variables_), "$T=t #D=3 S=s ");
}

// The listing writes numbers as a substitution would, leaves @LINE out
// and sorts byte-wise by name.
TEST_F(VariableValuesTest, ListsValuesInTheirFormats) {
  define({"#%.4X,H=255", "#%d,M=-7", "#U=-1", "b=lower", "B=", "#$Z=0"});
  VariableValues values(variables_);
  values.setNumericValue(*variables_.lineVariable(),
                         NumberValue::fromUnsigned(9), std::nullopt);
  EXPECT_EQ(listing(values, variables_),
            "#$Z=0 B= #H=00FF #M=-7 #U=-1 b=lower ");
}

} // namespace
} // namespace trovex
