// Tests of the GoogleTest matcher: verdicts, the whole failure message of
// EXPECT_THAT (captured with GoogleTest's fake result reporter and compared
// whole), the explanation outside EXPECT_THAT, the summary line of each kind
// of failure, and the value's description.
#include <trovex/testing/ChecksMatcher.h>

#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

using trovex::CheckResult;
using trovex::CheckSettings;
using trovex::Diagnostic;
using trovex::DiagnosticKind;
using trovex::testing::describeText;
using trovex::testing::failureSummary;
using trovex::testing::PassesCheckFile;
using trovex::testing::PassesChecks;

// Two directives: "hello" may appear on any line, and "world" must then be on the very next line,
// so "hello\nworld\n" passes and "hello\nthere\n" fails at the second directive.
constexpr std::string_view kHelloCheck = "CHECK: hello\nCHECK-NEXT: world\n";

// What the command writes for kHelloCheck against "hello\nthere\n" with the
// check named "check" and the input "input" (the dump ends each input line
// with a space).
constexpr std::string_view kHelloThereErrors =
    "check:2:13: error: CHECK-NEXT: expected string not found in input\n"
    "CHECK-NEXT: world\n"
    "            ^\n"
    "input:1:6: note: scanning from here\n"
    "hello\n"
    "     ^\n"
    "input:2:2: note: possible intended match here\n"
    "there\n"
    " ^\n"
    "\n"
    "Input file: input\n"
    "Check file: check\n"
    "\n"
    "-dump-input=help explains the following input dump.\n"
    "\n"
    "Input was:\n"
    "<<<<<<\n"
    "          1: hello \n"
    "next:2'0          X error: no match found\n"
    "          2: there \n"
    "next:2'0     ~~~~~~\n"
    "next:2'1      ?     possible intended match\n"
    ">>>>>>\n";

// The messages of the failures that body reports, one per failure, joined
// with "|" (EXPECT_NONFATAL_FAILURE only looks for a substring).
std::string failuresOf(const std::function<void()> &body) {
  ::testing::TestPartResultArray results;
  {
    ::testing::ScopedFakeTestPartResultReporter reporter(
        ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD,
        &results);
    // The body runs while the fake reporter is installed, so its failures land in results instead
    // of failing this test; the reporter's scope ends before results is read, which restores
    // normal reporting.
    body();
  }
  std::string messages;
  // Messages are joined in the order reported, e.g. failures "a" and "b" give "a|b", and a body
  // that reports nothing gives "".
  for (int i = 0; i < results.size(); ++i) {
    if (i)
      messages += "|";
    messages += results.GetTestPartResult(i).message();
  }
  return messages;
}

// Converts the matcher to one typed on const Text& and runs MatchAndExplain, returning only what
// the matcher wrote to the listener; the verdict itself is discarded.
template <typename Matcher, typename Text>
std::string explanationOf(const Matcher &matcher, const Text &text) {
  ::testing::StringMatchResultListener listener;
  ::testing::Matcher<const Text &>(matcher).MatchAndExplain(text, &listener);
  return listener.str();
}

// A passing text must give no failure from EXPECT_THAT, a true verdict from Value, and a short
// explanation with the command's status.
TEST(ChecksMatcher, PassingTextPasses) {
  std::string output = "hello\nworld\n";
  EXPECT_EQ(failuresOf([&] { EXPECT_THAT(output, PassesChecks(kHelloCheck)); }), "");
  EXPECT_TRUE(::testing::Value(output, PassesChecks(kHelloCheck)));
  EXPECT_EQ(explanationOf(PassesChecks(kHelloCheck), output), "passes (status 0)");
}

// The size counts "hello\n" and "there\n" as 2 lines of 6 bytes each, 12 in all; the full
// diagnostics and dump follow the summary line.
TEST(ChecksMatcher, FailureShowsSizeSummaryDiagnosticsAndDump) {
  std::string output = "hello\nthere\n";
  EXPECT_EQ(failuresOf([&] { EXPECT_THAT(output, PassesChecks(kHelloCheck)); }),
            "Value of: output\n"
            "Expected: passes the checks in check\n"
            "  Actual: <2 lines, 12 bytes>, 1 error; first: check:2: "
            "CHECK-NEXT: expected string not found in input\n" +
                std::string(kHelloThereErrors));
  // The same text, without the size, wherever gMock explains a match.
  EXPECT_EQ(explanationOf(PassesChecks(kHelloCheck), output),
            "1 error; first: check:2: CHECK-NEXT: expected string not found "
            "in input\n" +
                std::string(kHelloThereErrors));
}

// EXPECT_FATAL_FAILURE requires the statement to report exactly one fatal failure whose message
// contains the given text, so this shows that ASSERT_THAT reports its failure as fatal.
TEST(ChecksMatcher, AssertThatStopsTheTest) {
  EXPECT_FATAL_FAILURE(ASSERT_THAT(std::string("hello\nthere\n"),
                                   PassesChecks(kHelloCheck)),
                       "  Actual: <2 lines, 12 bytes>, 1 error; first:");
}

// gMock may match a value more than once (EXPECT_THAT's own fallback, a
// mock's expectations); every call must give the same verdict and text.
TEST(ChecksMatcher, MatchingTwiceGivesTheSameAnswer) {
  // X binds to the first lowercase word and the next line must repeat it, so "ab\nab" passes and
  // "ab\ncd" fails; repeating the match checks that a binding from one run does not carry into the
  // next.
  auto matcher = PassesChecks("CHECK: [[X:[a-z]+]]\nCHECK-NEXT: [[X]]\n");
  ::testing::Matcher<const std::string &> typed = matcher;
  std::string good = "ab\nab\n", bad = "ab\ncd\n";
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(typed.Matches(good));
    EXPECT_FALSE(typed.Matches(bad));
  }
  EXPECT_EQ(explanationOf(matcher, bad), explanationOf(matcher, bad));
}

// The check file is read once, when the matcher is made.
TEST(ChecksMatcher, CheckFileIsReadWhenTheMatcherIsMade) {
  // mkstemp replaces the XXXXXX in path and creates the file; its descriptor is closed at once
  // because the contents are written through an ofstream.
  char path[] = "/tmp/trovex-matcher-XXXXXX";
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << kHelloCheck;
  auto matcher = PassesCheckFile(path);
  // The file is deleted before any match, so the matches below can only succeed if the contents
  // were read by PassesCheckFile.
  std::remove(path);
  EXPECT_THAT("hello\nworld\n", matcher);
  // Only the first line is compared; it must name the temporary path where other tests show the
  // name "check".
  std::string explanation = explanationOf(matcher, std::string("hello\nthere\n"));
  EXPECT_EQ(explanation.substr(0, explanation.find('\n')),
            std::string("1 error; first: ") + path +
                ":2: CHECK-NEXT: expected string not found in input");
}

// The open error is reported as the single error with no place, so it appears both in the summary
// line and as the full message text below it.
TEST(ChecksMatcher, UnreadableCheckFileFailsEveryText) {
  auto matcher = PassesCheckFile("/nonexistent/none.check");
  EXPECT_EQ(failuresOf([&] { EXPECT_THAT(std::string("x\n"), matcher); }),
            "Value of: std::string(\"x\\n\")\n"
            "Expected: passes the checks in /nonexistent/none.check\n"
            "  Actual: <1 line, 2 bytes>, 1 error; first: Could not open check "
            "file '/nonexistent/none.check': No such file or directory\n"
            "Could not open check file '/nonexistent/none.check': No such file "
            "or directory\n");
}

// With OUT as the only prefix, "CHECK: absent" is not a directive and is ignored; ignoreCase lets
// "OUT: hello" match "Hello".
TEST(ChecksMatcher, SettingsApply) {
  CheckSettings settings;
  settings.checkPrefixes = {"OUT"};
  settings.ignoreCase = true;
  EXPECT_THAT("Hello\n", PassesChecks("OUT: hello\nCHECK: absent\n", settings));
  // With default settings the match is case sensitive and OUT is not a prefix, so the same text
  // fails.
  EXPECT_THAT("Hello\n", ::testing::Not(PassesChecks("OUT: hello\n")));
}

// A define with no equal sign is rejected by the command itself, and its message becomes the only
// error, without a file or line.
TEST(ChecksMatcher, InvalidSettingGivesTheCommandsMessage) {
  CheckSettings settings;
  settings.defines = {"NOEQUALS"};
  std::string explanation = explanationOf(PassesChecks("CHECK: x\n", settings),
                                          std::string("x\n"));
  EXPECT_EQ(explanation,
            "1 error; first: Missing equal sign in command-line definition "
            "'-DNOEQUALS'\n"
            "Missing equal sign in command-line definition '-DNOEQUALS'\n");
}

// Checks that cannot run come back as failures with the command's message
// and no place, which the summary then shows alone.
TEST(ChecksMatcher, ChecksThatCannotRunFail) {
  // An empty input fails before any directive is tried, and the size reads 0 lines and 0 bytes.
  std::string empty;
  EXPECT_EQ(failuresOf([&] { EXPECT_THAT(empty, PassesChecks("CHECK: x\n")); }),
            "Value of: empty\n"
            "Expected: passes the checks in check\n"
            "  Actual: <0 lines, 0 bytes>, 1 error; first: Trovex error: 'input' "
            "is empty.\n"
            "Trovex error: 'input' is empty.\n");
  CheckSettings allowEmpty;
  allowEmpty.allowEmpty = true;
  // With allowEmpty set, the empty input is checked, and a CHECK-NOT on nothing passes.
  EXPECT_THAT(empty, PassesChecks("CHECK-NOT: x\n", allowEmpty));
  // Text with no directive fails; the summary shows the message without the "error: " that starts
  // the full text beneath it.
  EXPECT_EQ(explanationOf(PassesChecks("no directives\n"), std::string("x\n")),
            "1 error; first: no check strings found with prefix 'CHECK:'\n"
            "error: no check strings found with prefix 'CHECK:'\n");
}

// Asking for colour must not add escape characters; the explanation must equal the one given with
// default settings.
TEST(ChecksMatcher, ColourIsAlwaysOff) {
  CheckSettings settings;
  settings.color = true;
  std::string explanation =
      explanationOf(PassesChecks(kHelloCheck, settings), std::string("hello\nthere\n"));
  EXPECT_EQ(explanation.find('\x1b'), std::string::npos) << explanation;
  EXPECT_EQ(explanation, explanationOf(PassesChecks(kHelloCheck),
                                       std::string("hello\nthere\n")));
}

// C strings, string views, string literals and std::string must each be accepted and checked as
// text.
TEST(ChecksMatcher, EveryStringLikeTypeIsChecked) {
  const char *cString = "hello\nworld\n";
  std::string_view view = cString;
  EXPECT_THAT(cString, PassesChecks(kHelloCheck));
  EXPECT_THAT(view, PassesChecks(kHelloCheck));
  EXPECT_THAT("hello\nworld\n", PassesChecks(kHelloCheck));
  EXPECT_THAT(std::string(cString), PassesChecks(kHelloCheck));
  // A null C string is reported as a failure with its own message and no check output.
  const char *null = nullptr;
  EXPECT_EQ(failuresOf([&] { EXPECT_THAT(null, PassesChecks(kHelloCheck)); }),
            "Value of: null\n"
            "Expected: passes the checks in check\n"
            "  Actual: NULL, a null pointer is not a text");
  EXPECT_FALSE(::testing::Value(null, PassesChecks(kHelloCheck)));
}

// With negation the description flips from "passes" to "fails" and names the check file as given.
TEST(ChecksMatcher, Descriptions) {
  EXPECT_EQ(::testing::DescribeMatcher<std::string>(PassesChecks("CHECK: a\n")),
            "passes the checks in check");
  EXPECT_EQ(::testing::DescribeMatcher<std::string>(PassesCheckFile("t.check"),
                                                    /*negation=*/true),
            "fails the checks in t.check");
}

TEST(ChecksMatcher, SummaryCountsErrorsOnly) {
  // Two label blocks fail independently; the -v remarks are not errors.
  CheckSettings settings;
  // Verbosity 1 adds remarks to the output, which must not be counted.
  settings.verbosity = 1;
  std::string explanation = explanationOf(
      PassesChecks("CHECK-LABEL: one\nCHECK: a\nCHECK-LABEL: two\nCHECK: b\n",
                   settings),
      std::string("one\ntwo\n"));
  EXPECT_EQ(explanation.substr(0, explanation.find('\n')),
            "2 errors; first: check:2: CHECK: expected string not found in input");
}

// Builds a CheckResult by hand so failureSummary can be tested without running any checks.
CheckResult resultOf(int status, std::vector<Diagnostic> diagnostics,
                     std::string stderrText) {
  CheckResult result;
  result.status = status;
  result.diagnostics = std::move(diagnostics);
  result.stderrText = std::move(stderrText);
  return result;
}

Diagnostic diagnostic(DiagnosticKind kind, std::string message,
                      std::string file = "", uint64_t line = 0) {
  Diagnostic d;
  d.kind = kind;
  d.message = std::move(message);
  d.file = std::move(file);
  d.line = line;
  // A column of 1 is given only with a line, so diagnostics without a place keep column 0.
  d.column = line ? 1 : 0;
  return d;
}

// Each shape of result the summary line meets, including those the engine
// may never give today (an error without a line, a failure with no error
// diagnostic), so that the summary stays one honest line whatever comes.
TEST(ChecksMatcher, SummaryLine) {
  using K = DiagnosticKind;
  // Cases in order: warnings are skipped and the first of two errors is shown; no file shows the
  // message alone; a file without a line omits the line; only a message's first line is kept; no
  // diagnostics gives the status; a remark is not an error.
  struct Case {
    CheckResult result;
    std::string summary;
  } cases[] = {
      {resultOf(1, {diagnostic(K::Warning, "w", "check", 1),
                    diagnostic(K::Error, "CHECK: bad", "check", 12),
                    diagnostic(K::Error, "second", "check", 13)},
                "..."),
       "2 errors; first: check:12: CHECK: bad"},
      {resultOf(2, {diagnostic(K::Error, "no place")}, "no place\n"),
       "1 error; first: no place"},
      {resultOf(2, {diagnostic(K::Error, "in a file", "input")}, ""),
       "1 error; first: input: in a file"},
      {resultOf(2, {diagnostic(K::Error, "two\nlines", "check", 3)}, ""),
       "1 error; first: check:3: two"},
      {resultOf(2, {}, "Trovex error: 'input' is empty.\nmore\n"),
       "no errors, status 2"},
      {resultOf(1, {diagnostic(K::Remark, "r", "check", 1)}, ""),
       "no errors, status 1"},
  };
  // The cases have no names, so a failing case is found by the summary text EXPECT_EQ prints.
  for (const Case &c : cases)
    EXPECT_EQ(failureSummary(c.result), c.summary);
}

// Lines count each newline plus any unterminated tail: "a" is 1 line, "a\nb" is 2, "\n\n" is 2,
// and a NUL counts as an ordinary byte.
TEST(ChecksMatcher, DescribeText) {
  struct {
    std::string_view text, description;
  } cases[] = {
      {"", "<0 lines, 0 bytes>"},        {"a", "<1 line, 1 byte>"},
      {"a\n", "<1 line, 2 bytes>"},      {"a\nb", "<2 lines, 3 bytes>"},
      {"\n\n", "<2 lines, 2 bytes>"},    {std::string_view("\0\n", 2), "<1 line, 2 bytes>"},
  };
  // The text is streamed into the failure message to show which case failed.
  for (const auto &c : cases)
    EXPECT_EQ(describeText(c.text), c.description) << c.text;
}

} // namespace
