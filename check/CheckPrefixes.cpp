// Prefix validation, default prefixes, the combined prefix expression and the
// directive search.
//
// The search returns views into the text it is given; default prefixes are
// static texts. The suffix after a prefix is decoded by direct character
// comparisons, so one expression over all prefixes is the only regex used.
#include "check/CheckPrefixes.h"

#include "support/output/OutStream.h"
#include "support/text/CharacterSets.h"
#include "support/text/NumberReader.h"
#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>

namespace trovex {

namespace {

// The most prefixes one alternation can hold: the regular-expression
// matcher takes one empty-width step per "|" and allows 5000 of them.
constexpr size_t kMaxPrefixes = 5001;

constexpr std::string_view kDefaultCheckPrefix = "CHECK";
constexpr std::string_view kDefaultCommentPrefixes[] = {"COM", "RUN"};

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
// Letters, digits, "_" and "-": the characters that continue a prefix word.
bool isNameChar(char c) {
  return isAsciiLetter(c) || isAsciiDigit(c) || c == '_' || c == '-';
}

// Validates one list in order; stops at the first bad prefix. Returns true
// on failure after writing the message.
[[nodiscard]] bool validateList(const std::vector<std::string_view> &prefixes,
                                std::string_view word,
                                std::set<std::string_view> &uniquePrefixes,
                                OutStream &errors) {
  for (std::string_view prefix : prefixes) {
    if (prefix.empty()) {
      errors << "error: supplied " << word << " prefix must not be the empty "
             << "string" << "\n";
      return true;
    }
    if (!isAsciiLetter(prefix.front()) ||
        !std::all_of(prefix.begin(), prefix.end(), isNameChar)) {
      errors << "error: supplied " << word << " prefix must start with a "
             << "letter and contain only alphanumeric characters, hyphens, and "
             << "underscores: '" << prefix << "'" << "\n";
      return true;
    }
    if (!uniquePrefixes.insert(prefix).second) {
      errors << "error: supplied " << word << " prefix must be unique among "
             << "check and comment prefixes: '" << prefix << "'" << "\n";
      return true;
    }
  }
  return false;
}

// Skips white space at the front of text.
void skipWhitespace(std::string_view &text) {
  while (!text.empty() && isAsciiWhitespace(text.front()))
    text.remove_prefix(1);
}

// Decodes ":" or a "{LITERAL,...}:" modifier list at the front of text into
// found. Returns false when text holds neither (the occurrence is no
// directive).
bool decodeColonOrModifiers(std::string_view text, FoundDirective &found) {
  if (text.empty())
    return false;
  if (text.front() == ':') {
    found.afterSuffix = text.substr(1);
    return true;
  }
  if (text.front() != '{')
    return false;
  while (true) {
    text.remove_prefix(1); // the "{" or the ","
    skipWhitespace(text);
    if (!text.starts_with("LITERAL"))
      return false;
    text.remove_prefix(7);
    skipWhitespace(text);
    if (text.starts_with(","))
      continue;
    if (text.starts_with("}:")) {
      found.type.setModifier(DirectiveModifier::Literal);
      found.afterSuffix = text.substr(2);
      return true;
    }
    return false;
  }
}

// Reads an optional "-" and one or more digits as a signed 64-bit number
// from the front of text. Returns false (text unchanged) when no number can
// be read, including one too large for 64 bits.
bool readSignedDecimal(std::string_view &text, int64_t &value) {
  std::string_view rest = text;
  bool negative = rest.starts_with("-");
  if (negative)
    rest.remove_prefix(1);
  uint64_t magnitude;
  if (!consumeUnsigned(rest, 10, magnitude))
    return false;
  uint64_t limit = negative ? uint64_t(1) << 63 : (uint64_t(1) << 63) - 1;
  if (magnitude > limit)
    return false;
  value = negative ? int64_t(0 - magnitude) : int64_t(magnitude);
  text = rest;
  return true;
}

// Decodes the text right after a check prefix.
FoundDirective decodeCheckSuffix(std::string_view rest) {
  FoundDirective found;
  found.type.kind = DirectiveKind::Plain;
  if (rest.empty())
    return FoundDirective{};
  if (rest.front() == ':' || rest.front() == '{')
    return decodeColonOrModifiers(rest, found) ? found : FoundDirective{};
  if (rest.front() != '-')
    return FoundDirective{};

  std::string_view word = rest.substr(1);
  if (word.starts_with("COUNT-")) {
    std::string_view afterCount = word.substr(6);
    std::string_view digits = afterCount;
    int64_t count = 0;
    bool read = readSignedDecimal(digits, count);
    if (read && count >= 1 && count <= std::numeric_limits<int32_t>::max() &&
        !digits.empty() && (digits.front() == ':' || digits.front() == '{')) {
      found.type.count = int32_t(count);
      return decodeColonOrModifiers(digits, found) ? found : FoundDirective{};
    }
    found.type.kind = DirectiveKind::BadCount;
    found.afterSuffix = read ? digits : afterCount;
    return found;
  }

  static constexpr std::string_view kBadNotCombos[] = {
      "DAG-NOT:",  "NOT-DAG:",  "NEXT-NOT:",  "NOT-NEXT:",
      "SAME-NOT:", "NOT-SAME:", "EMPTY-NOT:", "NOT-EMPTY:"};
  for (std::string_view combo : kBadNotCombos) {
    if (word.starts_with(combo)) {
      found.type.kind = DirectiveKind::BadNot;
      found.afterSuffix = word;
      return found;
    }
  }

  static constexpr std::pair<std::string_view, DirectiveKind> kWords[] = {
      {"NEXT", DirectiveKind::Next}, {"SAME", DirectiveKind::Same},
      {"NOT", DirectiveKind::Not},   {"DAG", DirectiveKind::Dag},
      {"LABEL", DirectiveKind::Label}, {"EMPTY", DirectiveKind::Empty}};
  for (const auto &[name, kind] : kWords) {
    if (word.starts_with(name)) {
      found.type.kind = kind;
      return decodeColonOrModifiers(word.substr(name.size()), found)
                 ? found
                 : FoundDirective{};
    }
  }
  return FoundDirective{};
}

} // namespace

bool validatePrefixes(const CheckOptions &options, OutStream *errors) {
  OutStream &stream = errors ? *errors : standardError();
  // The defaults are not validated; they are present only so that a user
  // prefix equal to a default that will be used is caught.
  std::set<std::string_view> uniquePrefixes;
  if (options.checkPrefixes.empty())
    uniquePrefixes.insert(kDefaultCheckPrefix);
  if (options.commentPrefixes.empty())
    uniquePrefixes.insert(std::begin(kDefaultCommentPrefixes),
                          std::end(kDefaultCommentPrefixes));
  if (validateList(options.checkPrefixes, "check", uniquePrefixes, stream))
    return false;
  if (validateList(options.commentPrefixes, "comment", uniquePrefixes, stream))
    return false;
  // All prefixes are searched for with one alternation, which the engine
  // cannot take beyond its size limits (and whose cost grows with the
  // square of the number of prefixes long before).
  CheckOptions completed = options;
  const std::string expression = completePrefixesAndJoin(completed);
  if (isRegexTooBig(expression)) {
    const size_t count =
        completed.checkPrefixes.size() + completed.commentPrefixes.size();
    if (count > kMaxPrefixes)
      stream << "error: too many check and comment prefixes: " << count
             << " given (with the defaults), at most " << kMaxPrefixes
             << " can be searched for\n";
    else
      stream << "error: check and comment prefixes too long: "
             << expression.size() - (count - 1)
             << " bytes in all, more than can be searched for\n";
    return false;
  }
  return true;
}

std::string completePrefixesAndJoin(CheckOptions &options) {
  if (options.checkPrefixes.empty()) {
    options.checkPrefixes.push_back(kDefaultCheckPrefix);
    options.defaultCheckPrefixInUse = true;
  }
  if (options.commentPrefixes.empty())
    options.commentPrefixes.assign(std::begin(kDefaultCommentPrefixes),
                                   std::end(kDefaultCommentPrefixes));
  // Validation allows no metacharacter, so prefixes go in unescaped.
  std::string expression;
  for (std::string_view prefix : options.checkPrefixes) {
    if (!expression.empty())
      expression += '|';
    expression += prefix;
  }
  for (std::string_view prefix : options.commentPrefixes) {
    expression += '|';
    expression += prefix;
  }
  return expression;
}

std::unique_ptr<RegexMatcher> buildPrefixRegex(CheckOptions &options) {
  return std::make_unique<RegexMatcher>(completePrefixesAndJoin(options),
                                        NoRegexFlags);
}

FoundDirective
findFirstDirective(std::string_view &text, const RegexMatcher &prefixRegex,
                   uint64_t &lineNumber,
                   const std::vector<std::string_view> &commentPrefixes,
                   PrefixFinder *finder, SkippedPrefixObserver *observer) {
  std::vector<std::string_view> groups;
  while (true) {
    std::string_view prefix;
    // The literal search finds what the engine would, but has no offset
    // limit: a text beyond the engine's reach goes to the engine, whose
    // refusal is then reported as before.
    if (finder && text.size() <= prefixRegex.offsetLimit()) {
      prefix = finder->find(text);
      if (prefix.data() == nullptr)
        return FoundDirective{};
    } else {
      RegexOutcome outcome = prefixRegex.search(text, &groups);
      if (outcome.isFailure()) {
        FoundDirective failed;
        failed.failure = outcome;
        return failed;
      }
      if (!outcome.isMatch() || groups.empty())
        return FoundDirective{};
      prefix = groups[0];
    }
    size_t offset = size_t(prefix.data() - text.data());
    lineNumber += uint64_t(std::count(text.begin(), text.begin() + offset, '\n'));
    // A skipped text ending in a name character means the occurrence sits
    // inside a word; the start of text counts as a word boundary.
    bool insideWord = offset > 0 && isNameChar(text[offset - 1]);
    text.remove_prefix(offset);
    std::string_view rest = text.substr(prefix.size());

    if (!insideWord && !rest.empty()) {
      bool isComment = std::find(commentPrefixes.begin(), commentPrefixes.end(),
                                 prefix) != commentPrefixes.end();
      if (isComment) {
        // Comment prefixes take no suffix and no modifier.
        if (rest.front() == ':') {
          FoundDirective found;
          found.prefix = prefix;
          found.type.kind = DirectiveKind::Comment;
          found.afterSuffix = rest.substr(1);
          return found;
        }
      } else {
        FoundDirective found = decodeCheckSuffix(rest);
        if (found.type.kind != DirectiveKind::None) {
          found.prefix = prefix;
          return found;
        }
      }
    }

    if (observer && !insideWord)
      observer->skippedPrefix(text.substr(0, prefix.size()));
    // Not a directive: skip the prefix and the rest of its word.
    // At least one byte, so an empty match cannot stall the search.
    size_t skip = std::max<size_t>(prefix.size(), 1);
    while (skip < text.size() && isNameChar(text[skip]))
      ++skip;
    text.remove_prefix(skip);
    if (text.empty())
      return FoundDirective{};
  }
}

} // namespace trovex
