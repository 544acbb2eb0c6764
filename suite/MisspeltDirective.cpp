// Misspelt directives: the shape of the word, and the nearest valid
// directive.
//
// Choosing the suggestion. Each candidate is a directive of one of the
// scanner's check prefixes: the plain form, -NEXT, -SAME, -NOT, -DAG,
// -LABEL, -EMPTY and, when the word holds a number, -COUNT-<that number>,
// each without and with "{LITERAL}". Word and candidate are compared with
// ASCII case folded (so "CHECK-next:" meets "CHECK-NEXT:" at distance 0) by
// the optimal-string-alignment distance, in which a swap of two neighbours
// costs 1 like any other edit ("CHECK-DGA:" is one edit from "CHECK-DAG:").
// A candidate is close enough when its distance is at most half the number
// of letters of its directive word and modifier ("NEXT" 2, "NOT" 1, "LABEL"
// 2, "NEXT" with "LITERAL" 2), but at least 1 and at most 2: short words
// would otherwise match anything ("FOO" is two edits from "NOT", and is not
// a misspelling of it). The smallest distance wins; among equal distances
// the first candidate in the order above, prefixes in the scanner's order.
// A candidate is offered only when the checker reads it as a directive of
// its prefix, so the suggestion is never itself skipped.
#include "suite/MisspeltDirective.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace trovex::suite {

namespace {

bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How far a modifier list may run: "{LITERAL}" and its misspellings are
// short, and a brace far away on the line is something else.
constexpr size_t kMaxModifierLength = 40;

// The length of what follows a prefix up to and including the ":" when it
// has the shape of a directive suffix that is not bare: "-" and name
// characters, then an optional "{...}" list, then optional blanks, then
// ":" — with at least one of the hyphen, the list and the blanks present.
std::optional<size_t> suffixShapeLength(std::string_view rest) {
  size_t i = 0;
  bool shaped = false;
  if (i < rest.size() && rest[i] == '-') {
    shaped = true;
    ++i;
    while (i < rest.size() && isNameChar(rest[i]))
      ++i;
  }
  if (i < rest.size() && rest[i] == '{') {
    size_t close = rest.find('}', i);
    if (close == std::string_view::npos || close - i > kMaxModifierLength ||
        rest.substr(i, close - i).find('\n') != std::string_view::npos)
      return std::nullopt;
    shaped = true;
    i = close + 1;
  }
  while (i < rest.size() && (rest[i] == ' ' || rest[i] == '\t')) {
    shaped = true;
    ++i;
  }
  if (!shaped || i >= rest.size() || rest[i] != ':')
    return std::nullopt;
  return i + 1;
}

std::string foldCase(std::string_view text) {
  std::string folded(text);
  for (char &c : folded)
    if (c >= 'a' && c <= 'z')
      c = char(c - 'a' + 'A');
  return folded;
}

// The first run of digits in text read as a count the checker accepts.
std::optional<std::string> countIn(std::string_view text) {
  auto first = std::find_if(text.begin(), text.end(), isDigit);
  if (first == text.end())
    return std::nullopt;
  auto last = std::find_if_not(first, text.end(), isDigit);
  std::string digits(first, last);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
  if (digits.empty() || digits.size() > 10)
    return std::nullopt;
  if (std::stoull(digits) > uint64_t(std::numeric_limits<int32_t>::max()))
    return std::nullopt;
  return digits;
}

struct Candidate {
  std::string text;
  size_t letters; // of its directive word and modifier
};

std::vector<Candidate> candidatesFor(std::string_view suffixPart,
                                     const DirectiveScanner &scanner) {
  static constexpr std::string_view kWords[] = {"",    "NEXT",  "SAME", "NOT",
                                                "DAG", "LABEL", "EMPTY"};
  std::vector<std::string> words(std::begin(kWords), std::end(kWords));
  if (std::optional<std::string> count = countIn(suffixPart))
    words.push_back("COUNT-" + *count);
  std::vector<Candidate> candidates;
  for (const std::string &prefix : scanner.checkPrefixes()) {
    for (const std::string &word : words) {
      size_t wordLetters = word.starts_with("COUNT-") ? 5 : word.size();
      std::string base = word.empty() ? prefix : prefix + "-" + word;
      candidates.push_back({base + ":", wordLetters});
      candidates.push_back({base + "{LITERAL}:", wordLetters + 7});
    }
  }
  return candidates;
}

std::optional<std::string> suggestionFor(const Misspelling &misspelling,
                                         const DirectiveScanner &scanner) {
  const std::string folded = foldCase(misspelling.word);
  std::optional<std::string> best;
  size_t bestDistance = std::numeric_limits<size_t>::max();
  const std::string_view suffixPart =
      std::string_view(misspelling.word).substr(misspelling.prefix.size());
  for (const Candidate &candidate : candidatesFor(suffixPart, scanner)) {
    if (candidate.text == misspelling.word)
      continue;
    size_t limit = std::clamp<size_t>(candidate.letters / 2, 1, 2);
    size_t distance = swapEditDistance(folded, foldCase(candidate.text));
    if (distance > limit || distance >= bestDistance)
      continue;
    // Followed by a pattern, the whole candidate must be the directive.
    const std::string line = candidate.text + " x";
    std::optional<ScannedDirective> read = scanner.directiveAtStart(line);
    if (!read || read->pattern != " x" ||
        read->type.kind == DirectiveKind::Comment)
      continue;
    best = candidate.text;
    bestDistance = distance;
  }
  return best;
}

} // namespace

size_t swapEditDistance(std::string_view a, std::string_view b) {
  // Three rows of the full table: the swap looks two rows back.
  std::vector<size_t> before(b.size() + 1), previous(b.size() + 1),
      current(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    previous[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    current[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      current[j] = std::min({previous[j] + 1, current[j - 1] + 1,
                             previous[j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        current[j] = std::min(current[j], before[j - 2] + 1);
    }
    std::swap(before, previous);
    std::swap(previous, current);
  }
  return previous[b.size()];
}

std::optional<Misspelling> findMisspelling(std::string_view occurrence,
                                           const DirectiveScanner &scanner) {
  // The checker takes the longest prefix that matches here; a shorter one
  // may still start a word that looks like its directive.
  std::vector<const std::string *> prefixes;
  for (const std::string &prefix : scanner.checkPrefixes())
    if (occurrence.starts_with(prefix))
      prefixes.push_back(&prefix);
  std::stable_sort(prefixes.begin(), prefixes.end(),
                   [](const std::string *a, const std::string *b) {
                     return a->size() > b->size();
                   });
  for (const std::string *prefix : prefixes) {
    std::optional<size_t> length =
        suffixShapeLength(occurrence.substr(prefix->size()));
    if (!length)
      continue;
    Misspelling misspelling;
    misspelling.prefix = *prefix;
    misspelling.word = std::string(occurrence.substr(0, prefix->size() + *length));
    // Read by a checker with this prefix alone (and the same comment
    // prefixes), the word may be a directive: then only a longer prefix
    // matching at the same place hides it.
    PrefixSet alone{{*prefix}, scanner.commentPrefixes()};
    if (std::optional<DirectiveScanner> single =
            DirectiveScanner::make(alone, nullptr)) {
      std::optional<ScannedDirective> read =
          single->directiveAtStart(misspelling.word);
      if (read && read->type.kind != DirectiveKind::Comment) {
        for (const std::string *longer : prefixes)
          if (longer->size() > prefix->size()) {
            misspelling.shadowedBy = *longer;
            break;
          }
      }
    }
    misspelling.suggestion = suggestionFor(misspelling, scanner);
    return misspelling;
  }
  return std::nullopt;
}

} // namespace trovex::suite
