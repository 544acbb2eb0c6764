// The generator builds an expression by recursive descent over a small
// grammar (alternation, concatenation, repeated atoms) whose atoms are drawn
// from tables of the forms the engine treats specially, then a text from the
// expression's words and pieces. The comparison runs each strategy after
// the plain search on the same text, so group slices of both point into the
// case's own text and compare by address.
#include "SearchDifferential.h"

#include "match/ExpressionCache.h"
#include "match/ExpressionSearch.h"
#include "match/SimpleExpression.h"
#include "match/TextSearch.h"
#include "support/text/RegexHint.h"
#include "support/text/RegexMatcher.h"

#include <array>

namespace trovex::testing {

unsigned ByteChoices::pick(unsigned bound) {
  unsigned value = 0;
  // Bounds above 256 take a second byte.
  for (unsigned reach = 1; reach < bound && reach < (1u << 16); reach <<= 8) {
    const unsigned byte =
        next_ < bytes_.size() ? static_cast<unsigned char>(bytes_[next_]) : 0;
    ++next_;
    value = (value << 8) | byte;
  }
  return value % bound;
}

namespace {

template <size_t N>
std::string_view pickFrom(ChoiceSource &choices,
                          const std::array<std::string_view, N> &table) {
  return table[choices.pick(unsigned(N))];
}

using namespace std::string_view_literals;

// Words of literal text: plain, mixed case, with bytes of 128 and above.
constexpr std::array kWords = {
    "foo"sv, "bar"sv,     "Ab"sv,  "x"sv,   "q"sv,        "eax"sv,
    "mov"sv, "END"sv,     "a"sv,   "B"sv,   "caf\xc3\xa9"sv, "\xff"sv,
    "n"sv,   "s"sv,       "W"sv,   "_1"sv,  "Foo"sv,      "zz"sv,
};

// Escapes with a special meaning, unknown letters, and escaped bytes that
// stand for themselves (punctuation, blanks, a line feed, a high byte).
constexpr std::array kEscapes = {
    "\\s"sv,  "\\S"sv,  "\\w"sv,  "\\W"sv,  "\\b"sv,  "\\B"sv,  "\\<"sv,
    "\\>"sv,  "\\`"sv,  "\\'"sv,  "\\n"sv,  "\\t"sv,  "\\a"sv,  "\\A"sv,
    "\\N"sv,  "\\x"sv,  "\\0"sv,  "\\d"sv,  "\\."sv,  "\\{"sv,  "\\}"sv,
    "\\("sv,  "\\)"sv,  "\\|"sv,  "\\*"sv,  "\\+"sv,  "\\?"sv,  "\\["sv,
    "\\]"sv,  "\\^"sv,  "\\$"sv,  "\\\\"sv, "\\-"sv,  "\\ "sv,  "\\\t"sv,
    "\\\n"sv, "\\\xe9"sv, "\\_"sv, "\\/"sv,
};

// Members of bracket expressions: bytes, ranges (some across the line feed,
// some with case-folded ends), classes, collating and equivalence forms.
constexpr std::array kBracketMembers = {
    "a"sv,          "Z"sv,          "\n"sv,          " "sv,
    "\t"sv,         "_"sv,          "\\"sv,          "^"sv,
    "["sv,          "."sv,          "\xe9"sv,        "a-z"sv,
    "A-Z"sv,        "0-9"sv,        "\t-\r"sv,       "\x01-\x7f"sv,
    " -~"sv,        "!--"sv,        "A-z"sv,         "a-Z"sv,
    "\x80-\xff"sv,  "\x01-\t"sv,    "\v-\x1f"sv,     "[:space:]"sv,
    "[:alpha:]"sv,  "[:cntrl:]"sv,  "[:blank:]"sv,   "[:punct:]"sv,
    "[:upper:]"sv,  "[:lower:]"sv,  "[:alnum:]"sv,   "[:print:]"sv,
    "[:graph:]"sv,  "[:xdigit:]"sv, "[:digit:]"sv,
    "[.a.]"sv,      "[=a=]"sv,      "[.\n.]"sv,      "[=\n=]"sv,
    "[.-.]-z"sv,
};

// What the simple form rejects inside an expression: an alternation and
// anchors, alone or as a block in a group.
constexpr std::array kMisplaced = {"|"sv, "^"sv, "(^)"sv, "($)"sv};

// Members the engine rejects.
constexpr std::array kBadBracketMembers = {
    "[:foo:]"sv, "a-c-e"sv, "[:alpha:]-z"sv, "z-a"sv, "[.ab.]"sv,
};

// Repetitions, with odd forms: stacked operators, a zero count and braces
// that open no count (they match themselves).
constexpr std::array kRepetitions = {
    "*"sv,     "+"sv,     "?"sv,    "{2}"sv,  "{1,}"sv,  "{0,2}"sv,
    "{1,3}"sv, "{0}"sv,   "+?"sv,   "*?"sv,   "?+"sv,    "{1}?"sv,
    "+{0,1}"sv, "{,2}"sv, "{01}"sv, "{,}"sv,
};

// Single operators, for groups.
constexpr std::array kGroupRepetitions = {
    "*"sv, "+"sv, "?"sv, "{2}"sv, "{0,2}"sv, "{1,}"sv,
};

// Counts the engine rejects.
constexpr std::array kBadRepetitions = {
    "{1a}"sv, "{2,1}"sv, "{1"sv, "{1,2,3}"sv, "{99999}"sv,
};

// Lone bytes and forms for the text: blanks, line feeds, punctuation,
// bytes of 128 and above, a NUL.
constexpr std::array kTextPieces = {
    " "sv,  " "sv,  "\t"sv, "\n"sv, "\n"sv, "\n\n"sv, "-"sv,
    "."sv,  "{"sv,  "}"sv,  "("sv,  "|"sv,  "\\"sv,   "_"sv,
    "1"sv,  "2"sv,  "\xe9"sv, "\xc9"sv, "\x80"sv, "\0"sv, "\r"sv,
    "\v"sv, "["sv,  "]"sv,  "*"sv,  ","sv,
};

// Byte sets of the simple form (and a few just outside it: a line feed
// in the set, letter ranges under folding, forms not read), each with the
// bytes its samples are drawn from.
struct SimpleSet {
  std::string_view expression;
  std::string_view alphabet;
};
constexpr SimpleSet kSimpleSets[] = {
    {"[0-9]", "0123456789"},     {"[a-z]", "abcxyzQ"},
    {"[a-z0-9]", "ax09Z"},       {"%[a-z0-9]", "%"},
    {"[^,]", "ab ,%"},           {"[^ ]", "a b"},
    {".", "a.\n "},             {"[[:digit:]]", "0129a"},
    {"[[:alpha:]_]", "aZ_1"},    {"[A-F]", "AFaf0"},
    {"[]a]", "]a["},             {"[^]a]", "]ab"},
    {"[a-]", "a-b"},             {"[-a]", "-ab"},
    {"[0-9a-fx]", "0fx"},        {"[[:upper:]]", "AaZ"},
    {"[[:lower:]]", "aAz"},      {"[[:space:]]", " \t\n"},
    {"[^\n]", "a\n"},          {"[\x80-\xff]", "\x80\xff" "a"},
    {"[!-/]", "!/%a"},           {"[]-a]", "]^a`A"},
    {"[A-z]", "A_z"},            {"[a-Z]", "a"},
    {"[Z-a]", "Z_a"},            {"[[:xdigit:]]", "09afAFg"},
    {"[[:punct:]]", "!%a"},      {"[[:alnum:]]", "a0_"},
    {"[.]", ".a"},               {"[\\]", "\\a"},
    {"[[:blank:]]", " \ta"},     {"[[:cntrl:]]", "\x01\t\n"},
    {"[[.a.]]", "a"},            {"[[=a=]]", "a"},
    {"[a-c-e]", "ab-"},          {"[[:foo:]]", "f"},
    {"[^[:digit:]]", "0a"},      {"[[:print:]x]", " ~\x01"},
    {"[[:graph:]]", " a"},       {"[\x01-\x7f]", "a\n"},
    {"[^a-z]", "aZ%"},           {"[%$]", "%$"},
};

// Repetitions of the simple form, and near misses.
constexpr std::array kSimpleRepetitions = {
    ""sv, ""sv, "+"sv, "+"sv, "*"sv, "?"sv, "{2}"sv, "+?"sv, "{1,}"sv, "**"sv,
};

// Literal bytes, some escaped.
constexpr std::array kSimpleLiterals = {
    "%"sv, "\\$"sv, "\\."sv, ","sv, "x"sv, "0"sv, "-"sv, "_"sv, " "sv,
    "a"sv, "A"sv, "{"sv, "}"sv, "]"sv, "\\("sv, "\\["sv, "\\{"sv,
    ":"sv, "\\n"sv, "\\<"sv, "\xe9"sv,
};

// A piece of expression with a text it is likely to match (the "sample"):
// texts are built from samples so that many cases match.
struct Piece {
  std::string expression;
  std::string sample;
  bool anchor = false;     // matches the empty text only
  bool group = false;      // a parenthesised group or a back-reference
  bool mayBeEmpty = false; // may match the empty text
};

// A text that each kind of atom may match, by its first byte.
std::string sampleOf(std::string_view form, ChoiceSource &choices) {
  static constexpr std::string_view kSpaces = " \n\t";
  static constexpr std::string_view kNonWord = "-\n .";
  if (form == "\\s")
    return std::string(1, kSpaces[choices.pick(3)]);
  if (form == "\\W")
    return std::string(1, kNonWord[choices.pick(4)]);
  if (form == "\\S" || form == "\\w")
    return "a";
  if (form.size() == 2 && form[0] == '\\') {
    const char c = form[1];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '0')
      return std::string(1, c);
    if (c == 'b' || c == 'B' || c == '<' || c == '>' || c == '`' ||
        c == '\'')
      return "";
    return std::string(1, c);
  }
  return std::string(form);
}

class Generator {
public:
  explicit Generator(ChoiceSource &choices) : choices_(choices) {}

  SearchCase generate() {
    SearchCase search;
    search.flags = NewlineSensitive;
    if (choices_.oneIn(2))
      search.flags |= CaseInsensitive;
    if (choices_.oneIn(3)) {
      search.expression = simpleShape();
    } else if (choices_.oneIn(2)) {
      Piece whole = alternation(0);
      search.expression = whole.expression;
      samples_.push_back(whole.sample);
    } else {
      // Shaped like a check pattern: escaped literal text around groups.
      std::string sample;
      const unsigned pieces = 1 + choices_.pick(4);
      for (unsigned i = 0; i < pieces; ++i) {
        if (choices_.oneIn(2)) {
          // Often one atom alone, as in "foo{{\\s}}bar".
          const unsigned number = ++opened_;
          Piece group = choices_.oneIn(2) ? branch(1, 1) : alternation(1);
          closed_.push_back(number);
          search.expression += "(" + group.expression + ")";
          sample += group.sample;
        } else {
          const std::string chosen = word();
          search.expression += escapeRegex(chosen);
          sample += chosen;
        }
      }
      samples_.push_back(sample);
    }
    search.text = text(search.expression);
    return search;
  }

private:
  std::string word() {
    std::string chosen(pickFrom(choices_, kWords));
    samples_.push_back(chosen);
    return chosen;
  }

  // An expression shaped like the simple form that SimpleExpression
  // matches, or just outside it: literal words and bytes, byte sets with
  // one repetition, groups around them, anchors at the ends; rarely a
  // nested or repeated group, an alternation or an anchor inside.
  std::string simpleShape() {
    std::string expression;
    std::string sample;
    // An anchor first or last, alone or as a block of its own in a group.
    if (choices_.oneIn(4))
      expression += choices_.oneIn(3) ? "(^)"sv : "^"sv;
    const unsigned pieces = 1 + choices_.pick(6);
    unsigned open = 0;
    for (unsigned i = 0; i < pieces; ++i) {
      if (open == 0 && choices_.oneIn(3)) {
        expression += '(';
        ++open;
        if (choices_.oneIn(16)) {
          expression += '(';
          ++open;
        }
      }
      std::string piece;
      std::string pieceSample;
      switch (choices_.pick(4)) {
      case 0: {
        const std::string chosen = word();
        piece = escapeRegex(chosen);
        pieceSample = chosen;
        break;
      }
      case 1: {
        piece = std::string(pickFrom(choices_, kSimpleLiterals));
        pieceSample = piece.size() == 2 && piece[0] == '\\' ? piece.substr(1)
                                                           : piece;
        break;
      }
      default: {
        const SimpleSet &set =
            kSimpleSets[choices_.pick(unsigned(std::size(kSimpleSets)))];
        const std::string_view repetition = pickFrom(choices_, kSimpleRepetitions);
        piece = std::string(set.expression) + std::string(repetition);
        const unsigned copies =
            repetition.empty() ? 1 : choices_.pick(4);
        for (unsigned k = 0; k < copies; ++k)
          pieceSample += set.alphabet[choices_.pick(unsigned(set.alphabet.size()))];
        break;
      }
      }
      expression += piece;
      sample += pieceSample;
      samples_.push_back(pieceSample);
      if (choices_.oneIn(64))
        expression += pickFrom(choices_, kMisplaced);
      if (open > 0 && choices_.oneIn(2)) {
        while (open > 0) {
          expression += ')';
          --open;
        }
        if (choices_.oneIn(16))
          expression += pickFrom(choices_, kGroupRepetitions);
      }
    }
    while (open > 0) {
      expression += ')';
      --open;
    }
    if (choices_.oneIn(4))
      expression += choices_.oneIn(3) ? "($)"sv : "$"sv;
    samples_.push_back(sample);
    return expression;
  }

  Piece alternation(unsigned depth) {
    // A group closed in one alternative cannot be referred to from
    // another (the engine rejects it), only after the alternation.
    const size_t mark = closed_.size();
    std::vector<unsigned> earlier;
    Piece out = branch(depth);
    const unsigned more = choices_.oneIn(4) ? 1 + choices_.pick(2) : 0;
    for (unsigned i = 0; i < more; ++i) {
      earlier.insert(earlier.end(), closed_.begin() + long(mark),
                     closed_.end());
      closed_.resize(mark);
      Piece other = branch(depth);
      out.expression += "|" + other.expression;
      if (choices_.oneIn(2))
        out.sample = other.sample;
      out.mayBeEmpty = out.mayBeEmpty || other.mayBeEmpty;
    }
    closed_.insert(closed_.end(), earlier.begin(), earlier.end());
    return out;
  }

  // A concatenation of up to maxPieces repeated atoms.
  Piece branch(unsigned depth, unsigned maxPieces = 5) {
    Piece out;
    out.mayBeEmpty = true;
    const unsigned pieces = 1 + choices_.pick(maxPieces);
    for (unsigned i = 0; i < pieces; ++i) {
      Piece piece = atom(depth);
      out.expression += piece.expression;
      // The engine rejects a repetition of an anchor: rarely tried. A
      // group takes one operator only: stacked ones over a group that may
      // match the empty text make the engine's running time explode.
      bool mayBeEmpty = piece.mayBeEmpty;
      if (choices_.oneIn(piece.anchor ? 32 : 4) &&
          !(piece.group && piece.mayBeEmpty && !choices_.oneIn(4))) {
        const std::string_view repetition =
            piece.group && piece.mayBeEmpty ? "?"sv
            : piece.group                   ? pickFrom(choices_, kGroupRepetitions)
            : choices_.oneIn(64) ? pickFrom(choices_, kBadRepetitions)
                                 : pickFrom(choices_, kRepetitions);
        out.expression += repetition;
        if (repetition.find_first_of("*?") != std::string_view::npos ||
            repetition.find("{0") != std::string_view::npos)
          mayBeEmpty = true;
        // Zero, one or two copies, whatever the count says.
        const unsigned copies = choices_.pick(3);
        for (unsigned k = 0; k < copies; ++k)
          out.sample += piece.sample;
        if (repetition.starts_with("{") &&
            (repetition.size() < 2 || repetition[1] < '0' ||
             repetition[1] > '9'))
          out.sample += repetition;
      } else {
        out.sample += piece.sample;
      }
      out.mayBeEmpty = out.mayBeEmpty && mayBeEmpty;
    }
    return out;
  }

  Piece bracket() {
    Piece out{"[", ""};
    const bool negated = choices_.oneIn(3);
    if (negated)
      out.expression += '^';
    if (choices_.oneIn(8))
      out.expression += ']';
    if (choices_.oneIn(8))
      out.expression += '-';
    const unsigned members = 1 + choices_.pick(3);
    for (unsigned i = 0; i < members; ++i) {
      const std::string_view member =
          choices_.oneIn(32) ? pickFrom(choices_, kBadBracketMembers)
                             : pickFrom(choices_, kBracketMembers);
      out.expression += member;
      if (out.sample.empty()) {
        if (member.starts_with("[:space:") || member.starts_with("[:cntrl:"))
          out.sample = "\n";
        else if (member.starts_with("[:"))
          out.sample = "a";
        else if (member.starts_with("[.") || member.starts_with("[="))
          out.sample = std::string(1, member[2]);
        else
          out.sample = std::string(1, member[0]);
      }
    }
    if (choices_.oneIn(8))
      out.expression += '-';
    out.expression += ']';
    if (negated)
      out.sample = choices_.oneIn(2) ? "\n" : "#";
    return out;
  }

  Piece atom(unsigned depth) {
    switch (choices_.pick(16)) {
    case 0:
    case 1:
    case 2: {
      const std::string chosen = word();
      return {chosen, chosen};
    }
    case 3:
    case 4: {
      const std::string_view form = pickFrom(choices_, kEscapes);
      std::string sample = sampleOf(form, choices_);
      const bool anchor = sample.empty();
      return {std::string(form), std::move(sample), anchor, false, anchor};
    }
    case 5:
    case 6:
      return bracket();
    case 7:
      return {".", choices_.oneIn(2) ? "." : "\n"};
    case 8:
      return choices_.oneIn(2) ? Piece{"^", "\n", true, false, true}
                               : Piece{"$", "\n", true, false, true};
    case 9:
    case 10:
      if (depth < 3) {
        const unsigned number = ++opened_;
        Piece group = alternation(depth + 1);
        closed_.push_back(number);
        return {"(" + group.expression + ")", group.sample, false, true,
                group.mayBeEmpty};
      }
      [[fallthrough]];
    case 11:
      // Mostly to a group that is closed (it may be unset); the engine
      // rejects the others.
      if (choices_.oneIn(16))
        return {"\\" + std::to_string(1 + choices_.pick(3)), "", false, true,
                true};
      if (!closed_.empty()) {
        const unsigned group = closed_[choices_.pick(unsigned(closed_.size()))];
        if (group <= 9)
          return {"\\" + std::to_string(group), "", false, true, true};
      }
      return {"W", "W"};
    case 12:
      return {"\n", "\n"};
    case 13: {
      // Braces that open no count match themselves.
      if (choices_.oneIn(2))
        return {"}", "}"};
      const std::string chosen = word();
      return {"{" + chosen, "{" + chosen};
    }
    case 14:
      return choices_.oneIn(4) ? Piece{std::string(1, '\0'), std::string(1, '\0')}
                               : Piece{"\xe9", "\xe9"};
    default: {
      const std::string chosen(1, "abnsw W_"[choices_.pick(8)]);
      return {chosen, chosen};
    }
    }
  }

  // A piece of the expression with its backslashes dropped: text that the
  // literal parts of the expression may match.
  std::string expressionPiece(std::string_view expression) {
    if (expression.empty())
      return "";
    const size_t start = choices_.pick(unsigned(expression.size()));
    const size_t length = 1 + choices_.pick(8);
    std::string out;
    for (char c : expression.substr(start, length))
      if (c != '\\')
        out += c;
    return out;
  }

  std::string flipCase(std::string text) {
    for (char &c : text) {
      if (!choices_.oneIn(3))
        continue;
      if (c >= 'a' && c <= 'z')
        c = char(c - 'a' + 'A');
      else if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
    }
    return text;
  }

  std::string text(std::string_view expression) {
    std::string out;
    const unsigned pieces = choices_.pick(30);
    for (unsigned i = 0; i < pieces; ++i) {
      switch (choices_.pick(8)) {
      case 0:
      case 1:
      case 2: {
        // Samples of the whole expression and of its words, some in
        // another case, some with a byte changed.
        std::string chosen = samples_[choices_.pick(unsigned(samples_.size()))];
        if (choices_.oneIn(2))
          chosen = flipCase(chosen);
        if (!chosen.empty() && choices_.oneIn(4))
          chosen[choices_.pick(unsigned(chosen.size()))] =
              pickFrom(choices_, kTextPieces)[0];
        out += chosen;
        break;
      }
      case 3:
        out += pickFrom(choices_, kWords);
        break;
      case 4:
        out += expressionPiece(expression);
        break;
      default:
        out += pickFrom(choices_, kTextPieces);
        break;
      }
    }
    return out;
  }

  ChoiceSource &choices_;
  unsigned opened_ = 0;          // groups opened so far
  std::vector<unsigned> closed_; // numbers of the groups closed so far
  // Texts the expression or its words may match; never empty once a case
  // is generated.
  std::vector<std::string> samples_;
};

// The plain search: one fresh compilation, one engine run over the whole
// text, no hint, no prefilter.
bool plainSearch(const SearchCase &search,
                 std::vector<std::string_view> &groups) {
  RegexMatcher matcher(search.expression, search.flags);
  return matcher.match(search.text, &groups);
}

// What pattern matching runs.
bool matcherPath(const SearchCase &search, bool &found,
                 std::vector<std::string_view> &groups) {
  // One cache for every case, as in a run: a reused compiled form must
  // find what a fresh one finds.
  static ExpressionCache cache;
  const RegexOutcome outcome = findExpressionMatch(
      search.expression, search.flags, search.text, groups, cache);
  // The cases are small: a failure here is a fault, and shows as a
  // disagreement with the plain search.
  found = outcome.isMatch();
  return true;
}

// The substring search of an expression that stands for one text.
bool plainLiteral(const SearchCase &search, bool &found,
                  std::vector<std::string_view> &groups) {
  std::string literal;
  if (!isPlainLiteral(search.expression, literal))
    return false;
  const size_t at = findFixedString(search.text, literal,
                                    (search.flags & CaseInsensitive) != 0);
  found = at != std::string_view::npos;
  if (found)
    groups.assign(1, std::string_view(search.text).substr(at, literal.size()));
  return true;
}

// The line-by-line search with the expression's hint, whatever the
// expression (pattern matching takes it only for expressions that are not
// plain literals).
bool lineHint(const SearchCase &search, bool &found,
              std::vector<std::string_view> &groups) {
  CompiledExpression compiled(search.expression, search.flags);
  found = searchExpression(compiled, search.text, &groups).isMatch();
  return true;
}

// The engine-free search of expressions of the simple form.
bool simpleForm(const SearchCase &search, bool &found,
                std::vector<std::string_view> &groups) {
  SimpleExpression simple;
  if (!simple.parse(search.expression, search.flags))
    return false;
  found = simple.search(search.text, groups);
  return true;
}

constexpr SearchStrategy kStrategies[] = {
    {"matcher path", &matcherPath},
    {"plain literal", &plainLiteral},
    {"line hint", &lineHint},
    {"simple form", &simpleForm},
};

void appendEscaped(std::string &out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (byte < 0x20 || byte >= 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
}

std::string describeSlice(std::string_view text, std::string_view slice) {
  if (slice.data() == nullptr)
    return "null";
  std::string out = std::to_string(slice.data() - text.data()) + "+" +
                    std::to_string(slice.size()) + " \"";
  appendEscaped(out, slice);
  return out + "\"";
}

std::string describeResult(std::string_view text, bool found,
                           const std::vector<std::string_view> &groups) {
  if (!found)
    return "no match";
  std::string out;
  for (size_t i = 0; i < groups.size(); ++i)
    out += (i ? ", " : "") + describeSlice(text, groups[i]);
  return out;
}

bool sameSlice(std::string_view a, std::string_view b) {
  if ((a.data() == nullptr) != (b.data() == nullptr))
    return false;
  return a.data() == nullptr || (a.data() == b.data() && a.size() == b.size());
}

bool containsFolded(std::string_view text, std::string_view literal,
                    bool ignoreCase) {
  return findFixedString(text, literal, ignoreCase) != std::string_view::npos;
}

} // namespace

SearchCase generateSearchCase(ChoiceSource &choices) {
  return Generator(choices).generate();
}

std::span<const SearchStrategy> searchStrategies() { return kStrategies; }

std::string describeCase(const SearchCase &search) {
  std::string out = "expression \"";
  appendEscaped(out, search.expression);
  out += "\" flags ";
  out += (search.flags & CaseInsensitive) ? "NewlineSensitive|CaseInsensitive"
                                          : "NewlineSensitive";
  out += " text \"";
  appendEscaped(out, search.text);
  return out + "\"";
}

std::string compareSearches(const SearchCase &search) {
  std::vector<std::string_view> expected;
  const bool want = plainSearch(search, expected);
  const std::string_view text = search.text;

  for (const SearchStrategy &strategy : searchStrategies()) {
    bool found = false;
    std::vector<std::string_view> groups;
    if (!strategy.run(search, found, groups))
      continue;
    bool same = found == want;
    if (same && want) {
      same = groups.size() == expected.size();
      for (size_t i = 0; same && i < groups.size(); ++i)
        same = sameSlice(groups[i], expected[i]);
    }
    if (!same)
      return std::string(strategy.name) + " gives " +
             describeResult(text, found, groups) + ", the plain search " +
             describeResult(text, want, expected) + "; " +
             describeCase(search);
  }
  // Texts beyond the engine's offsets are searched in windows of whole
  // lines; the simple form must find there what the windowed engine finds
  // (where it finds anything: a line longer than a window is refused).
  SimpleExpression simple;
  if (simple.parse(search.expression, search.flags)) {
    std::vector<std::string_view> simpleGroups;
    const bool simpleFound = simple.search(text, simpleGroups);
    for (uint64_t limit : {2, 3, 5, 8, 13}) {
      RegexMatcher windowed(search.expression, search.flags);
      windowed.setOffsetLimit(limit);
      std::vector<std::string_view> groups;
      const RegexOutcome outcome = windowed.search(text, &groups);
      if (outcome.isFailure())
        continue;
      bool same = outcome.isMatch() == simpleFound;
      if (same && simpleFound) {
        same = groups.size() == simpleGroups.size();
        for (size_t i = 0; same && i < groups.size(); ++i)
          same = sameSlice(groups[i], simpleGroups[i]);
      }
      if (!same)
        return "simple form gives " +
               describeResult(text, simpleFound, simpleGroups) +
               ", the engine in windows of " + std::to_string(limit) +
               " bytes " + describeResult(text, outcome.isMatch(), groups) +
               "; " + describeCase(search);
    }
  }
  if (want) {
    const RegexHint hint = analyzeRegex(search.expression);
    const std::string_view whole = expected[0];
    if (!containsFolded(whole, hint.literal,
                        (search.flags & CaseInsensitive) != 0))
      return "the hint's literal \"" + hint.literal +
             "\" is not in the match " + describeSlice(text, whole) + "; " +
             describeCase(search);
    if (hint.singleLine && whole.find('\n') != std::string_view::npos)
      return "the hint says single-line but the match " +
             describeSlice(text, whole) + " holds a line feed; " +
             describeCase(search);
  }
  return "";
}

} // namespace trovex::testing
