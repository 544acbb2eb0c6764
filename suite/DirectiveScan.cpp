// The checker's own directive search (check/CheckPrefixes) driven the way
// its reader drives it, with an observer that collects the occurrences it
// skips. Using the checker's search, rather than a copy of its rules, keeps
// "where a directive may start" exactly the checker's.
#include "suite/DirectiveScan.h"

#include "check/CheckOptions.h"
#include "check/CheckPrefixes.h"
#include "support/output/OutStream.h"
#include "support/text/RegexMatcher.h"

#include <cstdint>

namespace trovex::suite {

struct DirectiveScanner::State {
  std::vector<std::string> check;
  std::vector<std::string> comment;
  CheckOptions options; // views into check and comment
  std::unique_ptr<RegexMatcher> regex;
};

namespace {

class SkippedCollector : public SkippedPrefixObserver {
public:
  explicit SkippedCollector(std::vector<std::string_view> &into)
      : into_(into) {}
  void skippedPrefix(std::string_view prefix) override {
    into_.push_back(prefix);
  }

private:
  std::vector<std::string_view> &into_;
};

size_t lineEndFrom(std::string_view text, size_t from) {
  size_t end = text.find('\n', from);
  return end == std::string_view::npos ? text.size() : end;
}

} // namespace

DirectiveScanner::DirectiveScanner(std::unique_ptr<State> state)
    : state_(std::move(state)) {}
DirectiveScanner::DirectiveScanner(DirectiveScanner &&) noexcept = default;
DirectiveScanner &
DirectiveScanner::operator=(DirectiveScanner &&) noexcept = default;
DirectiveScanner::~DirectiveScanner() = default;

std::optional<DirectiveScanner>
DirectiveScanner::make(const PrefixSet &prefixes, std::string *error) {
  auto state = std::make_unique<State>();
  state->check = prefixes.checkPrefixes;
  state->comment = prefixes.commentPrefixes;
  for (const std::string &prefix : state->check)
    state->options.checkPrefixes.push_back(prefix);
  for (const std::string &prefix : state->comment)
    state->options.commentPrefixes.push_back(prefix);
  std::string message;
  StringOutStream messages(message);
  if (!validatePrefixes(state->options, &messages)) {
    if (error) {
      // The checker's message ends in a line feed and may open with
      // "error: "; the caller words its own report around it.
      while (!message.empty() && message.back() == '\n')
        message.pop_back();
      if (message.starts_with("error: "))
        message.erase(0, 7);
      *error = message;
    }
    return std::nullopt;
  }
  state->regex = buildPrefixRegex(state->options);
  std::string regexError;
  if (!state->regex->isCompiled(regexError)) {
    if (error)
      *error = "the prefixes cannot be searched for: " + regexError;
    return std::nullopt;
  }
  // The defaults are now in the options; keep owned copies of them too.
  state->check.assign(state->options.checkPrefixes.begin(),
                      state->options.checkPrefixes.end());
  state->comment.assign(state->options.commentPrefixes.begin(),
                        state->options.commentPrefixes.end());
  state->options.checkPrefixes.assign(state->check.begin(),
                                      state->check.end());
  state->options.commentPrefixes.assign(state->comment.begin(),
                                        state->comment.end());
  return DirectiveScanner(std::move(state));
}

const std::vector<std::string> &DirectiveScanner::checkPrefixes() const {
  return state_->check;
}
const std::vector<std::string> &DirectiveScanner::commentPrefixes() const {
  return state_->comment;
}

DirectiveScan DirectiveScanner::scan(std::string_view text) const {
  DirectiveScan result;
  SkippedCollector collector(result.skipped);
  std::string_view rest = text;
  uint64_t lineNumber = 1;
  while (!rest.empty()) {
    FoundDirective found =
        findFirstDirective(rest, *state_->regex, lineNumber,
                           state_->options.commentPrefixes,
                           /*finder=*/nullptr, &collector);
    // A search the engine cannot finish leaves the rest unexamined, as it
    // leaves the checker's.
    if (found.failure.isFailure() || found.prefix.empty())
      break;
    ScannedDirective directive;
    directive.prefix = found.prefix;
    directive.type = found.type;
    const size_t prefixAt = size_t(found.prefix.data() - text.data());
    directive.lineEnd = lineEndFrom(text, prefixAt);
    if (found.type.kind == DirectiveKind::BadNot ||
        found.type.kind == DirectiveKind::BadCount) {
      result.directives.push_back(directive);
      rest = text.substr(directive.lineEnd);
      continue;
    }
    // The reader goes on after the suffix, or just past the prefix when
    // nothing follows the suffix; it skips spaces and tabs (the blanks kept
    // only under strict whitespace with full-line matching change nothing
    // here) and takes the pattern up to a line feed or carriage return.
    size_t at = found.afterSuffix.empty()
                    ? prefixAt + found.prefix.size()
                    : size_t(found.afterSuffix.data() - text.data());
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
      ++at;
    size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos)
      end = text.size();
    directive.pattern = text.substr(at, end - at);
    result.directives.push_back(directive);
    rest = text.substr(end);
  }
  return result;
}

std::optional<ScannedDirective>
DirectiveScanner::directiveAtStart(std::string_view text) const {
  std::string_view rest = text;
  uint64_t lineNumber = 1;
  FoundDirective found = findFirstDirective(rest, *state_->regex, lineNumber,
                                            state_->options.commentPrefixes);
  if (found.failure.isFailure() || found.prefix.data() != text.data() ||
      found.prefix.empty())
    return std::nullopt;
  ScannedDirective directive;
  directive.prefix = found.prefix;
  directive.type = found.type;
  directive.pattern = found.afterSuffix;
  directive.lineEnd = lineEndFrom(text, 0);
  return directive;
}

} // namespace trovex::suite
