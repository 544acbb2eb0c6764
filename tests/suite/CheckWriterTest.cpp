// The check writer: the exact lines written for small outputs under each
// writing option, and that each of them passes on its output when checked
// through the public library under the same options.
#include "suite/CheckWriter.h"

#include <trovex/Check.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex::suite {
namespace {

// The options a table row sets (the rest stay at their defaults).
struct Options {
  // Rows set these fields with designated initializers, which must name fields in declaration
  // order, so reordering the fields here breaks rows such as {.labels, .ruleSets} or {.labels,
  // .defines, .varScope}.
  std::vector<std::string> labels = {};
  // Names handed to addRuleSet, such as "ir", "asm" or "hex"; the generalized names in the
  // expected text (V_, ATTR_, MD_, LBL_, ADDR_) come from these sets.
  std::vector<std::string> ruleSets = {};
  // Name and value pairs: the writer receives them as pairs, while the checker receives each as
  // one "name=value" string.
  std::vector<std::pair<std::string, std::string>> defines = {};
  // Each flag is copied to the field of the same meaning in both WriteSettings and CheckSettings,
  // so writing and checking agree.
  bool full = false, strict = false, ignoreCase = false, varScope = false;
  // A single prefix used to write, to render and to check, so a row can test a prefix other than
  // CHECK.
  std::string prefix = "CHECK";
};

// Builds the writer's settings from a row; an unknown rule set name fails the test through
// EXPECT_TRUE, but the remaining sets are still added.
WriteSettings settingsOf(const Options &options) {
  WriteSettings settings;
  settings.labelRegexes = options.labels;
  for (const std::string &set : options.ruleSets)
    EXPECT_TRUE(addRuleSet(set, settings.variables)) << set;
  settings.defines = options.defines;
  settings.matchFullLines = options.full;
  settings.strictWhitespace = options.strict;
  settings.ignoreCase = options.ignoreCase;
  settings.enableVarScope = options.varScope;
  // Only the row's one prefix is set, so text under any other prefix is plain output to the
  // writer.
  settings.checkPrefixes = {options.prefix};
  return settings;
}

// Mirrors settingsOf for the checker so the round trip runs under the same options; each define is
// flattened, for example {"TMP", "/tmp/t1"} becomes "TMP=/tmp/t1".
CheckSettings checkSettingsOf(const Options &options) {
  CheckSettings check;
  check.checkPrefixes = {options.prefix};
  for (const auto &[name, value] : options.defines)
    check.defines.push_back(name + "=" + value);
  check.matchFullLines = options.full;
  check.strictWhitespace = options.strict;
  check.ignoreCase = options.ignoreCase;
  check.enableVarScope = options.varScope;
  // The checker is asked never to dump its input.
  check.dumpInput = InputDumpMode::Never;
  return check;
}

// Carriage returns, tabs and trailing blanks made visible for messages.
std::string visible(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Each line feed becomes "$" followed by the feed, so trailing blanks stay visible in a
    // failure diff: "a \n" shows as "a $" on its own line.
    if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else if (c == '\0')
      out += "\\0";
    else if (c == '\n')
      out += "$\n";
    else
      out += c;
  }
  return out;
}

// One table row: what is printed with any failure, output is the program text given to the writer,
// and expected is the exact rendered check text.
struct Case {
  const char *what;
  std::string output;
  Options options;
  std::string expected;
};

class WrittenLines : public ::testing::TestWithParam<Case> {};

// Writes the checks for the row's output, compares the rendered text byte for byte, and then runs
// the checker on that text against the same output, where status 0 means every check passed.
TEST_P(WrittenLines, AreExactAndPassOnTheirOutput) {
  const Case &c = GetParam();
  std::string text =
      renderBlocks(writeChecks(c.output, settingsOf(c.options)), c.options.prefix);
  // EXPECT rather than ASSERT, so the round trip still runs and reports even when the written text
  // differs; both sides pass through visible so hidden bytes show in the diff.
  EXPECT_EQ(visible(c.expected), visible(text)) << c.what;
  CheckResult result = check(text, c.output, checkSettingsOf(c.options));
  EXPECT_EQ(0, result.status) << c.what << "\n" << result.stderrText;
}

// Rows are grouped into layout, check-language syntax, variables and labels; an output holding NUL
// bytes is built with an explicit length, since a string literal would end at the first NUL.
const Case kCases[] = {
    {"plain lines, the first CHECK, the rest NEXT", "a b\nc\n", {},
     "CHECK: a b\nCHECK-NEXT: c\n"},
    {"no final newline", "a\nb", {}, "CHECK: a\nCHECK-NEXT: b\n"},
    {"CRLF line ends are not text", "a\r\nb\r\n", {}, "CHECK: a\nCHECK-NEXT: b\n"},
    {"empty lines: {{^$}} when first, EMPTY after", "\nx\n\n\ny\n", {},
     "CHECK: {{^$}}\nCHECK-NEXT: x\nCHECK-EMPTY:\nCHECK-EMPTY:\nCHECK-NEXT: y\n"},
    {"edge blanks dropped, runs folded", "  a \t b  \nc\n", {},
     "CHECK: a b\nCHECK-NEXT: c\n"},
    {"a line of blanks after one with trailing blanks", "a \n   \nb\n", {},
     "CHECK: a{{ }}\nCHECK-NEXT: {{^ $}}\nCHECK-NEXT: b\n"},
    {"strict whitespace keeps inner runs and tabs", "a  \tb\n\t \nc\n",
     {.strict = true},
     "CHECK: a  \tb\nCHECK-NEXT: {{^\t $}}\nCHECK-NEXT: c\n"},
    {"full lines: anchored by the checker, LITERAL not used", "x [[y]]\n",
     {.full = true}, "CHECK: x {{\\[\\[}}y]]\n"},
    {"strict full lines: glued, edge blanks kept", "  a b \nc\n\n",
     {.full = true, .strict = true},
     "CHECK:  a b{{ }}\nCHECK-NEXT:c\nCHECK-EMPTY:\n"},
    {"strict full lines: an empty first line", "\nx\n",
     {.full = true, .strict = true}, "CHECK:{{^$}}\nCHECK-NEXT:x\n"},

    // Text the check language reads as syntax.
    {"[[ and {{ on a line without captures: LITERAL", "a [[b]] {{c}} [[#N]]\n", {},
     "CHECK{LITERAL}: a [[b]] {{c}} [[#N]]\n"},
    {"LITERAL on NEXT lines too", "a\n{{\n", {},
     "CHECK: a\nCHECK-NEXT{LITERAL}: {{\n"},
    {"lone braces and brackets need nothing", "f() { a[1] }\n{\n", {},
     "CHECK: f() { a[1] }\nCHECK-NEXT: {\n"},
    {"a trailing backslash", "a \\\n\\\n", {},
     "CHECK: a {{\\\\}}\nCHECK-NEXT: {{\\\\}}\n"},
    {"brackets and a trailing backslash together", "[[x\\\n", {},
     "CHECK: {{\\[\\[}}x{{\\\\}}\n"},
    {"check and comment prefixes that read as directives",
     "CHECK: a\nx RUN: b\nCOM: c\nCHECK-NEXT: d\nCHECK-NXT: e\nCHECK{LITERAL}: f\n",
     {},
     "CHECK: {{CHECK}}: a\nCHECK-NEXT: x {{RUN}}: b\nCHECK-NEXT: {{COM}}: c\n"
     "CHECK-NEXT: {{CHECK}}-NEXT: d\nCHECK-NEXT: {{CHECK}}-NXT: e\n"
     "CHECK-NEXT: {{CHECK}}{LITERAL}: f\n"},
    {"prefixes inside words or without a colon stay", "XCHECK: a\nCHECK-FOO b\nRUNS: c\n",
     {}, "CHECK: XCHECK: a\nCHECK-NEXT: CHECK-FOO b\nCHECK-NEXT: RUNS: c\n"},
    {"another prefix", "FOO: a\nCHECK: b\n", {.prefix = "FOO"},
     "FOO: {{FOO}}: a\nFOO-NEXT: CHECK: b\n"},
    {"a bracket before a capture", "[%1 = x\n{%2\n", {.ruleSets = {"ir"}},
     "CHECK: {{\\[}}[[V_0:%[0-9]+]] = x\nCHECK-NEXT: {[[V_1:%[0-9]+]]\n"},
    {"a brace before a block", "{\rz\n", {}, "CHECK: {{\\{}}{{[^[:print:][:blank:]]}}z\n"},
    // The block must not match the line feed before a NUL alone on a line.
    {"carriage returns and NULs inside lines", std::string("a\rb\nc\0d\n\0\n\r\r\n", 13),
     {},
     "CHECK: a{{[^[:print:][:blank:]]}}b\nCHECK-NEXT: c{{[^[:print:][:blank:]]}}d\n"
     "CHECK-NEXT: {{[^[:print:][:blank:]]}}\nCHECK-NEXT: {{[^[:print:][:blank:]]}}\n"},

    // Variables.
    {"captures then uses, numbered by first appearance",
     "%5 = add %3, %3\n%6 = mul %5, %3\n", {.ruleSets = {"ir"}},
     "CHECK: [[V_0:%[0-9]+]] = add [[V_1:%[0-9]+]], [[V_1]]\n"
     "CHECK-NEXT: [[V_2:%[0-9]+]] = mul [[V_0]], [[V_1]]\n"},
    {"V_10 stays apart from V1_0",
     "%0 %1 %2 %3 %4 %5 %6 %7 %8 %9\n%10 %0\n", {.ruleSets = {"ir"}},
     "CHECK: [[V_0:%[0-9]+]] [[V_1:%[0-9]+]] [[V_2:%[0-9]+]] [[V_3:%[0-9]+]] "
     "[[V_4:%[0-9]+]] [[V_5:%[0-9]+]] [[V_6:%[0-9]+]] [[V_7:%[0-9]+]] "
     "[[V_8:%[0-9]+]] [[V_9:%[0-9]+]]\n"
     "CHECK-NEXT: [[V_10:%[0-9]+]] [[V_0]]\n"},
    {"a use on its own line beyond nine groups is written out",
     "%0 %1 %2 %3 %4 %5 %6 %7 %8 %9 %9 %0\n", {.ruleSets = {"ir"}},
     "CHECK: [[V_0:%[0-9]+]] [[V_1:%[0-9]+]] [[V_2:%[0-9]+]] [[V_3:%[0-9]+]] "
     "[[V_4:%[0-9]+]] [[V_5:%[0-9]+]] [[V_6:%[0-9]+]] [[V_7:%[0-9]+]] "
     "[[V_8:%[0-9]+]] [[V_9:%[0-9]+]] %9 [[V_0]]\n"},
    {"metadata and attribute groups; not inside words",
     "call @f() #1, !dbg !7\nx%2y #3a\n", {.ruleSets = {"ir"}},
     "CHECK: call @f() [[ATTR_0:#[0-9]+]], !dbg [[MD_0:![0-9]+]]\n"
     "CHECK-NEXT: x%2y #3a\n"},
    {"asm local labels", "jmp .LBB0_3\n.LBB0_3:\n.Ltmp12 .L4\n", {.ruleSets = {"asm"}},
     "CHECK: jmp [[LBL_0:\\.L[A-Za-z_]*[0-9][0-9_]*]]\n"
     "CHECK-NEXT: [[LBL_0]]:\n"
     "CHECK-NEXT: [[LBL_1:\\.L[A-Za-z_]*[0-9][0-9_]*]] "
     "[[LBL_2:\\.L[A-Za-z_]*[0-9][0-9_]*]]\n"},
    {"hex addresses of eight digits or more, whole words",
     "at 0x7ffd1234abcd and 00401000\n1234567 x12345678\n", {.ruleSets = {"hex"}},
     "CHECK: at [[ADDR_0:0[xX][0-9a-fA-F]{8,}|[0-9a-fA-F]{8,}]] and "
     "[[ADDR_1:0[xX][0-9a-fA-F]{8,}|[0-9a-fA-F]{8,}]]\n"
     "CHECK-NEXT: 1234567 x12345678\n"},
    {"-D values become uses", "cc /tmp/t1/a.c -o /tmp/t1/a.o\n",
     {.defines = {{"TMP", "/tmp/t1"}}},
     "CHECK: cc [[TMP]]/a.c -o [[TMP]]/a.o\n"},
    {"the longest -D value wins", "/src/lib/x\n",
     {.defines = {{"SRC", "/src"}, {"LIB", "/src/lib"}}}, "CHECK: [[LIB]]/x\n"},

    // Labels.
    {"labels start blocks; names restart in each",
     "head %1\ndefine @f(%0) {\n%1 = a %0\n}\ndefine @g(%0) {\n%1 = b %0\n}\n",
     {.labels = {"^define "}, .ruleSets = {"ir"}},
     "CHECK: head [[V_0:%[0-9]+]]\n\n"
     "CHECK-LABEL: define @f({{%[0-9]+}}) {\n"
     "CHECK-NEXT: [[V_0:%[0-9]+]] = a [[V_1:%[0-9]+]]\nCHECK-NEXT: }\n\n"
     "CHECK-LABEL: define @g({{%[0-9]+}}) {\n"
     "CHECK-NEXT: [[V_0:%[0-9]+]] = b [[V_1:%[0-9]+]]\nCHECK-NEXT: }\n"},
    {"a label whose text occurs earlier is anchored",
     "call f()\nf()\n", {.labels = {"^f"}}, "CHECK: call f()\n\nCHECK-LABEL: {{^}}f()\n"},
    {"anchored at both ends when an earlier line starts with it",
     "f() x\nf()\n", {.labels = {"\\)$"}},
     "CHECK: f() x\n\nCHECK-LABEL: {{^}}f(){{$}}\n"},
    {"the anchor keeps the label's leading blank", "call f\n  f \n",
     {.labels = {"^ +f"}}, "CHECK: call f\n\nCHECK-LABEL: {{^ }}f\n"},
    {"earlier text is compared without case under --ignore-case",
     "call F()\nf()\n", {.labels = {"^f"}, .ignoreCase = true},
     "CHECK: call F()\n\nCHECK-LABEL: {{^}}f()\n"},
    {"a label with [[ and nothing earlier: LITERAL", "[[a]]\n",
     {.labels = {"a"}}, "CHECK-LABEL{LITERAL}: [[a]]\n"},
    {"empty label lines match the line feed before them", "a\n\nb\n\n",
     {.labels = {"^$"}},
     "CHECK: a\n\nCHECK-LABEL: {{[[:space:]]^$}}\nCHECK-NEXT: b\n\n"
     "CHECK-LABEL: {{[[:space:]]^$}}\n"},
    {"an empty label line first in the output", "\nb\n\n", {.labels = {"^$"}},
     "CHECK-LABEL: {{^$}}\nCHECK-NEXT: b\n\nCHECK-LABEL: {{[[:space:]]^$}}\n"},
    {"under full lines empty lines start no block", "a\n\nb\n\n",
     {.labels = {"^$"}, .full = true},
     "CHECK: a\nCHECK-EMPTY:\nCHECK-NEXT: b\nCHECK-EMPTY:\n"},
    // The label's search starts before the blank that ends "L1 ".
    {"a label of blanks after a line with trailing blanks", "L1 \n \ny\n",
     {.labels = {"^L", "^ $"}},
     "CHECK-LABEL: L1\n\nCHECK-LABEL: {{[[:space:]]^ $}}\nCHECK-NEXT: y\n"},
    // The checker cannot tell "  \t" from " ": the label would match line 2.
    {"a label line the checker cannot tell from an earlier line starts no block",
     "a\n  \t\nb\n \nc\n", {.labels = {"^ *$"}},
     "CHECK: a\nCHECK-NEXT: {{^ $}}\nCHECK-NEXT: b\nCHECK-NEXT: {{^ $}}\nCHECK-NEXT: c\n"},
    {"nor one that differs from it only in case under --ignore-case",
     "L1\nx\nl2\nL2\ny\n", {.labels = {"^L"}, .ignoreCase = true},
     "CHECK-LABEL: L1\nCHECK-NEXT: x\nCHECK-NEXT: l2\nCHECK-NEXT: L2\nCHECK-NEXT: y\n"},
    {"nor one that differs from it only in its generalized parts",
     "define f(%0)\nx\ndefine f(%1)\n", {.labels = {"^define f\\(%1"}, .ruleSets = {"ir"}},
     "CHECK: define f([[V_0:%[0-9]+]])\nCHECK-NEXT: x\nCHECK-NEXT: define f([[V_1:%[0-9]+]])\n"},
    {"a tab before a carriage return under --strict-whitespace", "a\t\n\r\r\n",
     {.strict = true}, "CHECK: a\nCHECK-NEXT: {{[^[:print:][:blank:]]}}\n"},
    {"-D values in labels are blocks", "define /tmp/q/x\n",
     {.labels = {"^define"}, .defines = {{"TMP", "/tmp/q"}}},
     "CHECK-LABEL: define {{.+}}/x\n"},
    {"--enable-var-scope: -D values inside label blocks are written out",
     "/tmp/q\nL\n/tmp/q $/tmp/r\n",
     {.labels = {"^L"}, .defines = {{"TMP", "/tmp/q"}, {"$R", "/tmp/r"}},
      .varScope = true},
     "CHECK: [[TMP]]\n\nCHECK-LABEL: L\nCHECK-NEXT: /tmp/q $[[$R]]\n"},
};

// Produces one test per row of kCases, all under the Table instantiation.
INSTANTIATE_TEST_SUITE_P(Table, WrittenLines, ::testing::ValuesIn(kCases));

// An empty input gives no lines and a lone feed gives one empty line; only a carriage return
// directly before a feed is dropped, so "b\r\r\n" keeps one "\r", and a last line with no feed is
// still a line.
TEST(CheckWriter, SplitsLinesAtFeedsAndCarriageReturnFeeds) {
  EXPECT_EQ((std::vector<std::string_view>{}), splitOutputLines(""));
  EXPECT_EQ((std::vector<std::string_view>{""}), splitOutputLines("\n"));
  EXPECT_EQ((std::vector<std::string_view>{"a", "b\r", "", "c"}),
            splitOutputLines("a\r\nb\r\r\n\nc"));
}

// Returns, in order, the indices of lines matched by any of the regexes: "define" alone matches
// "^define", while "x" matches neither; an empty regex list finds no line.
TEST(CheckWriter, FindsLabelLines) {
  std::vector<std::string_view> lines = {"define a", "x", "func b", "define"};
  EXPECT_EQ((std::vector<size_t>{0, 2, 3}),
            findLabelLines(lines, {"^define", "^func "}));
  EXPECT_EQ((std::vector<size_t>{}), findLabelLines(lines, {}));
}

TEST(CheckWriter, WriteBlockNumbersFromZero) {
  std::vector<std::string_view> lines = {"%1", "L", "%7 %1"};
  WriteSettings settings;
  ASSERT_TRUE(addRuleSet("ir", settings.variables));
  std::vector<CheckLine> block = writeBlock(lines, 1, 3, true, settings);
  ASSERT_EQ(2u, block.size());
  EXPECT_EQ("CHECK-LABEL: L", block[0].render("CHECK"));
  EXPECT_EQ("CHECK-NEXT: [[V_0:%[0-9]+]] [[V_1:%[0-9]+]]", block[1].render("CHECK"));
  // The same lines as the start of a plain block.
  block = writeBlock(lines, 0, 1, false, settings);
  // at(0) throws rather than reading past an empty block.
  EXPECT_EQ("CHECK: [[V_0:%[0-9]+]]", block.at(0).render("CHECK"));
}

// An unknown name returns false and adds no rule; "ir" adds exactly three rules, and ruleSetNames
// lists the known sets comma-separated in this order.
TEST(CheckWriter, RuleSets) {
  std::vector<VariableRule> rules;
  EXPECT_FALSE(addRuleSet("nope", rules));
  EXPECT_TRUE(rules.empty());
  EXPECT_TRUE(addRuleSet("ir", rules));
  EXPECT_EQ(3u, rules.size());
  EXPECT_EQ("ir, asm, hex", ruleSetNames());
}

// An empty result means the regex is accepted; the regex is rejected when it is empty, has an
// unbalanced parenthesis or contains "]]" or a bare "]", while an escaped "\]" and POSIX class
// brackets pass.
TEST(CheckWriter, VariableRegexProblems) {
  EXPECT_EQ("", variableRegexProblem("%[0-9]+"));
  EXPECT_EQ("", variableRegexProblem("[[:alpha:]]+x\\]"));
  EXPECT_NE("", variableRegexProblem(""));
  EXPECT_NE("", variableRegexProblem("(a"));
  EXPECT_NE("", variableRegexProblem("a]]b"));
  EXPECT_NE("", variableRegexProblem("a]b"));
}

// Accepted names start with a letter, an underscore or "$" and continue with letters, digits and
// underscores; "$" alone, a leading digit, "-", "@" and a space are rejected.
TEST(CheckWriter, VariableNames) {
  for (const char *good : {"V", "_x1", "$G", "A_0"})
    EXPECT_TRUE(isVariableName(good)) << good;
  for (const char *bad : {"", "$", "1V", "a-b", "@LINE", "a b"})
    EXPECT_FALSE(isVariableName(bad)) << bad;
}

// The check written for an empty output is CHECK-NOT: {{.}}, which passes on empty input and fails
// with status 1 as soon as the input holds any character.
TEST(CheckWriter, EmptyOutputLinePassesOnlyOnEmptyInputs) {
  WriteSettings settings;
  std::string text = emptyOutputCheck(settings).render("CHECK") + "\n";
  EXPECT_EQ("CHECK-NOT: {{.}}\n", text);
  CheckSettings check;
  check.allowEmpty = true;
  check.dumpInput = InputDumpMode::Never;
  // allowEmpty is set for the empty input.
  EXPECT_EQ(0, trovex::check(text, "", check).status);
  EXPECT_EQ(1, trovex::check(text, "x\n", check).status);
}

} // namespace
} // namespace trovex::suite
