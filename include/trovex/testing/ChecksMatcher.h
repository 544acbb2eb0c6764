// A GoogleTest matcher that checks a text against a check text or file:
//
//   EXPECT_THAT(output, trovex::testing::PassesChecks("CHECK: ok\n"));
//   EXPECT_THAT(output, trovex::testing::PassesCheckFile("tests/ok.check"));
//
// The check is read once, when the matcher is made, and every match runs it
// with trovex::ParsedCheck::run, so the verdict and the text are the ones
// the trovex command gives for the same texts and settings. A failure
// explains itself with one summary line (how many errors, and the first
// one's place and message) followed by the command's diagnostics and
// annotated dump, without colour:
//
//   Value of: output
//   Expected: passes the checks in check
//     Actual: <2 lines, 12 bytes>, 1 error; first: check:2: CHECK-NEXT: ...
//   check:2:13: error: CHECK-NEXT: expected string not found in input
//   ...
//
// The matcher accepts any string-like value: std::string, std::string_view,
// a C string. It is pure: matching the same text twice gives the same answer
// and the same explanation, and a matcher may be copied and used from
// several threads at once (the parsed check is shared and immutable).
#pragma once

#include <trovex/Check.h>

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

namespace trovex::testing {

// "<N lines, M bytes>" (singular for one): the size of text, which the
// matcher shows in place of the text itself. A last line without a line
// feed counts as a line.
std::string describeText(std::string_view text);

// The first line of a failure's explanation, for a result that did not
// pass: "N errors; first: FILE:LINE: MESSAGE" ("1 error; ..."), where the
// first error diagnostic gives the place and the message; without a file
// (messages about settings or unreadable files) the place is left out, and
// without a line only the file is shown. A result with no error diagnostic
// gives "no errors, status S" (the error text that follows says why).
std::string failureSummary(const CheckResult &result);

// The whole explanation of a result that did not pass: failureSummary, a
// line feed, then result.stderrText unchanged.
std::string explainFailure(const CheckResult &result);

// The matcher behind PassesChecks and PassesCheckFile (see the top of the
// file); use it through ::testing::PolymorphicMatcher.
class ChecksMatcher {
public:
  // Runs check against every text; checkName is what the matcher's
  // description calls the check.
  ChecksMatcher(std::shared_ptr<const ParsedCheck> check, std::string checkName);

  // Checks text. A null C string is not a text: it never matches.
  template <typename Text>
  bool MatchAndExplain(const Text &text,
                       ::testing::MatchResultListener *listener) const {
    std::optional<std::string_view> view = textOf(text);
    if (!view) {
      *listener << "a null pointer is not a text";
      return false;
    }
    CheckResult result = check(*view);
    if (result.passed()) {
      *listener << "passes (status 0)";
      return true;
    }
    if (listener->IsInterested())
      *listener << explainFailure(result);
    return false;
  }

  void DescribeTo(std::ostream *os) const;
  void DescribeNegationTo(std::ostream *os) const;

  // The result of checking text.
  CheckResult check(std::string_view text) const;

  // The failure message of EXPECT_THAT(text, matcher): gMock's own layout
  // ("Value of:", "Expected:", "Actual:"), with describeText in place of the
  // printed value and the check run once. See the end of this file.
  template <typename Text>
  ::testing::AssertionResult assertMatches(const char *valueText,
                                           const Text &text) const {
    std::optional<std::string_view> view = textOf(text);
    std::optional<CheckResult> result;
    if (view) {
      result = check(*view);
      if (result->passed())
        return ::testing::AssertionSuccess();
    }
    std::ostringstream message;
    message << "Value of: " << valueText << "\nExpected: ";
    DescribeTo(&message);
    message << "\n  Actual: ";
    if (view)
      message << describeText(*view) << ", " << explainFailure(*result);
    else
      message << "NULL, a null pointer is not a text";
    return ::testing::AssertionFailure() << message.str();
  }

private:
  template <typename Text>
  static std::optional<std::string_view> textOf(const Text &text) {
    static_assert(std::is_convertible_v<const Text &, std::string_view>,
                  "trovex::testing matchers check texts: std::string, "
                  "std::string_view or a C string");
    if constexpr (std::is_pointer_v<Text>) {
      if (text == nullptr)
        return std::nullopt;
    }
    return std::string_view(text);
  }

  std::shared_ptr<const ParsedCheck> check_;
  std::string checkName_;
};

// Matches a text that passes the checks of checkText (named "check" in
// messages) under settings. Colour is always off, whatever settings says.
::testing::PolymorphicMatcher<ChecksMatcher>
PassesChecks(std::string_view checkText, const CheckSettings &settings = {});

// Matches a text that passes the checks of the file at path (named path in
// messages), read when the matcher is made. A file that cannot be read
// gives a matcher that fails every text with the command's message.
::testing::PolymorphicMatcher<ChecksMatcher>
PassesCheckFile(const std::string &path, const CheckSettings &settings = {});

} // namespace trovex::testing

// How EXPECT_THAT and ASSERT_THAT show a text checked by this matcher.
//
// gMock prints the checked value in full on its "Actual:" line, through
// GoogleTest's printer for the value's type. A compiler's output is often
// thousands of lines, and the diagnostics and the dump below already show
// the parts that matter, so this matcher shows "<N lines, M bytes>"
// instead. The printer cannot be changed for std::string (an overload of
// PrintTo for a standard type is never found, and a specialization of
// GoogleTest's printer would change every other test's output), so the
// change is made one level up: EXPECT_THAT builds a predicate formatter
// from the matcher's type, and this specialization, for this matcher's type
// only, writes the same three lines with the description in place of the
// value. The formatter is a GoogleTest internal; the matcher's tests pin the
// whole message, so a GoogleTest that changed it would fail them. Everywhere
// else (inside Not, AllOf, a mock's expectations) gMock prints the value as
// usual and the explanation is the same.
namespace testing::internal {
template <>
class PredicateFormatterFromMatcher<
    ::testing::PolymorphicMatcher<::trovex::testing::ChecksMatcher>> {
public:
  explicit PredicateFormatterFromMatcher(
      ::testing::PolymorphicMatcher<::trovex::testing::ChecksMatcher> matcher)
      : matcher_(std::move(matcher)) {}

  template <typename T>
  AssertionResult operator()(const char *valueText, const T &value) const {
    return matcher_.impl().assertMatches(valueText, value);
  }

private:
  const ::testing::PolymorphicMatcher<::trovex::testing::ChecksMatcher> matcher_;
};
} // namespace testing::internal
