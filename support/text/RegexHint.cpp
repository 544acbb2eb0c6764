// One left-to-right pass over the expression, reading it the way
// RegexMatcher hands it to the system's engine (extended syntax, a "{" that
// opens no repetition count made literal). Only forms whose meaning is
// known exactly are accepted; anything else ends the analysis with an empty
// hint, so that the caller runs the plain search. Literal bytes outside
// groups are gathered into runs; a chain of repetition operators takes the
// byte before it out of the run when the chain may repeat zero times, and
// ends the run in every case.
//
// What the engine does, as found by experiment (C locale, REG_NEWLINE, with
// and without REG_ICASE): "\s" and "\W" match a line feed although "." and
// "[^...]" do not; escaped letters other than the known operators match
// themselves without REG_ICASE but (when small) nothing at all with it;
// "\0" is the digit; a chain such as "a+?" may repeat zero times; REG_ICASE
// folds only A to Z, also in range ends ("[a-Z]" is a valid range there).
#include "support/text/RegexHint.h"

#include <array>
#include <optional>

namespace trovex {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// What a backslash followed by one byte stands for.
enum class Escape {
  Literal,          // the byte itself
  NewlineClass,     // \s or \W: a class that holds the line feed
  Class,            // \S or \w: a class without the line feed
  WordAnchor,       // \b \B \< \>: empty, looks at the bytes around it
  BufferAnchor,     // \` \': start or end of the whole text
  BackReference,    // \1 to \9
  Unknown,          // another letter, \0 or NUL: not analysed
};

Escape classifyEscape(char c) {
  switch (c) {
  case 's':
  case 'W':
    return Escape::NewlineClass;
  case 'S':
  case 'w':
    return Escape::Class;
  case 'b':
  case 'B':
  case '<':
  case '>':
    return Escape::WordAnchor;
  case '`':
  case '\'':
    return Escape::BufferAnchor;
  case '\0':
  case '0':
    return Escape::Unknown;
  default:
    if (isDigit(c))
      return Escape::BackReference;
    // Other letters match themselves, or nothing under REG_ICASE, and some
    // are operators in other syntaxes: left to the engine.
    if (isAsciiLetter(c))
      return Escape::Unknown;
    return Escape::Literal;
  }
}

// The class names the engine knows, and whether each holds the line feed.
std::optional<bool> classHoldsNewline(std::string_view name) {
  static constexpr std::string_view kWithout[] = {
      "alnum", "alpha", "blank", "digit", "graph",
      "lower", "print", "punct", "upper", "xdigit"};
  if (name == "space" || name == "cntrl")
    return true;
  for (std::string_view known : kWithout)
    if (name == known)
      return false;
  return std::nullopt;
}

constexpr size_t kNotUnderstood = std::string_view::npos;

// Reads the bracket expression that starts at expression[i] == '[' and
// returns the index just past it, or kNotUnderstood for a form that is not
// analysed (collating and equivalence forms, unknown classes, a class or a
// "-" where a range end is expected, NUL) or not terminated. holdsNewline
// is set when the expression can match a line feed: only a matching list
// can (under REG_NEWLINE a list that starts with "^" never matches one),
// through a line feed member, a range over it, or the classes space and
// cntrl. Range ends are compared as unsigned bytes; under REG_ICASE the
// engine folds the ends to small letters, which never moves a range across
// the line feed.
size_t readBracket(std::string_view expression, size_t i, bool &holdsNewline) {
  const size_t size = expression.size();
  ++i;
  bool negated = false;
  if (i < size && expression[i] == '^') {
    negated = true;
    ++i;
  }
  bool newline = false;
  bool first = true;
  while (i < size) {
    const char c = expression[i];
    if (c == '\0')
      return kNotUnderstood;
    if (c == ']' && !first) {
      holdsNewline = newline && !negated;
      return i + 1;
    }
    if (c == '[' && i + 1 < size &&
        (expression[i + 1] == '.' || expression[i + 1] == '=')) {
      return kNotUnderstood;
    }
    if (c == '[' && i + 1 < size && expression[i + 1] == ':') {
      const size_t end = expression.find(":]", i + 2);
      if (end == std::string_view::npos)
        return kNotUnderstood;
      const std::optional<bool> holds =
          classHoldsNewline(expression.substr(i + 2, end - (i + 2)));
      if (!holds)
        return kNotUnderstood;
      newline = newline || *holds;
      i = end + 2;
      // A class cannot start a range.
      if (i + 1 < size && expression[i] == '-' && expression[i + 1] != ']')
        return kNotUnderstood;
      first = false;
      continue;
    }
    // A "-" that starts an element is only plain as the first or the last
    // member.
    if (c == '-' && !first && !(i + 1 < size && expression[i + 1] == ']'))
      return kNotUnderstood;
    first = false;
    const auto low = static_cast<unsigned char>(c);
    if (i + 2 < size && expression[i + 1] == '-' && expression[i + 2] != ']') {
      const char end = expression[i + 2];
      if (end == '\0' ||
          (end == '[' && i + 3 < size &&
           (expression[i + 3] == '.' || expression[i + 3] == '=' ||
            expression[i + 3] == ':')))
        return kNotUnderstood;
      const auto high = static_cast<unsigned char>(end);
      if (low <= '\n' && '\n' <= high)
        newline = true;
      i += 3;
      continue;
    }
    if (c == '\n')
      newline = true;
    ++i;
  }
  return kNotUnderstood;
}

// Reads "{m}", "{m,}" or "{m,n}" at expression[i] == '{' (followed by a
// digit) and returns the index just past it, or kNotUnderstood for any
// other form (the engine rejects those). minimum receives m.
size_t readInterval(std::string_view expression, size_t i,
                    unsigned long &minimum) {
  const size_t size = expression.size();
  auto number = [&](unsigned long &value) {
    const size_t start = i;
    value = 0;
    while (i < size && isDigit(expression[i])) {
      if (value < 100000)
        value = value * 10 + unsigned(expression[i] - '0');
      ++i;
    }
    return i > start;
  };
  ++i;
  if (!number(minimum))
    return kNotUnderstood;
  if (i < size && expression[i] == ',') {
    ++i;
    unsigned long maximum = 0;
    if (number(maximum) && maximum < minimum)
      return kNotUnderstood;
  }
  if (i >= size || expression[i] != '}')
    return kNotUnderstood;
  return i + 1;
}

bool isRepetitionStart(std::string_view expression, size_t i) {
  const char c = expression[i];
  return c == '*' || c == '+' || c == '?' ||
         (c == '{' && i + 1 < expression.size() && isDigit(expression[i + 1]));
}

} // namespace

RegexHint analyzeRegex(std::string_view expression) {
  bool multiLine = false;
  bool literalKnown = true; // false once an alternation is met at depth 0
  std::string run;
  std::string best;
  auto endRun = [&] {
    if (run.size() > best.size())
      best = run;
    run.clear();
  };
  // What the last token was: whether a repetition may follow it, and
  // whether it is the last byte of the run.
  enum class Last { Nothing, Operand, RunByte } last = Last::Nothing;
  auto literalByte = [&](char c, unsigned depth) {
    if (c == '\n')
      multiLine = true;
    if (depth == 0) {
      run += c;
      last = Last::RunByte;
    } else {
      last = Last::Operand;
    }
  };

  const size_t size = expression.size();
  unsigned depth = 0;
  size_t i = 0;
  while (i < size) {
    const char c = expression[i];
    if (isRepetitionStart(expression, i)) {
      // The engine rejects a repetition of nothing, of an anchor or of a
      // group start; only repetitions of an operand are analysed.
      if (last == Last::Nothing)
        return RegexHint{};
      bool mayBeZero = false;
      while (i < size && isRepetitionStart(expression, i)) {
        if (expression[i] == '{') {
          unsigned long minimum = 0;
          i = readInterval(expression, i, minimum);
          if (i == kNotUnderstood)
            return RegexHint{};
          mayBeZero = mayBeZero || minimum == 0;
        } else {
          mayBeZero = mayBeZero || expression[i] != '+';
          ++i;
        }
      }
      if (mayBeZero && last == Last::RunByte)
        run.pop_back();
      endRun();
      last = Last::Operand;
      continue;
    }
    switch (c) {
    case '\0':
      return RegexHint{};
    case '\\': {
      if (i + 1 >= size)
        return RegexHint{};
      const char next = expression[i + 1];
      i += 2;
      switch (classifyEscape(next)) {
      case Escape::Literal:
        literalByte(next, depth);
        continue;
      case Escape::NewlineClass:
        multiLine = true;
        last = Last::Operand;
        break;
      case Escape::Class:
      case Escape::BackReference:
        last = Last::Operand;
        break;
      case Escape::BufferAnchor:
        // A line end would look like the end of the text.
        multiLine = true;
        last = Last::Nothing;
        break;
      case Escape::WordAnchor:
        last = Last::Nothing;
        break;
      case Escape::Unknown:
        return RegexHint{};
      }
      endRun();
      continue;
    }
    case '[': {
      bool holdsNewline = false;
      const size_t end = readBracket(expression, i, holdsNewline);
      if (end == kNotUnderstood)
        return RegexHint{};
      if (holdsNewline)
        multiLine = true;
      endRun();
      last = Last::Operand;
      i = end;
      continue;
    }
    case '(':
      endRun();
      ++depth;
      last = Last::Nothing;
      break;
    case ')':
      if (depth == 0)
        return RegexHint{};
      endRun();
      --depth;
      last = Last::Operand;
      break;
    case '|':
      endRun();
      if (depth == 0)
        literalKnown = false;
      last = Last::Nothing;
      break;
    case '^':
    case '$':
      endRun();
      last = Last::Nothing;
      break;
    case '.':
    case '}': // a brace that closes no count matches itself
      endRun();
      last = Last::Operand;
      break;
    default:
      // Ordinary bytes, a "{" that opens no count, a line feed.
      literalByte(c, depth);
      break;
    }
    ++i;
  }
  if (depth != 0)
    return RegexHint{};
  endRun();
  RegexHint hint;
  if (literalKnown)
    hint.literal = std::move(best);
  hint.singleLine = !multiLine;
  return hint;
}

bool isPlainLiteral(std::string_view expression, std::string &literal) {
  // The bytes that end a run of ordinary ones: the backslash, the brace
  // (ordinary unless a count follows), and those that make the expression
  // more than a literal.
  static constexpr auto kStop = [] {
    std::array<bool, 256> stop{};
    for (const char c : std::string_view("\\{.[]()^$|*+?}\n"))
      stop[static_cast<unsigned char>(c)] = true;
    stop[0] = true;
    return stop;
  }();
  literal.clear();
  const size_t size = expression.size();
  size_t run = 0; // start of the run of ordinary bytes not yet appended
  for (size_t i = 0; i < size; ++i) {
    const char c = expression[i];
    if (!kStop[static_cast<unsigned char>(c)])
      continue;
    if (c == '{') {
      // A brace that opens no repetition count matches itself.
      if (i + 1 < size && isDigit(expression[i + 1]))
        return false;
      continue;
    }
    if (c != '\\' || i + 1 >= size)
      return false;
    // Only bytes that stand for themselves after a backslash, with and
    // without REG_ICASE; a line feed is left to the engine.
    const char escaped = expression[i + 1];
    if (classifyEscape(escaped) != Escape::Literal || escaped == '\n')
      return false;
    literal.append(expression.data() + run, i - run);
    ++i;
    run = i;
  }
  literal.append(expression.data() + run, size - run);
  return !literal.empty();
}

} // namespace trovex
