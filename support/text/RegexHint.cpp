// One left-to-right pass over the expression. Literal bytes outside groups
// are gathered into runs; a repetition operator takes the byte before it out
// of the run when it may repeat zero times, and ends the run in every case.
// Bracket expressions are read member by member to learn whether they can
// match a line feed.
#include "support/text/RegexHint.h"

namespace trovex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAlnum(char c) {
  return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Reads the bracket expression that starts at expression[i] == '[' and
// returns the index just past it, or npos when it is not terminated.
// mayMatchNewline is set when a matching (not negated) list could contain a
// line feed: a line feed byte, the classes space and cntrl, a range that
// spans it, or a collating or equivalence form (not looked into).
size_t readBracket(std::string_view expression, size_t i,
                   bool &mayMatchNewline) {
  const size_t size = expression.size();
  ++i;
  bool negated = false;
  if (i < size && expression[i] == '^') {
    negated = true;
    ++i;
  }
  bool risky = false;
  bool first = true;
  int previous = -1; // last single member, for ranges
  while (i < size) {
    const char c = expression[i];
    if (c == ']' && !first) {
      if (risky && !negated)
        mayMatchNewline = true;
      return i + 1;
    }
    first = false;
    if (c == '[' && i + 1 < size &&
        (expression[i + 1] == ':' || expression[i + 1] == '.' ||
         expression[i + 1] == '=')) {
      const char kind = expression[i + 1];
      const char close[] = {kind, ']'};
      const size_t end = expression.find(std::string_view(close, 2), i + 2);
      if (end == std::string_view::npos)
        return std::string_view::npos;
      std::string_view name = expression.substr(i + 2, end - (i + 2));
      if (kind != ':' || name == "space" || name == "cntrl")
        risky = true;
      previous = -1;
      i = end + 2;
      continue;
    }
    if (c == '-' && previous >= 0 && i + 1 < size && expression[i + 1] != ']') {
      const int high = static_cast<unsigned char>(expression[i + 1]);
      if (previous <= '\n' && '\n' <= high)
        risky = true;
      if (expression[i + 1] == '[')
        risky = true; // a range ending in a collating form
      previous = -1;
      i += 2;
      continue;
    }
    if (c == '\n')
      risky = true;
    previous = static_cast<unsigned char>(c);
    ++i;
  }
  return std::string_view::npos;
}

} // namespace

RegexHint analyzeRegex(std::string_view expression) {
  RegexHint hint;
  bool multiLine = false;
  bool literalKnown = true; // false once an alternation is met at depth 0
  std::string run;
  std::string best;
  auto endRun = [&] {
    if (run.size() > best.size())
      best = run;
    run.clear();
  };
  // A repetition operator after a literal byte of the run.
  auto repeat = [&](bool mayBeZero) {
    if (mayBeZero && !run.empty())
      run.pop_back();
    endRun();
  };

  const size_t size = expression.size();
  unsigned depth = 0;
  size_t i = 0;
  while (i < size) {
    const char c = expression[i];
    if (c == '\0')
      return RegexHint{};
    if (c == '\n')
      multiLine = true;
    switch (c) {
    case '\\': {
      if (i + 1 >= size)
        return RegexHint{};
      const char next = expression[i + 1];
      i += 2;
      if (next == '\0')
        return RegexHint{};
      if (next == '\n')
        multiLine = true;
      if (next == '`' || next == '\'') {
        // Buffer anchors: a line end would look like the end of the text.
        multiLine = true;
        endRun();
      } else if (isAlnum(next) || next == '<' || next == '>') {
        // Word classes, boundaries and back-references.
        endRun();
      } else if (depth == 0) {
        run += next;
      }
      continue;
    }
    case '[': {
      bool mayMatchNewline = false;
      const size_t end = readBracket(expression, i, mayMatchNewline);
      if (end == std::string_view::npos)
        return RegexHint{};
      if (mayMatchNewline)
        multiLine = true;
      endRun();
      i = end;
      continue;
    }
    case '(':
      endRun();
      ++depth;
      break;
    case ')':
      if (depth == 0)
        return RegexHint{};
      endRun();
      --depth;
      break;
    case '|':
      endRun();
      if (depth == 0)
        literalKnown = false;
      break;
    case '*':
    case '?':
      repeat(true);
      break;
    case '+':
      repeat(false);
      break;
    case '{':
      if (i + 1 < size && isDigit(expression[i + 1])) {
        repeat(true);
        const size_t close = expression.find('}', i);
        if (close == std::string_view::npos)
          return RegexHint{};
        i = close + 1;
        continue;
      }
      if (depth == 0)
        run += c; // matches itself
      break;
    case '.':
    case '^':
    case '$':
    case '}':
      endRun();
      break;
    default:
      if (depth == 0)
        run += c;
      break;
    }
    ++i;
  }
  if (depth != 0)
    return RegexHint{};
  endRun();
  if (literalKnown)
    hint.literal = std::move(best);
  hint.singleLine = !multiLine;
  return hint;
}

bool isPlainLiteral(std::string_view expression, std::string &literal) {
  literal.clear();
  const size_t size = expression.size();
  for (size_t i = 0; i < size; ++i) {
    char c = expression[i];
    switch (c) {
    case '\\':
      if (i + 1 >= size)
        return false;
      c = expression[++i];
      // Only punctuation stands for itself after a backslash; letters,
      // digits and a few signs are classes, anchors or back-references.
      if (isAlnum(c) || c == '<' || c == '>' || c == '`' || c == '\'' ||
          c == '\0' || c == '\n')
        return false;
      break;
    case '{':
      // A brace that opens no repetition count matches itself.
      if (i + 1 < size && isDigit(expression[i + 1]))
        return false;
      break;
    case '\0':
    case '\n':
    case '.':
    case '[':
    case ']':
    case '(':
    case ')':
    case '^':
    case '$':
    case '|':
    case '*':
    case '+':
    case '?':
    case '}':
      return false;
    default:
      break;
    }
    literal += c;
  }
  return !literal.empty();
}

} // namespace trovex
