// The GoogleTest matcher's texts (the value's description, the failure
// summary) and its two factories. The matcher keeps the parsed check, which
// owns copies of its texts; results own theirs, so nothing here points into
// a caller's text after a call returns.
#include <trovex/testing/ChecksMatcher.h>

#include <algorithm>
#include <cstddef>
#include <utility>

namespace trovex::testing {

namespace {

// "1 line", "2 lines". (Appended piece by piece: g++ 12 reports a false
// -Wrestrict overlap in "literal" + std::string.)
std::string counted(size_t count, const char *singular, const char *plural) {
  std::string text = std::to_string(count);
  text += ' ';
  text += count == 1 ? singular : plural;
  return text;
}

// The text up to its first line feed.
std::string_view firstLine(std::string_view text) {
  return text.substr(0, text.find('\n'));
}

} // namespace

std::string describeText(std::string_view text) {
  size_t lines = size_t(std::count(text.begin(), text.end(), '\n'));
  if (!text.empty() && text.back() != '\n')
    ++lines;
  std::string description = "<";
  description += counted(lines, "line", "lines");
  description += ", ";
  description += counted(text.size(), "byte", "bytes");
  description += '>';
  return description;
}

std::string failureSummary(const CheckResult &result) {
  size_t errors = 0;
  const Diagnostic *first = nullptr;
  for (const Diagnostic &diagnostic : result.diagnostics) {
    if (diagnostic.kind != DiagnosticKind::Error)
      continue;
    if (!first)
      first = &diagnostic;
    ++errors;
  }
  if (!first) {
    // The error text below the summary says what went wrong.
    std::string summary = "no errors, status ";
    summary += std::to_string(result.status);
    return summary;
  }
  std::string summary = counted(errors, "error", "errors");
  summary += "; first: ";
  if (!first->file.empty()) {
    summary += first->file;
    if (first->line != 0) {
      summary += ':';
      summary += std::to_string(first->line);
    }
    summary += ": ";
  }
  // A message of several lines would break the one-line summary; the
  // whole message follows in the error text anyway.
  summary += firstLine(first->message);
  return summary;
}

std::string explainFailure(const CheckResult &result) {
  std::string explanation = failureSummary(result);
  explanation += '\n';
  explanation += result.stderrText;
  return explanation;
}

ChecksMatcher::ChecksMatcher(std::shared_ptr<const ParsedCheck> check,
                             std::string checkName)
    : check_(std::move(check)), checkName_(std::move(checkName)) {}

void ChecksMatcher::DescribeTo(std::ostream *os) const {
  *os << "passes the checks in " << checkName_;
}

void ChecksMatcher::DescribeNegationTo(std::ostream *os) const {
  *os << "fails the checks in " << checkName_;
}

CheckResult ChecksMatcher::check(std::string_view text) const {
  return check_->run(text);
}

namespace {

// The settings of every matcher: the caller's, without colour, since a
// test's failure message is read in logs and reports, not on a terminal.
CheckSettings withoutColor(const CheckSettings &settings) {
  CheckSettings copy = settings;
  copy.color = false;
  return copy;
}

} // namespace

::testing::PolymorphicMatcher<ChecksMatcher>
PassesChecks(std::string_view checkText, const CheckSettings &settings) {
  return ::testing::MakePolymorphicMatcher(ChecksMatcher(
      ParsedCheck::parse(TextSource::fromText(checkText, "check"),
                         withoutColor(settings)),
      "check"));
}

::testing::PolymorphicMatcher<ChecksMatcher>
PassesCheckFile(const std::string &path, const CheckSettings &settings) {
  return ::testing::MakePolymorphicMatcher(ChecksMatcher(
      ParsedCheck::parse(TextSource::fromFile(path), withoutColor(settings)),
      path));
}

} // namespace trovex::testing
