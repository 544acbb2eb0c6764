// Test files as lines with their breaks, and directive recognition on one
// line (the prefix search and suffix decoding of the checker, for the
// directive kinds that update writes and reads).
#include "suite/TestFile.h"

namespace trovex::suite {

// Splits the bytes at each '\n', and a '\r' just before it goes into brk rather than text. For
// example, "a\r\nb" gives {"a", "\r\n"} and {"b", ""}, and render() returns "a\r\nb" again. Empty
// input gives no lines, and lineBreak stays "\n".
TestFile::TestFile(std::string_view bytes) {
  size_t pos = 0;
  bool breakChosen = false;
  while (pos < bytes.size()) {
    size_t nl = bytes.find('\n', pos);
    FileLine line;
    if (nl == std::string_view::npos) {
      line.text = std::string(bytes.substr(pos));
      pos = bytes.size();
    } else {
      size_t end = nl;
      // The end > pos test keeps a line that is only "\n" from looking at the last byte of the
      // line before it.
      if (end > pos && bytes[end - 1] == '\r') {
        --end;
        line.brk = "\r\n";
      } else {
        line.brk = "\n";
      }
      line.text = std::string(bytes.substr(pos, end - pos));
      pos = nl + 1;
      // Only the first break found sets lineBreak, so a file with mixed breaks gets new lines in
      // the style of its first line.
      if (!breakChosen) {
        lineBreak = line.brk;
        breakChosen = true;
      }
    }
    lines.push_back(std::move(line));
  }
}

// Each line's own break is appended, so the bytes read in come back unchanged, including a last
// line without a break.
std::string TestFile::render() const {
  std::string out;
  for (const FileLine &line : lines) {
    out += line.text;
    out += line.brk;
  }
  return out;
}

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

// Decodes "{LITERAL[,LITERAL]}:" or ":" at rest; the length taken, or 0
// when it is neither.
size_t colonOrModifiers(std::string_view rest) {
  if (rest.empty())
    return 0;
  if (rest[0] == ':')
    return 1;
  if (rest[0] != '{')
    return 0;
  // i starts at 0, so the ++i of the first pass steps over '{' and later passes step over a comma.
  // For example, "{LITERAL}:" gives i = 8 at the '}', so the result is 10.
  size_t i = 0;
  while (true) {
    ++i; // the brace or comma
    while (i < rest.size() && isSpace(rest[i]))
      ++i;
    if (rest.substr(i, 7) != "LITERAL")
      return 0;
    i += 7;
    while (i < rest.size() && isSpace(rest[i]))
      ++i;
    if (i < rest.size() && rest[i] == ',')
      continue;
    if (rest.substr(i, 2) == "}:")
      return i + 2;
    return 0;
  }
}

// The length of a valid suffix (colon included) after a check prefix, or
// 0; label is set for "-LABEL".
size_t checkSuffix(std::string_view rest, bool &label) {
  label = false;
  if (rest.empty())
    return 0;
  if (rest[0] == ':' || rest[0] == '{')
    return colonOrModifiers(rest);
  if (rest[0] != '-')
    return 0;
  std::string_view s = rest.substr(1);
  // At most 10 digits are read, so stoll cannot overflow, and the count must lie in 1..2147483647.
  // For example, "-COUNT-3:" gives s = "COUNT-3:", digits = 7 and tail = 1, so the result is 1 + 7
  // + 1 = 9.
  if (s.substr(0, 6) == "COUNT-") {
    size_t i = 6;
    size_t digits = i;
    while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9')
      ++digits;
    if (digits == i || digits - i > 10)
      return 0;
    long long count = std::stoll(std::string(s.substr(i, digits - i)));
    if (count < 1 || count > 2147483647)
      return 0;
    size_t tail = colonOrModifiers(s.substr(digits));
    return tail ? 1 + digits + tail : 0;
  }
  // Suffixes that combine NOT with DAG, NEXT, SAME or EMPTY, in either order, are refused.
  for (const char *bad : {"DAG-NOT:", "NOT-DAG:", "NEXT-NOT:", "NOT-NEXT:",
                          "SAME-NOT:", "NOT-SAME:", "EMPTY-NOT:",
                          "NOT-EMPTY:"})
    if (s.substr(0, std::string_view(bad).size()) == bad)
      return 0;
  for (const char *word : {"NEXT", "SAME", "NOT", "DAG", "LABEL", "EMPTY"}) {
    std::string_view w(word);
    if (s.substr(0, w.size()) == w) {
      size_t tail = colonOrModifiers(s.substr(w.size()));
      if (!tail)
        return 0;
      label = w == "LABEL";
      return 1 + w.size() + tail;
    }
  }
  return 0;
}

} // namespace

// Trailing '\r' is removed as well, so a CRLF line passed with its '\r' still trims cleanly;
// leading '\r' is kept.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' ||
                           text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::optional<Directive>
findDirective(std::string_view line, const std::vector<std::string> &prefixes,
              const std::vector<std::string> &commentPrefixes) {
  // The defaults apply only when the caller gives no comment prefixes at all.
  static const std::vector<std::string> kDefaultComments = {"COM", "RUN"};
  const std::vector<std::string> &comments =
      commentPrefixes.empty() ? kDefaultComments : commentPrefixes;
  size_t i = 0;
  while (i < line.size()) {
    // A prefix may only start at the line's start or after a non-name character, so "XCHECK:"
    // never matches the prefix "CHECK".
    if (i > 0 && isNameChar(line[i - 1])) {
      ++i;
      continue;
    }
    // The longest prefix starting here, check or comment.
    size_t best = std::string::npos;
    size_t bestLength = 0;
    bool bestIsComment = false;
    // Because the test is a strict >, an earlier prefix wins a tie, and a comment prefix wins only
    // when it is strictly longer than every check prefix there.
    for (size_t p = 0; p < prefixes.size(); ++p)
      if (prefixes[p].size() > bestLength &&
          line.substr(i, prefixes[p].size()) == prefixes[p]) {
        best = p;
        bestLength = prefixes[p].size();
        bestIsComment = false;
      }
    for (const std::string &comment : comments)
      if (comment.size() > bestLength &&
          line.substr(i, comment.size()) == comment) {
        bestLength = comment.size();
        bestIsComment = true;
      }
    if (bestLength == 0) {
      ++i;
      continue;
    }
    std::string_view rest = line.substr(i + bestLength);
    // A comment prefix directly followed by ':' ends the search, since the whole line is a
    // comment. Without the colon, the search goes on past the word.
    if (bestIsComment) {
      if (!rest.empty() && rest[0] == ':')
        return std::nullopt;
    } else {
      bool label = false;
      size_t suffix = checkSuffix(rest, label);
      if (suffix) {
        Directive directive;
        directive.prefixIndex = best;
        // The suffix length counts the colon, hence the - 1. For example, "CHECK-NEXT: x" has
        // bestLength 5 and suffix 6, so word is "CHECK-NEXT" and pattern is "x".
        directive.word = std::string(line.substr(i, bestLength + suffix - 1));
        directive.isLabel = label;
        directive.pattern = std::string(trimBlanks(rest.substr(suffix)));
        return directive;
      }
    }
    // After a prefix that does not form a directive, the rest of the name word is skipped, so no
    // prefix is tried inside it.
    i += bestLength;
    while (i < line.size() && isNameChar(line[i]))
      ++i;
  }
  return std::nullopt;
}

} // namespace trovex::suite
