// Tests for pattern parsing: pattern texts to assembled expressions, the
// options that shape them, and every parse diagnostic.
#include "check/CheckPattern.h"

#include "check/CheckOptions.h"
#include "check/PatternStore.h"
#include "check/Substitution.h"
#include "check/VariableTable.h"
#include "check/VariableValues.h"
#include "support/output/OutStream.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

class CheckPatternTest : public ::testing::Test {
protected:
  void SetUp() override { variables_.makeLinePseudoVariable(); }

  // Registers text as the one-line file "check.txt" and parses it; the
  // diagnostics land in errors_.
  ReadOutcome parseOutcome(std::string_view text, CheckPattern &pattern,
                           const CheckOptions &options = {}) {
    unsigned id = buffers_.addBuffer(copyText(text, "check.txt"));
    return pattern.parsePatternText(buffers_.bufferAt(id).text(), "CHECK",
                                    buffers_, options, store_, variables_,
                                    &stream_);
  }
  // As parseOutcome; true on failure.
  bool parse(std::string_view text, CheckPattern &pattern,
             const CheckOptions &options = {}) {
    return parseOutcome(text, pattern, options) != ReadOutcome::Ok;
  }
  CheckPattern make(DirectiveKind kind = DirectiveKind::Plain,
                    uint8_t modifiers = 0) {
    // Each pattern gets its own line, as directives of a file would.
    return CheckPattern(DirectiveType{kind, 1, modifiers}, store_, line_++);
  }

  SourceBuffers buffers_;
  PatternStore store_;
  VariableTable variables_;
  uint64_t line_ = 1;
  std::string errors_;
  StringOutStream stream_{errors_};
};

// The parser's lists are kept from one pattern to the next; the order of
// a pattern's numeric definitions must still be that of a first parse,
// whatever the patterns before it defined.
TEST_F(CheckPatternTest, NumericDefinitionOrderDoesNotDependOnEarlierPatterns) {
  std::string many;
  for (int i = 0; i < 40; ++i)
    many += "[[#A" + std::to_string(i) + ":]] ";
  CheckPattern first = make();
  ASSERT_FALSE(parse(many, first)) << errors_;
  const std::string text = "[[#X:]] [[#Y:]] [[#Z:]] [[#W:]]";
  auto order = [](const CheckPattern &pattern) {
    std::string names;
    for (const auto &[name, definition] : pattern.numericVarDefs())
      names += std::string(name) + " ";
    return names;
  };
  CheckPattern after = make();
  ASSERT_FALSE(parse(text, after)) << errors_;

  PatternStore freshStore;
  VariableTable freshVariables;
  freshVariables.makeLinePseudoVariable();
  CheckPattern alone(DirectiveType{DirectiveKind::Plain, 1, 0}, freshStore, 1);
  unsigned id = buffers_.addBuffer(copyText(text, "check.txt"));
  ASSERT_EQ(alone.parsePatternText(buffers_.bufferAt(id).text(), "CHECK",
                                   buffers_, {}, freshStore, freshVariables,
                                   &stream_),
            ReadOutcome::Ok);
  EXPECT_EQ(order(after), order(alone));
}

TEST_F(CheckPatternTest, AssemblesExpressions) {
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"foo bar", R"~(fixed "foo bar")~"},
      {"a.b", R"~(fixed "a.b")~"},
      {"{", R"~(fixed "{")~"},
      {"foo \t ", R"~(fixed "foo")~"},
      {"a.b{{x+}}", R"~(regex "a\.b(x+)")~"},
      {"{{a|b}}c", R"~(regex "(a|b)c")~"},
      {"a(b)*{{.}}", R"~(regex "a\(b\)\*(.)")~"},
      {"[[X:a+]] [[X]]", R"~(regex "(a+) \1" str={X:1})~"},
      {"{{(a)(b)}}[[X:c]][[X]]", R"~(regex "((a)(b))(c)\4" str={X:4})~"},
      {"[[B:x]][[A:y]]", R"~(regex "(x)(y)" str={A:2,B:1})~"},
      {"[[X:a]][[X:b]][[X]]", R"~(regex "(a)(b)\2" str={X:2})~"},
      {"[[Y]]", R"~(regex "" subs=[S:Y@0])~"},
      {"ab[[Y]]cd", R"~(regex "abcd" subs=[S:Y@2])~"},
      {"x[[X:]]y", R"~(regex "x()y" str={X:1})~"},
      {"[[X:[a]]]", R"~(regex "([a])" str={X:1})~"},
      {"{{(a)(b)(c)(d)(e)(f)(g)}}[[X:y]][[X]]",
       R"~(regex "((a)(b)(c)(d)(e)(f)(g))(y)\9" str={X:9})~"},
      {"[[X:\\]]]", R"~(regex "(\])" str={X:1})~"},
      {"[[#N:]]", R"~(regex "([0-9]+)" num={N:1})~"},
      {"[[#%x,H:]]", R"~(regex "([0-9a-f]+)" num={H:1})~"},
      {"[[#N+1]]", R"~(regex "" subs=[N:N+1@0])~"},
      {"v=[[#M:N+1]]", R"~(regex "v=()" subs=[N:M:N+1@3] num={M:1})~"},
      {"[[@LINE+1]]", R"~(regex "" subs=[N:@LINE+1@0])~"},
      {"[[@LINE]]x", R"~(regex "x" subs=[N:@LINE@0])~"},
  };
  for (const auto &c : cases) {
    CheckPattern pattern = make();
    EXPECT_FALSE(parse(c.text, pattern)) << c.text << "\n" << errors_;
    EXPECT_EQ(pattern.debugDump(), c.expected) << c.text;
  }
  EXPECT_EQ(errors_, "");
}

TEST_F(CheckPatternTest, SubstitutionsGoToTheStore) {
  CheckPattern pattern = make();
  ASSERT_FALSE(parse("a[[Y]]b[[#Z+2]]", pattern));
  ASSERT_EQ(pattern.substitutions().size(), 2u);
  EXPECT_EQ(pattern.substitutions()[0]->fromText, "Y");
  EXPECT_EQ(pattern.substitutions()[1]->insertIndex, 2u);
  EXPECT_TRUE(dynamic_cast<NumericSubstitution *>(pattern.substitutions()[1]));
  // Copies share the records.
  CheckPattern copy = pattern;
  EXPECT_EQ(copy.substitutions()[0], pattern.substitutions()[0]);
  // A use of a string variable without value fails at substitution time.
  VariableValues values(variables_);
  Result<std::string> text =
      pattern.substitutions()[0]->substitutedText(values);
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().kind(), ErrorKind::UndefinedVariable);
  values.setStringValue("Y", "a.b");
  Result<std::string> value =
      pattern.substitutions()[0]->substitutedText(values);
  ASSERT_TRUE(value.ok());
  EXPECT_EQ(value.value(), "a\\.b");
  // The value is the run's: another set of values does not see it.
  VariableValues other(variables_);
  EXPECT_FALSE(pattern.substitutions()[0]->substitutedText(other).ok());
}

TEST_F(CheckPatternTest, LineNumbersOfAnySizeSurviveParsingAndCopies) {
  // Lines beyond 32 bits are kept outside the pattern's compact field.
  const std::optional<uint64_t> lines[] = {std::nullopt, 1, 0xfffffffeu,
                                           0xffffffffu, uint64_t(1) << 40};
  for (std::optional<uint64_t> line : lines) {
    for (std::string_view text : {"plain", "use [[Y]] and [[#@LINE]]"}) {
      CheckPattern pattern(DirectiveType{DirectiveKind::Plain, 1, 0}, store_,
                           line);
      ASSERT_FALSE(parse(text, pattern)) << text;
      CheckPattern copy = pattern;
      EXPECT_EQ(copy.lineNumber(), line) << text;
      EXPECT_EQ(copy.substitutions().size(), text == "plain" ? 0u : 2u);
    }
  }
}

TEST_F(CheckPatternTest, DefinitionsEnterTheTable) {
  CheckPattern pattern = make();
  ASSERT_FALSE(parse("[[S:x]] [[#N:]]", pattern));
  EXPECT_TRUE(variables_.isStringVariable("S"));
  NumericVariable *n = variables_.findNumericVariable("N");
  ASSERT_NE(n, nullptr);
  ASSERT_EQ(pattern.numericVarDefs().size(), 1u);
  EXPECT_EQ(pattern.numericVarDefs()[0].name, "N");
  EXPECT_EQ(pattern.numericVarDefs()[0].definition.variable, n);
}

TEST_F(CheckPatternTest, OptionsShapeThePattern) {
  CheckOptions full;
  full.matchFullLines = true;
  CheckOptions strictFull = full;
  strictFull.strictWhitespace = true;
  CheckOptions caseless;
  caseless.ignoreCase = true;
  const uint8_t literal = uint8_t(DirectiveModifier::Literal);
  struct Case {
    std::string_view text;
    DirectiveKind kind;
    uint8_t modifiers;
    CheckOptions options;
    std::string expected;
  } cases[] = {
      {"foo", DirectiveKind::Plain, 0, full, R"~(regex "^ *foo *$")~"},
      {"foo ", DirectiveKind::Plain, 0, strictFull, R"~(regex "^foo $")~"},
      {"a{{b}}", DirectiveKind::Plain, 0, full, R"~(regex "^ *a(b) *$")~"},
      {"foo", DirectiveKind::Not, 0, full, R"~(fixed "foo")~"},
      {"foo", DirectiveKind::Plain, literal, full, R"~(fixed "foo")~"},
      {"{{x}} [[Y]] ", DirectiveKind::Plain, literal, {},
       R"~(fixed "{{x}} [[Y]]")~"},
      {"", DirectiveKind::Empty, 0, {}, R"~(regex "(\n$)")~"},
      {"  ", DirectiveKind::Empty, 0, {}, R"~(regex "(\n$)")~"},
      {"Foo", DirectiveKind::Plain, 0, caseless, R"~(fixed "Foo")~"},
  };
  for (const auto &c : cases) {
    CheckPattern pattern = make(c.kind, c.modifiers);
    EXPECT_FALSE(parse(c.text, pattern, c.options)) << c.text;
    EXPECT_EQ(pattern.debugDump(), c.expected) << c.text;
    EXPECT_EQ(pattern.ignoreCase(), c.options.ignoreCase);
    EXPECT_EQ(pattern.location(),
              buffers_.bufferAt(buffers_.bufferCount()).start());
  }
}

TEST_F(CheckPatternTest, ReportsErrors) {
  struct Case {
    std::string_view text;
    DirectiveKind kind;
    unsigned column;
    std::string message;
  } cases[] = {
      {" \t ", DirectiveKind::Plain, 1,
       "found empty check string with prefix 'CHECK:'"},
      {"", DirectiveKind::Next, 1,
       "found empty check string with prefix 'CHECK:'"},
      {"x", DirectiveKind::Empty, 1,
       "found non-empty check string for empty check with prefix 'CHECK:'"},
      {"a{{b", DirectiveKind::Plain, 2,
       "found start of regex string with no end '}}'"},
      {"a[[X", DirectiveKind::Plain, 2,
       "Invalid substitution block, no ]] found"},
      {"[[X:\\", DirectiveKind::Plain, 1,
       "Invalid substitution block, no ]] found"},
      {"[[FOO BAR]]", DirectiveKind::Plain, 6, "unexpected whitespace"},
      {"[[FOO-BAR]]", DirectiveKind::Plain, 3,
       "invalid name in string variable use"},
      {"[[FOO-BAR:x]]", DirectiveKind::Plain, 3,
       "invalid name in string variable definition"},
      {"[[@LINE:x]]", DirectiveKind::Plain, 3,
       "invalid name in string variable definition"},
      {"[[]]", DirectiveKind::Plain, 3, "empty variable name"},
      {"[[9X]]", DirectiveKind::Plain, 3, "invalid variable name"},
      {"{{(a)(b)(c)(d)(e)(f)(g)(h)}}[[X:y]][[X]]", DirectiveKind::Plain, 38,
       "Can't back-reference more than 9 variables"},
  };
  for (const auto &c : cases) {
    errors_.clear();
    CheckPattern pattern = make(c.kind);
    EXPECT_TRUE(parse(c.text, pattern)) << c.text;
    std::string header = "check.txt:1:" + std::to_string(c.column) +
                         ": error: " + c.message + "\n";
    EXPECT_EQ(errors_.substr(0, header.size()), header) << c.text;
  }
}

TEST_F(CheckPatternTest, RendersDiagnosticsInFull) {
  CheckPattern bad = make();
  EXPECT_TRUE(parse("ab{{x(}}", bad));
  EXPECT_TRUE(errors_.starts_with("check.txt:1:5: error: invalid regex: "))
      << errors_;
  EXPECT_TRUE(errors_.ends_with("\nab{{x(}}\n    ^\n")) << errors_;

  // Name errors come back as error values; printing them adds a blank line.
  errors_.clear();
  CheckPattern badName = make();
  EXPECT_TRUE(parse("[[9X]]", badName));
  EXPECT_EQ(errors_, "check.txt:1:3: error: invalid variable name\n"
                     "[[9X]]\n"
                     "  ^~\n\n");
}

TEST_F(CheckPatternTest, NumericAndStringNamesStayApart) {
  CheckPattern numeric = make();
  ASSERT_FALSE(parse("[[#N:]]", numeric));
  CheckPattern clash = make();
  EXPECT_TRUE(parse("[[N:x]]", clash));
  EXPECT_TRUE(errors_.starts_with(
      "check.txt:1:3: error: numeric variable with name 'N' already exists\n"))
      << errors_;
  // A numeric block error is printed as its error value.
  errors_.clear();
  CheckPattern badBlock = make();
  EXPECT_TRUE(parse("[[#N+]]", badBlock));
  EXPECT_TRUE(errors_.starts_with("check.txt:1:")) << errors_;
}

// A lone "]" stops reading at once: the outcome says so, apart from an
// ordinary failure, after the one diagnostic; nothing ends the process.
TEST_F(CheckPatternTest, LoneClosingBracketStopsReading) {
  struct Case {
    std::string_view text;
    std::string_view message;
  } cases[] = {
      {"[[X:a]b]]", "check.txt:1:6: error: missing closing \"]\" for regex "
                    "variable\n"},
      {"ok {{x}} [[#N:]] [[Y:]]]", ""},
      {"[[#]N]]", "check.txt:1:4: error: missing closing \"]\" for regex "
                  "variable\n"},
      {"a [[Y:[b]]] [[Z:c]d]]", "check.txt:1:18: error: missing closing "
                                "\"]\" for regex variable\n"},
  };
  for (const Case &c : cases) {
    errors_.clear();
    CheckPattern pattern = make();
    ReadOutcome outcome = parseOutcome(c.text, pattern);
    if (c.message.empty()) {
      EXPECT_EQ(outcome, ReadOutcome::Ok) << c.text << "\n" << errors_;
      continue;
    }
    EXPECT_EQ(outcome, ReadOutcome::Stopped) << c.text;
    EXPECT_EQ(errors_.substr(0, errors_.find('\n') + 1), c.message) << c.text;
  }
  // Other failures stay ordinary ones.
  CheckPattern unterminated = make();
  EXPECT_EQ(parseOutcome("[[X:a", unterminated), ReadOutcome::Failed);
  EXPECT_EQ(exitStatusOf(ReadOutcome::Stopped), 1);
  EXPECT_EQ(exitStatusOf(ReadOutcome::Failed), 2);
}

// Each piece of these patterns is valid alone, but the expression matched
// is not: it used to compile at match time into "never matches", which a
// NOT directive took for a pass. It is refused when the check file is read.
TEST_F(CheckPatternTest, AssembledExpressionThatCannotCompileIsRefused) {
  const std::string deep =
      "{{" + std::string(1000, '(') + "a" + std::string(1000, ')') + "}}";
  struct Case {
    std::string text;
    bool ignoreCase;
    std::string message; // empty when accepted
  } cases[] = {
      // The block's own group makes 1001 levels.
      {deep, false, "invalid regex: Regular expression too big"},
      // Two blocks, each within the limits, beyond them together.
      {"{{(a?){1000}x}}{{(b?){1000}y}}", false,
       "invalid regex: Regular expression too big"},
      {"{{(a?){1000}x}}", false, ""},
      // The block's group shifts the group numbers: \1 names the block's
      // own group, which is still open.
      {"{{(a)\\1}}", false, "invalid regex: Invalid back reference"},
      {"{{(a)\\1}}", true, "invalid regex: Invalid back reference"},
      {"[[X:(a)\\1]]", false, "invalid regex: Invalid back reference"},
      {"{{(a)(b)\\2}}", false, ""},
      {"[[X:a]]{{(b)}}[[X]]", false, ""},
      // An escaped backslash before a digit refers to no group.
      {"{{(a)\\\\1}}", false, ""},
  };
  for (const Case &c : cases) {
    errors_.clear();
    CheckOptions options;
    options.ignoreCase = c.ignoreCase;
    CheckPattern pattern = make(DirectiveKind::Not);
    EXPECT_EQ(parse(c.text, pattern, options), !c.message.empty())
        << c.text.substr(0, 40);
    const std::string header =
        c.message.empty() ? "" : "check.txt:1:1: error: " + c.message + "\n";
    EXPECT_EQ(errors_.substr(0, header.size()), header) << c.text.substr(0, 40);
    if (c.message.empty()) {
      EXPECT_EQ(errors_, "");
    }
  }
}

} // namespace
} // namespace trovex
