// RegexMatcher over the system's POSIX regular-expression functions.
//
// The pattern is compiled from a NUL-terminated rewritten copy (this system
// library has no pattern-end flag); the copy is dropped after compiling.
// Subject texts are matched in place through REG_STARTEND, so they need no
// terminator; group slices point into the caller's text. The engine's
// offsets (regoff_t) are 32-bit here: texts beyond their reach are searched
// in windows, see searchWithin.
#include "support/text/RegexMatcher.h"

#include "support/text/RegexHint.h"

#include <regex.h>
#include <string.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace trovex {

struct RegexMatcher::Compiled {
  regex_t regex;
};

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Copies a bracket expression starting at pattern[i] == '[' to out and
// returns the index just past it (or the end of pattern when unterminated).
// Inside brackets a backslash is an ordinary character, a leading "]" (after
// an optional "^") is a member, and "[:", "[." and "[=" open forms that end
// at ":]", ".]" and "=]".
size_t copyBracketExpression(std::string_view pattern, size_t i,
                             std::string &out) {
  const size_t size = pattern.size();
  out += pattern[i++];
  if (i < size && pattern[i] == '^')
    out += pattern[i++];
  if (i < size && pattern[i] == ']')
    out += pattern[i++];
  while (i < size) {
    const char c = pattern[i];
    if (c == ']') {
      out += c;
      return i + 1;
    }
    if (c == '[' && i + 1 < size &&
        (pattern[i + 1] == ':' || pattern[i + 1] == '.' ||
         pattern[i + 1] == '=')) {
      const char close[] = {pattern[i + 1], ']'};
      const size_t end = pattern.find(std::string_view(close, 2), i + 2);
      const size_t stop = end == std::string_view::npos ? size : end + 2;
      out.append(pattern.substr(i, stop - i));
      i = stop;
      continue;
    }
    out += c;
    ++i;
  }
  return i;
}

// Stands for one NUL byte: the engine takes its pattern NUL-terminated, so a
// NUL cannot be written as itself. Without a locale the range is bytewise.
constexpr std::string_view kNulByteExpression = "[^\x01-\xff]";

// The pattern with every "{" that cannot open a repetition count escaped, so
// that it matches a literal brace. Check files commonly write "{{{.*}}}" to
// match a text in braces; the regex block is then "{.*", which this engine
// would otherwise reject. A "{" followed by a digit is left to the engine.
// A NUL byte, bare or escaped, outside a bracket expression becomes an
// expression matching exactly that byte (escapeRegex writes it escaped).
std::string escapeLiteralBraces(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 8);
  const size_t size = pattern.size();
  size_t i = 0;
  while (i < size) {
    const char c = pattern[i];
    if (c == '\0' || (c == '\\' && i + 1 < size && pattern[i + 1] == '\0')) {
      out += kNulByteExpression;
      i += c == '\0' ? 1 : 2;
    } else if (c == '\\') {
      out += c;
      if (i + 1 < size)
        out += pattern[i + 1];
      i += 2;
    } else if (c == '[') {
      i = copyBracketExpression(pattern, i, out);
    } else if (c == '{') {
      if (!(i + 1 < size && isDigit(pattern[i + 1])))
        out += '\\';
      out += c;
      ++i;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// The engine compiles and matches by recursion over chains of empty-width
// steps (group marks, alternatives and optional repetitions), so an
// expression with very many of them, for instance ten thousand levels of
// parentheses or "(a?){30000}", exhausts the stack; and every repetition
// bound copies its operand. Expressions beyond these sizes are refused.
constexpr uint64_t kMaxEmptySteps = 5000;
constexpr uint64_t kMaxNodes = 4000000;
constexpr size_t kMaxGroupNesting = 1000;
// Copying repetitions ("+" and bounds) stacked on an operand that can match
// the empty text ("(^)+++++", "a*?++++++++", "(((($)+)+)+)+)+"): the
// engine's work on the chains of empty steps between the copies grows far
// faster than their number. With an anchor in the operand it goes from a
// tenth of a second at four such repetitions to minutes at five; without
// one, from a tenth of a second at seven to half a second at eight and
// minutes at ten. Expressions with that many are refused.
constexpr unsigned kMaxAnchorCopyLevels = 4;
constexpr unsigned kMaxEmptyCopyLevels = 8;

// The sizes of a partly read group: totals so far and the last operand;
// and whether the group's alternatives and its last operand can match the
// empty text with an anchor in them, with the number of copying
// repetitions stacked over such an operand.
struct Extent {
  uint64_t steps = 0;
  uint64_t nodes = 0;
  uint64_t lastSteps = 0;
  uint64_t lastNodes = 0;
  // Every operand of the current alternative before the last can match
  // the empty text; some finished alternative can.
  bool emptyBeforeLast = true;
  bool someAlternativeEmpty = false;
  bool anchored = false;       // an anchor stands somewhere in the group
  bool lastEmpty = true;       // the last operand can match the empty text
  bool lastAnchored = false;   // ... and holds an anchor
  unsigned lastCopyLevels = 0; // copying repetitions stacked over it
  unsigned copyLevels = 0;     // the most over any operand of the group
};

// Records a new last operand of current.
void startOperand(Extent &current, bool empty, bool anchored,
                  unsigned copyLevels) {
  current.emptyBeforeLast = current.emptyBeforeLast && current.lastEmpty;
  current.lastEmpty = empty;
  current.lastAnchored = anchored;
  current.lastCopyLevels = copyLevels;
  current.anchored = current.anchored || anchored;
}

// A copying repetition of current's last operand; true when that makes
// too many over an operand that can match the empty text.
bool copyLast(Extent &current) {
  if (!current.lastEmpty)
    return false;
  ++current.lastCopyLevels;
  current.copyLevels = std::max(current.copyLevels, current.lastCopyLevels);
  return current.lastCopyLevels >= (current.lastAnchored ? kMaxAnchorCopyLevels
                                                         : kMaxEmptyCopyLevels);
}

// Whether the escape "\c" is an anchor of the engine's.
bool isAnchorEscape(char c) {
  return c == 'b' || c == 'B' || c == '<' || c == '>' || c == '`' ||
         c == '\'';
}

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a + b < a ? UINT64_MAX : a + b;
}

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// True when source (the rewritten pattern, where a "{" that is not escaped
// opens a repetition bound) expands past the limits above.
bool exceedsLimits(std::string_view source) {
  std::vector<Extent> open(1);
  auto operand = [&](uint64_t steps, uint64_t nodes) {
    Extent &current = open.back();
    current.steps = saturatingAdd(current.steps, steps);
    current.nodes = saturatingAdd(current.nodes, nodes);
    current.lastSteps = steps;
    current.lastNodes = nodes;
  };
  std::string scratch;
  size_t i = 0;
  while (i < source.size()) {
    const char c = source[i];
    Extent &current = open.back();
    if (c == '\\') {
      const bool anchor = i + 1 < source.size() && isAnchorEscape(source[i + 1]);
      operand(0, 1);
      startOperand(current, anchor, anchor, 0);
      i += 2;
    } else if (c == '[') {
      scratch.clear();
      i = copyBracketExpression(source, i, scratch);
      operand(0, 1);
      startOperand(current, false, false, 0);
    } else if (c == '(') {
      if (open.size() > kMaxGroupNesting)
        return true;
      open.emplace_back();
      ++i;
    } else if (c == ')' && open.size() > 1) {
      Extent group = open.back();
      open.pop_back();
      operand(saturatingAdd(group.steps, 2), saturatingAdd(group.nodes, 2));
      const bool empty = group.someAlternativeEmpty ||
                         (group.emptyBeforeLast && group.lastEmpty);
      startOperand(open.back(), empty, group.anchored, group.copyLevels);
      ++i;
    } else if (c == '|') {
      current.steps = saturatingAdd(current.steps, 1);
      current.nodes = saturatingAdd(current.nodes, 1);
      current.lastSteps = current.lastNodes = 0;
      current.someAlternativeEmpty = current.someAlternativeEmpty ||
                                     (current.emptyBeforeLast && current.lastEmpty);
      current.emptyBeforeLast = true;
      current.lastEmpty = true;
      current.lastAnchored = false;
      current.lastCopyLevels = 0;
      ++i;
    } else if (c == '^' || c == '$') {
      operand(0, 1);
      startOperand(current, true, true, 0);
      ++i;
    } else if (c == '*' || c == '?') {
      // The repeated operand stays the last one, one node larger, so that
      // a repetition stacked on it counts it whole.
      current.steps = saturatingAdd(current.steps, 1);
      current.nodes = saturatingAdd(current.nodes, 1);
      current.lastSteps = saturatingAdd(current.lastSteps, 1);
      current.lastNodes = saturatingAdd(current.lastNodes, 1);
      current.lastEmpty = true;
      ++i;
    } else if (c == '+') {
      if (copyLast(current))
        return true;
      // "x+" is compiled as "xx*": the operand is copied, so a stack of
      // "+" doubles the expression each time.
      current.steps = saturatingAdd(current.steps,
                                    saturatingAdd(current.lastSteps, 1));
      current.nodes = saturatingAdd(current.nodes,
                                    saturatingAdd(current.lastNodes, 1));
      current.lastSteps =
          saturatingAdd(saturatingMultiply(current.lastSteps, 2), 1);
      current.lastNodes =
          saturatingAdd(saturatingMultiply(current.lastNodes, 2), 1);
      ++i;
    } else if (c == '{') {
      // "{m}", "{m,}" or "{m,n}": the operand is copied up to max(m, n)
      // times, each optional copy with an empty-width step of its own.
      if (copyLast(current))
        return true;
      uint64_t bound = 0;
      uint64_t largest = 0;
      const bool fromZero = i + 1 < source.size() && source[i + 1] == '0';
      if (fromZero)
        current.lastEmpty = true;
      ++i;
      while (i < source.size() && (isDigit(source[i]) || source[i] == ',')) {
        if (isDigit(source[i]))
          bound = std::min<uint64_t>(bound * 10 + uint64_t(source[i] - '0'),
                                     uint64_t(1) << 20);
        else
          bound = 0;
        largest = std::max(largest, bound);
        ++i;
      }
      if (i < source.size() && source[i] == '}')
        ++i;
      uint64_t copies = largest + 1;
      current.steps = saturatingAdd(
          current.steps,
          saturatingMultiply(saturatingAdd(current.lastSteps, 1), copies));
      current.nodes = saturatingAdd(
          current.nodes,
          saturatingMultiply(saturatingAdd(current.lastNodes, 1), copies));
      // The copies together are the operand of a bound stacked on them.
      current.lastSteps =
          saturatingMultiply(saturatingAdd(current.lastSteps, 1), copies);
      current.lastNodes =
          saturatingMultiply(saturatingAdd(current.lastNodes, 1), copies);
    } else {
      operand(0, 1);
      startOperand(current, false, false, 0);
      ++i;
    }
    const Extent &now = open.back();
    if (now.steps > kMaxEmptySteps || now.nodes > kMaxNodes)
      return true;
  }
  return false;
}

// True for a short pattern without a "{" (so without a bound) whose every
// "+" follows a byte or a bracket expression, never a group or another
// repetition: then each byte adds at most three nodes and two empty steps,
// and the nesting stays below the length, so the limits cannot be reached.
// The common patterns are of this kind and need no scan.
bool isPlainlySmall(std::string_view pattern) {
  if (pattern.size() > kMaxGroupNesting)
    return false;
  // Only a "{" or a "+" can make the answer no; blocks of 16 bytes without
  // either are passed at once.
  auto bad = [&](size_t i) {
    const char c = pattern[i];
    if (c == '{')
      return true;
    return c == '+' && (i == 0 || std::string_view(")+*?(|^[\\").find(
                                      pattern[i - 1]) != std::string_view::npos);
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i brace = _mm_set1_epi8('{');
  const __m128i plus = _mm_set1_epi8('+');
  for (; i + 16 <= pattern.size(); i += 16) {
    const __m128i block =
        _mm_loadu_si128(reinterpret_cast<const __m128i *>(pattern.data() + i));
    unsigned mask = unsigned(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(block, brace), _mm_cmpeq_epi8(block, plus))));
    for (; mask != 0; mask &= mask - 1)
      if (bad(i + size_t(__builtin_ctz(mask))))
        return false;
  }
#endif
  for (; i < pattern.size(); ++i)
    if (bad(i))
      return false;
  return true;
}

// The engine's message for code; it needs no compiled expression.
std::string engineMessage(int code) {
  const size_t needed = regerror(code, nullptr, nullptr, 0);
  std::string text(needed > 0 ? needed - 1 : 0, '\0');
  regerror(code, nullptr, text.data(), needed);
  return text;
}

// True when no match of pattern, compiled with flags, can contain a line
// feed. The analysis answers for NewlineSensitive expressions; without that
// flag "." and "[^...]" match a line feed too, so any "." or "[^" (even an
// escaped one) counts as able to.
bool neverMatchesLineFeed(std::string_view pattern, unsigned flags,
                          const RegexHint &hint) {
  if (!hint.singleLine)
    return false;
  if (flags & NewlineSensitive)
    return true;
  return pattern.find('.') == std::string_view::npos &&
         pattern.find("[^") == std::string_view::npos;
}

} // namespace

// One below the largest offset: given an end offset of exactly the largest
// value, the engine answers "no match" at once, whatever the text holds.
const uint64_t kRegexOffsetLimit =
    uint64_t(std::numeric_limits<regoff_t>::max()) - 1;

bool RegexOutcome::isOutOfMemory() const {
  return kind_ == Failure && (reason_ == NotCompiled || reason_ == EngineError) &&
         engineCode_ == REG_ESPACE;
}

std::string RegexOutcome::failureText() const {
  switch (reason_) {
  case None:
    return std::string();
  case NotCompiled:
  case EngineError:
    return engineMessage(engineCode_);
  case LineTooLong:
    return "a line of " + std::to_string(size_) +
           " bytes is longer than the " + std::to_string(limit_) +
           " bytes the regular-expression engine can search";
  case TextTooLarge:
    return "the text of " + std::to_string(size_) +
           " bytes is longer than the " + std::to_string(limit_) +
           " bytes the regular-expression engine can search, and the "
           "expression may match across lines";
  }
  return std::string();
}

bool isRegexTooBig(std::string_view pattern, std::string *errorText) {
  if (isPlainlySmall(pattern))
    return false;
  if (!exceedsLimits(escapeLiteralBraces(pattern)))
    return false;
  if (errorText)
    *errorText = engineMessage(REG_ESIZE);
  return true;
}

RegexMatcher::RegexMatcher(std::string_view pattern, unsigned flags)
    : RegexMatcher(pattern, flags, nullptr) {}

RegexMatcher::RegexMatcher(std::string_view pattern, unsigned flags,
                           const RegexHint &hint)
    : RegexMatcher(pattern, flags, &hint) {}

RegexMatcher::RegexMatcher(std::string_view pattern, unsigned flags,
                           const RegexHint *hint)
    : compiled_(new Compiled()), status_(0), offsetLimit_(kRegexOffsetLimit) {
  std::memset(&compiled_->regex, 0, sizeof(compiled_->regex));
  int engineFlags = REG_EXTENDED;
  if (flags & CaseInsensitive)
    engineFlags |= REG_ICASE;
  if (flags & NewlineSensitive)
    engineFlags |= REG_NEWLINE;
  // The rewritten copy is NUL-terminated and holds no NUL outside bracket
  // expressions; one inside a bracket expression cuts it short, which the
  // engine rejects as an unmatched "[".
  const std::string source = escapeLiteralBraces(pattern);
  if (exceedsLimits(source)) {
    status_ = REG_ESIZE;
    return;
  }
  status_ = regcomp(&compiled_->regex, source.c_str(), engineFlags);
  if (status_ == 0)
    singleLine_ = neverMatchesLineFeed(
        pattern, flags, hint ? *hint : analyzeRegex(pattern));
}

RegexMatcher::~RegexMatcher() {
  if (status_ == 0)
    regfree(&compiled_->regex);
  delete compiled_;
}

bool RegexMatcher::isCompiled(std::string &errorText) const {
  if (status_ == 0)
    return true;
  const size_t needed = regerror(status_, &compiled_->regex, nullptr, 0);
  errorText.assign(needed > 0 ? needed - 1 : 0, '\0');
  // The string's own terminator slot receives the engine's final NUL.
  regerror(status_, &compiled_->regex, errorText.data(), needed);
  return false;
}

bool RegexMatcher::isTooBig() const { return status_ == REG_ESIZE; }

bool RegexMatcher::ranOutOfMemory() const { return status_ == REG_ESPACE; }

unsigned RegexMatcher::groupCount() const {
  return unsigned(compiled_->regex.re_nsub);
}

void RegexMatcher::setOffsetLimit(uint64_t limit) {
  offsetLimit_ = std::clamp<uint64_t>(limit, 2, kRegexOffsetLimit);
}

RegexOutcome RegexMatcher::search(std::string_view text,
                                  std::vector<std::string_view> *groups) const {
  return searchWithin(text, 0, text.size(), groups);
}

// A range that ends within the offset limit, or that fits within it once
// counted from just before its start, is one engine call. A larger range of
// an expression that never matches a line feed is cut into windows of whole
// lines, each ending just after a line feed and each within the limit:
//
// - every match lies inside one line, so it lies inside one window, and no
//   window holds a byte of a match that starts in another;
// - the engine sees the byte before a window (anchors and word boundaries
//   look only at that byte) and the window's closing line feed, so it
//   judges every position of the window as a search of the whole text does;
// - the end of a window that is not the end of the range is no end of the
//   text: REG_NOTEOL stops "$" from matching there, and an empty match the
//   engine reports at that point is left to the next window, which starts
//   there with the line feed as its preceding byte;
// - windows are searched in order and the first match found is returned,
//   so it is the leftmost; all matches starting at its position lie inside
//   its window, so the engine's longest choice and groups are the same.
//
// Buffer anchors (\` and \') would see a window's ends as the text's; the
// analysis does not call an expression that has them single-line.
RegexOutcome RegexMatcher::searchWithin(
    std::string_view text, size_t begin, size_t end,
    std::vector<std::string_view> *groups) const {
  if (status_ != 0)
    return RegexOutcome::engineFailure(RegexOutcome::NotCompiled, status_);
  auto fits = [&](size_t from) {
    return end - from <= offsetLimit_ - (from > 0 ? 1 : 0);
  };
  if (end <= offsetLimit_ || fits(begin))
    return searchWindow(text, begin, end, /*endIsLineBreak=*/false, groups);
  if (!singleLine_)
    return RegexOutcome::tooLarge(RegexOutcome::TextTooLarge, begin,
                                  end - begin, offsetLimit_);
  const char *data = text.data();
  size_t from = begin;
  while (!fits(from)) {
    const size_t room = size_t(offsetLimit_) - (from > 0 ? 1 : 0);
    const void *lineFeed = memrchr(data + from, '\n', room);
    if (!lineFeed) {
      const void *lineEnd = std::memchr(data + from, '\n', end - from);
      const size_t length =
          lineEnd ? size_t(static_cast<const char *>(lineEnd) - (data + from))
                  : end - from;
      return RegexOutcome::tooLarge(RegexOutcome::LineTooLong, from, length,
                                    offsetLimit_);
    }
    const size_t windowEnd =
        size_t(static_cast<const char *>(lineFeed) - data) + 1;
    RegexOutcome outcome = searchWindow(text, from, windowEnd,
                                        /*endIsLineBreak=*/true, groups);
    if (outcome.kind() != RegexOutcome::NoMatch)
      return outcome;
    from = windowEnd;
  }
  return searchWindow(text, from, end, /*endIsLineBreak=*/false, groups);
}

RegexOutcome
RegexMatcher::searchWindow(std::string_view text, size_t begin, size_t end,
                           bool endIsLineBreak,
                           std::vector<std::string_view> *groups) const {
  constexpr size_t kLocalSlots = 8;
  const size_t slotCount = groups ? compiled_->regex.re_nsub + 1 : 0;
  // A window that ends inside the range needs the match start to tell an
  // empty match at its end.
  const size_t engineSlots = endIsLineBreak ? std::max<size_t>(slotCount, 1)
                                            : slotCount;
  regmatch_t localSlots[kLocalSlots];
  std::unique_ptr<regmatch_t[]> heapSlots;
  regmatch_t *slots = localSlots;
  if (engineSlots > kLocalSlots) {
    heapSlots.reset(new regmatch_t[engineSlots]);
    slots = heapSlots.get();
  }

  // An empty view may have no storage; the engine still needs an address,
  // and an empty match must come out with a non-null start.
  const char *data = text.data() ? text.data() : "";
  // Offsets count from base: the text's start while they reach end, else
  // the byte before begin, which the engine needs to see.
  const size_t shift =
      end <= offsetLimit_ ? 0 : begin - (begin > 0 ? 1 : 0);
  const char *base = data + shift;
  const int eflags = REG_STARTEND | (endIsLineBreak ? REG_NOTEOL : 0);
  const regoff_t from = regoff_t(begin - shift);
  const regoff_t to = regoff_t(end - shift);
  auto run = [&](size_t count, regoff_t start) {
    slots[0].rm_so = start;
    slots[0].rm_eo = to;
    return regexec(&compiled_->regex, base, count, slots, eflags);
  };
  // The engine places groups with a log of one entry per byte searched;
  // when memory for that log runs out it can answer "no match" although
  // there is one. It is therefore asked first for the whole match only,
  // which needs no log, and then for the groups from the match's start
  // (the same match: it is the leftmost, and the bytes before it stay
  // visible), so that the log covers little more than the match. A "no
  // match" from that second search is taken for the failure it is.
  int result = run(std::min<size_t>(engineSlots, 1), from);
  if (result == 0 && engineSlots > 1) {
    result = run(engineSlots, slots[0].rm_so);
    if (result == REG_NOMATCH)
      result = REG_ESPACE;
  }
  if (result == REG_NOMATCH)
    return RegexOutcome::noMatch();
  if (result != 0)
    return RegexOutcome::engineFailure(RegexOutcome::EngineError, result);
  if (endIsLineBreak && size_t(slots[0].rm_so) + shift == end)
    return RegexOutcome::noMatch();

  if (groups) {
    groups->clear();
    groups->reserve(slotCount);
    for (size_t i = 0; i < slotCount; ++i) {
      if (slots[i].rm_so == -1)
        groups->emplace_back();
      else
        groups->emplace_back(base + slots[i].rm_so,
                             size_t(slots[i].rm_eo - slots[i].rm_so));
    }
  }
  return RegexOutcome::match();
}

void appendEscapedRegex(std::string_view text, std::string &out) {
  // The bytes that take a backslash; NUL counts among them, as it did when
  // the set was a NUL-terminated character list.
  static constexpr auto kSpecial = [] {
    std::array<bool, 256> special{};
    for (const char c : std::string_view("()^$|*+?.[]\\{}"))
      special[static_cast<unsigned char>(c)] = true;
    special[0] = true;
    return special;
  }();
  // Runs of ordinary bytes are appended whole.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!kSpecial[static_cast<unsigned char>(text[i])])
      continue;
    out.append(text.data() + run, i - run);
    out += '\\';
    run = i;
  }
  out.append(text.data() + run, text.size() - run);
}

std::string escapeRegex(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  appendEscapedRegex(text, out);
  return out;
}

} // namespace trovex
