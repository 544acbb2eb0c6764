// Parsing into steps, then a search in two passes.
//
// Why the greedy reading is the engine's match: take a match of the
// longest length at some start, and the first step k that takes fewer bytes
// in it than greedily possible. The byte after what step k took is in the
// set of step k; in the match it is either taken by a later step j, all
// steps between taking nothing (so they may be empty and j directly follows
// k, which parse rejects since the sets meet), or it lies past the match
// end, with every later step empty: then the greedy choice gives a longer
// match (no set holds the line feed, so "$" cannot hold before that byte).
// So the longest match is the greedy one, and it is reached by one
// decomposition only, which fixes every group. The same argument shows that
// the greedy reading succeeds at every start where any match does.
//
// The leftmost start is found by one pass of a state set over the text:
// each state remembers the smallest start that reaches it (a later start
// in the same state can do nothing the earlier one cannot), new starts are
// added at every position until a match is known, and the pass stops once
// no state holds a start before the best match start. With no state alive
// the pass jumps to the next place a match could start: a line start under
// "^", else the next occurrence of the literal prefix, else the next byte
// the first step takes.
//
// Right after such a jump no earlier start is alive, and the greedy reading
// from there tells at a few operations per byte (instead of one per step
// and byte) whether a match starts there. So the pass first tries the
// places it can jump to one after the other, each by its greedy reading;
// the first that succeeds is the leftmost start. The readings may overlap
// (a reading from one place can run past the next), so they are given a
// budget proportional to the text passed; once it is spent, the state pass
// goes on from the place not yet tried, and the whole search stays linear.
//
// What the engine does, as found by experiment with RegexMatcher (C locale,
// REG_NEWLINE): see the comment at readBracket and the pinned cases of the
// differential test.
#include "match/SimpleExpression.h"

#include "match/TextSearch.h"
#include "support/errors/ErrorValue.h"
#include "support/text/CharacterSets.h"
#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <cstring>
#include <string.h>

namespace trovex {

namespace {

constexpr size_t kNone = std::string_view::npos;
// Bytes the greedy readings of one search may examine beyond twice the
// text they have passed.
constexpr size_t kGreedySlack = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

unsigned char fold(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Bytes that a backslash before them leaves standing for themselves, with
// and without CaseInsensitive: punctuation that is no operator after a
// backslash, and the blank.
bool isPlainEscape(char c) {
  static constexpr std::string_view kPlain = "!\"#$%&()*+,-./:;=?@[\\]^_{|}~ ";
  return c != '\0' && kPlain.find(c) != std::string_view::npos;
}

// The classes of the C locale.
bool classMember(std::string_view name, unsigned char c, bool &known) {
  known = true;
  const bool upper = c >= 'A' && c <= 'Z';
  const bool lower = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';
  const bool graph = c >= 0x21 && c <= 0x7e;
  if (name == "alpha")
    return upper || lower;
  if (name == "digit")
    return digit;
  if (name == "alnum")
    return upper || lower || digit;
  if (name == "upper")
    return upper;
  if (name == "lower")
    return lower;
  if (name == "xdigit")
    return digit || (fold(c) >= 'a' && fold(c) <= 'f');
  if (name == "space")
    return isAsciiWhitespace(c);
  if (name == "blank")
    return isSpaceOrTab(c);
  if (name == "cntrl")
    return c < 0x20 || c == 0x7f;
  if (name == "print")
    return c >= 0x20 && c <= 0x7e;
  if (name == "graph")
    return graph;
  if (name == "punct")
    return graph && !upper && !lower && !digit;
  known = false;
  return false;
}

} // namespace

// The members of each class, worked out once.
const SimpleExpression::ByteSet *
SimpleExpression::classSet(std::string_view name) {
  static constexpr std::string_view kNames[] = {
      "alpha", "digit", "alnum", "upper", "lower", "xdigit",
      "space", "blank", "cntrl", "print", "graph", "punct"};
  static const auto sets = [] {
    std::array<ByteSet, std::size(kNames)> all{};
    for (size_t n = 0; n < all.size(); ++n)
      for (unsigned b = 0; b < 256; ++b) {
        bool known = false;
        if (classMember(kNames[n], static_cast<unsigned char>(b), known))
          all[n].add(static_cast<unsigned char>(b));
      }
    return all;
  }();
  for (size_t n = 0; n < std::size(kNames); ++n)
    if (kNames[n] == name)
      return &sets[n];
  return nullptr;
}

bool SimpleExpression::ByteSet::intersects(const ByteSet &other) const {
  for (int i = 0; i < 4; ++i)
    if (bits[i] & other.bits[i])
      return true;
  return false;
}

void SimpleExpression::ByteSet::addRange(unsigned char low,
                                         unsigned char high) {
  for (unsigned word = low >> 6; word <= unsigned(high >> 6); ++word) {
    const unsigned from = word == unsigned(low >> 6) ? low & 63 : 0;
    const unsigned to = word == unsigned(high >> 6) ? high & 63 : 63;
    // Bits from..to of the word.
    bits[word] |= (~uint64_t(0) >> (63 - to)) & (~uint64_t(0) << from);
  }
}

bool SimpleExpression::ByteSet::empty() const {
  return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

// A list starting with "^" is the complement, without the line feed.
// Range ends compare as bytes; a range whose ends are out of order is an
// error, left to the engine. Under CaseInsensitive the engine's handling of
// a range from a letter to a non-letter (or across the letters) was found to
// differ from a plain fold ("[]-a]" does not match "a"), so ranges there are
// read only between two small letters, two capitals, or two non-letters;
// the set is then closed under A to Z folding, with the classes upper and
// lower standing for alpha.
size_t SimpleExpression::readBracket(std::string_view expression, size_t i,
                                     ByteSet &set) const {
  const size_t size = expression.size();
  ++i;
  bool negated = false;
  if (i < size && expression[i] == '^') {
    negated = true;
    ++i;
  }
  ByteSet members{};
  auto letterKind = [](unsigned char c) {
    return c >= 'a' && c <= 'z' ? 1 : c >= 'A' && c <= 'Z' ? 2 : 0;
  };
  bool first = true;
  bool closed = false;
  while (i < size) {
    const char c = expression[i];
    if (c == '\0' || c == '\n')
      return kNone;
    if (c == ']' && !first) {
      ++i;
      closed = true;
      break;
    }
    if (c == '[' && i + 1 < size &&
        (expression[i + 1] == '.' || expression[i + 1] == '='))
      return kNone;
    if (c == '[' && i + 1 < size && expression[i + 1] == ':') {
      const size_t end = expression.find(":]", i + 2);
      if (end == std::string_view::npos)
        return kNone;
      std::string_view name = expression.substr(i + 2, end - (i + 2));
      if (ignoreCase_ && (name == "upper" || name == "lower"))
        name = "alpha";
      const ByteSet *cls = classSet(name);
      if (!cls)
        return kNone;
      for (int w = 0; w < 4; ++w)
        members.bits[w] |= cls->bits[w];
      i = end + 2;
      // A class cannot start a range.
      if (i < size && expression[i] == '-' &&
          !(i + 1 < size && expression[i + 1] == ']'))
        return kNone;
      first = false;
      continue;
    }
    // A "-" is a member only first or last; elsewhere it would be a range
    // start or end, which is not read.
    if (c == '-' && !first && !(i + 1 < size && expression[i + 1] == ']'))
      return kNone;
    first = false;
    if (c != '-' && i + 2 < size && expression[i + 1] == '-' &&
        expression[i + 2] != ']') {
      const char high = expression[i + 2];
      if (high == '\0' || high == '\n' || high == '[' || high == '-')
        return kNone;
      const auto low = static_cast<unsigned char>(c);
      const auto top = static_cast<unsigned char>(high);
      if (low > top)
        return kNone;
      const bool holdsLetters = (low <= 'Z' && top >= 'A') ||
                                (low <= 'z' && top >= 'a');
      if (ignoreCase_ && (letterKind(low) != letterKind(top) ||
                          (letterKind(low) == 0 && holdsLetters)))
        return kNone;
      members.addRange(low, top);
      i += 3;
      continue;
    }
    members.add(static_cast<unsigned char>(c));
    ++i;
  }
  if (!closed)
    return kNone;
  if (ignoreCase_) {
    for (unsigned c = 'a'; c <= 'z'; ++c) {
      const auto small = static_cast<unsigned char>(c);
      const auto capital = static_cast<unsigned char>(c - 'a' + 'A');
      if (members.has(small) || members.has(capital)) {
        members.add(small);
        members.add(capital);
      }
    }
  }
  if (negated) {
    for (uint64_t &word : members.bits)
      word = ~word;
  }
  // A negated list never matches a line feed; a list that holds one is
  // not of the form.
  if (members.has('\n')) {
    if (!negated)
      return kNone;
  }
  set = members;
  set.bits['\n' >> 6] &= ~(uint64_t(1) << ('\n' & 63));
  return i;
}

bool SimpleExpression::disjointFollowers() const {
  for (unsigned k = 0; k < stepCount_; ++k) {
    const Step &step = steps_[k];
    if (!step.optional && !step.repeats)
      continue;
    for (unsigned j = k + 1; j < stepCount_; ++j) {
      if (step.set.intersects(steps_[j].set))
        return false;
      if (!steps_[j].optional)
        break;
    }
  }
  return true;
}

bool SimpleExpression::parse(std::string_view expression, unsigned flags) {
  stepCount_ = 0;
  groupCount_ = 0;
  startAnchor_ = endAnchor_ = false;
  prefixSize_ = requiredStart_ = requiredSize_ = 0;
  if (!(flags & NewlineSensitive) ||
      (flags & ~unsigned(NewlineSensitive | CaseInsensitive)) != 0)
    return false;
  ignoreCase_ = (flags & CaseInsensitive) != 0;
  const size_t size = expression.size();
  if (size == 0 || size > kMaxExpressionSize)
    return false;

  auto isRepetition = [&](size_t at) {
    if (at >= size)
      return false;
    const char c = expression[at];
    return c == '*' || c == '+' || c == '?' ||
           (c == '{' && at + 1 < size && isDigit(expression[at + 1]));
  };

  bool inGroup = false;
  size_t i = 0;
  // An anchor may stand alone in a group, "(^)" first or "($)" last, as
  // a block holding only an anchor is written; the group is then empty,
  // at the match start or end.
  if (expression[0] == '^') {
    startAnchor_ = true;
    i = 1;
  } else if (expression.substr(0, 3) == "(^)") {
    startAnchor_ = true;
    groups_[groupCount_++] = Group{0, 0};
    i = 3;
  }
  while (i < size) {
    const char c = expression[i];
    ByteSet set{};
    char literal = '\0';
    switch (c) {
    case '\0':
    case '\n':
    case '^':
    case '|':
    case '*':
    case '+':
    case '?':
      return false;
    case '$':
      if (i + 1 != size || inGroup)
        return false;
      endAnchor_ = true;
      ++i;
      continue;
    case '(':
      if (inGroup || groupCount_ == kMaxGroups)
        return false;
      if (i + 3 == size && expression.substr(i) == "($)") {
        endAnchor_ = true;
        groups_[groupCount_++] = Group{uint8_t(stepCount_), uint8_t(stepCount_)};
        i = size;
        continue;
      }
      groups_[groupCount_].first = uint8_t(stepCount_);
      inGroup = true;
      ++i;
      continue;
    case ')':
      if (!inGroup || stepCount_ == groups_[groupCount_].first)
        return false;
      groups_[groupCount_++].end = uint8_t(stepCount_);
      inGroup = false;
      ++i;
      if (isRepetition(i))
        return false;
      continue;
    case '{':
      if (i + 1 < size && isDigit(expression[i + 1]))
        return false;
      literal = c;
      ++i;
      break;
    case '\\':
      if (i + 1 >= size || !isPlainEscape(expression[i + 1]))
        return false;
      literal = expression[i + 1];
      i += 2;
      break;
    case '[':
      i = readBracket(expression, i, set);
      if (i == kNone)
        return false;
      break;
    case '.':
      // Any byte but the line feed and NUL.
      set.bits[0] = ~((uint64_t(1) << '\n') | uint64_t(1));
      set.bits[1] = set.bits[2] = set.bits[3] = ~uint64_t(0);
      ++i;
      break;
    default:
      if (!ignoreCase_ && stepCount_ < kMaxSteps && !isRepetition(i + 1)) {
        // The common case, an ordinary byte taken once: its step directly.
        Step &step = steps_[stepCount_];
        step.set = ByteSet{};
        step.set.add(static_cast<unsigned char>(c));
        step.optional = false;
        step.repeats = false;
        literals_[stepCount_++] = c;
        ++i;
        continue;
      }
      literal = c;
      ++i;
      break;
    }
    if (literal != '\0') {
      const auto byte = static_cast<unsigned char>(literal);
      set.add(byte);
      if (ignoreCase_) {
        set.add(fold(byte));
        if (byte >= 'a' && byte <= 'z')
          set.add(static_cast<unsigned char>(byte - 'a' + 'A'));
      }
    }
    if (set.empty() || stepCount_ == kMaxSteps)
      return false;
    Step &step = steps_[stepCount_++];
    step.set = set;
    step.optional = false;
    step.repeats = false;
    if (i < size && (expression[i] == '*' || expression[i] == '?'))
      step.optional = true;
    if (i < size && (expression[i] == '*' || expression[i] == '+'))
      step.repeats = true;
    if (step.optional || step.repeats)
      ++i;
    if (isRepetition(i))
      return false;
    literals_[stepCount_ - 1] = step.optional || step.repeats ? '\0' : literal;
  }
  if (inGroup || stepCount_ == 0 || !disjointFollowers())
    return false;
  while (prefixSize_ < stepCount_ && literals_[prefixSize_] != '\0')
    ++prefixSize_;
  unsigned runStart = 0;
  for (unsigned k = 0; k <= stepCount_; ++k) {
    if (k < stepCount_ && literals_[k] != '\0')
      continue;
    if (k - runStart > requiredSize_) {
      requiredStart_ = uint8_t(runStart);
      requiredSize_ = uint8_t(k - runStart);
    }
    runStart = k + 1;
  }
  beforeRequired_ = ByteSet{};
  for (size_t k = 0; k < requiredStart_; ++k)
    for (int w = 0; w < 4; ++w)
      beforeRequired_.bits[w] |= steps_[k].set.bits[w];
  return true;
}

size_t SimpleExpression::leftmostStart(std::string_view text, size_t from,
                                       size_t to) const {
  const char *data = text.data();
  const size_t size = text.size();
  const unsigned count = stepCount_;
  // before[k]: the smallest start of a partial match about to take step k
  // (before[count]: a whole match); inside[k]: one that has taken at least
  // one byte of repeating step k. No state above high holds a start.
  size_t before[kMaxSteps + 1];
  size_t inside[kMaxSteps];
  // Set up only once a greedy reading has failed: most searches end with
  // the first one.
  bool statesReady = false;
  int high = -1;
  size_t best = kNone;
  size_t at = from;
  // Bytes the greedy readings have examined, and the most they may.
  size_t greedyWork = 0;
  auto greedyBudget = [&] { return 2 * (at - from) + kGreedySlack; };
  while (true) {
    while (high < 0) {
      // Nothing under way: jump to where a match could start.
      if (startAnchor_) {
        if (at > 0 && data[at - 1] != '\n') {
          const void *lineFeed = std::memchr(data + at, '\n', to - at);
          if (!lineFeed)
            return kNone;
          at = size_t(static_cast<const char *>(lineFeed) - data) + 1;
        }
      } else if (prefixSize_ != 0) {
        const size_t found = findFixedString(text.substr(at, to - at),
                                             prefix(), ignoreCase_);
        if (found == std::string_view::npos)
          return kNone;
        at += found;
      } else if (!steps_[0].optional) {
        while (at < to &&
               !steps_[0].set.has(static_cast<unsigned char>(data[at])))
          ++at;
        if (at == to)
          return kNone;
      }
      if (best != kNone || greedyWork > greedyBudget())
        break;
      size_t reached = at;
      if (greedyEnd(text, at, to, reached) != kNone)
        return at;
      greedyWork += reached - at + 1 + count;
      if (at == to)
        break;
      ++at;
    }
    if (high < 0) {
      if (!statesReady) {
        std::fill(before, before + count + 1, kNone);
        std::fill(inside, inside + count, kNone);
        statesReady = true;
      }
    }
    if (best == kNone && before[0] == kNone &&
        (!startAnchor_ || at == 0 || data[at - 1] == '\n')) {
      before[0] = at;
      high = std::max(high, 0);
    }
    // Steps that may take nothing pass their starts on.
    for (unsigned k = 0; int(k) <= high && k < count; ++k) {
      size_t start = inside[k];
      if (steps_[k].optional)
        start = std::min(start, before[k]);
      if (start < before[k + 1]) {
        before[k + 1] = start;
        high = std::max(high, int(k + 1));
      }
    }
    if (high == int(count) && before[count] != kNone &&
        (!endAnchor_ || at == size || data[at] == '\n'))
      best = std::min(best, before[count]);
    if (best != kNone) {
      // Only starts before the best one can still matter.
      int alive = -1;
      for (int k = 0; k <= high; ++k) {
        if (before[k] >= best)
          before[k] = kNone;
        if (k < int(count) && inside[k] >= best)
          inside[k] = kNone;
        if (before[k] != kNone || (k < int(count) && inside[k] != kNone))
          alive = k;
      }
      high = alive;
      if (high < 0)
        return best;
    }
    if (at == to)
      return best;
    // Take the byte at "at", from the last step down so that each state
    // is read before it is overwritten.
    const auto byte = static_cast<unsigned char>(data[at]);
    int alive = -1;
    for (int k = std::min(high, int(count) - 1); k >= 0; --k) {
      const Step &step = steps_[k];
      size_t &next = before[k + 1];
      if (!step.set.has(byte)) {
        next = kNone;
        inside[k] = kNone;
      } else if (step.repeats) {
        next = kNone;
        inside[k] = std::min(before[k], inside[k]);
      } else {
        next = before[k];
      }
      if (alive < 0) {
        if (next != kNone)
          alive = k + 1;
        else if (inside[k] != kNone)
          alive = k;
      }
    }
    before[0] = kNone;
    high = alive;
    ++at;
  }
}

size_t SimpleExpression::greedyEnd(std::string_view text, size_t at,
                                   size_t to, size_t &reached,
                                   size_t *positions) const {
  const char *data = text.data();
  for (unsigned k = 0; k < stepCount_; ++k) {
    const Step &step = steps_[k];
    if (positions)
      positions[k] = at;
    if (at < to && step.set.has(static_cast<unsigned char>(data[at]))) {
      ++at;
      if (step.repeats)
        while (at < to && step.set.has(static_cast<unsigned char>(data[at])))
          ++at;
    } else if (!step.optional) {
      reached = at;
      return kNone;
    }
  }
  reached = at;
  if (positions)
    positions[stepCount_] = at;
  if (endAnchor_ && at != text.size() && data[at] != '\n')
    return kNone;
  return at;
}

bool SimpleExpression::search(std::string_view text,
                              std::vector<std::string_view> &groups) const {
  // An empty text may have no storage; an empty match still needs an
  // address, as the engine's slices have one.
  const char *data = text.data() ? text.data() : "";
  const size_t size = text.size();
  text = std::string_view(data, size);
  size_t start = kNone;
  if (requiredSize_ == 0) {
    start = leftmostStart(text, 0, size);
  } else {
    // Only lines that hold the required literal, in order.
    size_t from = 0; // a line start
    while (start == kNone && from <= size) {
      const size_t found = findFixedString(text.substr(from), required(),
                                           ignoreCase_);
      if (found == std::string_view::npos)
        break;
      const size_t at = from + found;
      const void *before = memrchr(data + from, '\n', at - from);
      const size_t lineStart =
          before ? size_t(static_cast<const char *>(before) - data) + 1 : from;
      const void *after = std::memchr(data + at, '\n', size - at);
      const size_t lineEnd =
          after ? size_t(static_cast<const char *>(after) - data) : size;
      // Every match on the line holds an occurrence of the literal at or
      // after this first one, reached from the match start over bytes of
      // the steps before the literal only; so no match starts before the
      // run of such bytes that ends here. On a long line the pass then
      // starts near the literal instead of at the line start.
      size_t passStart = at;
      if (startAnchor_)
        passStart = lineStart;
      else
        while (passStart > lineStart &&
               beforeRequired_.has(
                   static_cast<unsigned char>(data[passStart - 1])))
          --passStart;
      start = leftmostStart(text, passStart, lineEnd);
      from = lineEnd + 1;
    }
  }
  if (start == kNone)
    return false;
  // The match is the greedy reading from its start; where each step
  // begins gives the groups.
  size_t positions[kMaxSteps + 1];
  size_t reached = start;
  const size_t at = greedyEnd(text, start, size, reached, positions);
  // Never reached: the greedy reading succeeds wherever a match starts.
  if (at == kNone)
    unreachable("greedy reading failed at a match start", __FILE__, __LINE__);
  groups.clear();
  groups.reserve(groupCount_ + 1);
  groups.emplace_back(data + start, at - start);
  for (unsigned g = 0; g < groupCount_; ++g) {
    const size_t from = positions[groups_[g].first];
    groups.emplace_back(data + from, positions[groups_[g].end] - from);
  }
  return true;
}

} // namespace trovex
