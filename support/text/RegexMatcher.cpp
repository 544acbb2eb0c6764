// RegexMatcher over the system's POSIX regular-expression functions.
//
// The pattern is compiled from a NUL-terminated rewritten copy (this system
// library has no pattern-end flag); the copy is dropped after compiling.
// Subject texts are matched in place through REG_STARTEND, so they need no
// terminator; group slices point into the caller's text.
#include "support/text/RegexMatcher.h"

#include <regex.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The sizes of a partly read group: totals so far and the last operand.
struct Extent {
  uint64_t steps = 0;
  uint64_t nodes = 0;
  uint64_t lastSteps = 0;
  uint64_t lastNodes = 0;
};

uint64_t saturatingAdd(uint64_t a, uint64_t b) {
  return a + b < a ? UINT64_MAX : a + b;
}

uint64_t saturatingMultiply(uint64_t a, uint64_t b) {
  return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// True when source (the rewritten pattern, where a "{" that is not escaped
// opens a repetition bound) expands past the limits above.
bool isTooBig(std::string_view source) {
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
      operand(0, 1);
      i += 2;
    } else if (c == '[') {
      scratch.clear();
      i = copyBracketExpression(source, i, scratch);
      operand(0, 1);
    } else if (c == '(') {
      if (open.size() > kMaxGroupNesting)
        return true;
      open.emplace_back();
      ++i;
    } else if (c == ')' && open.size() > 1) {
      Extent group = open.back();
      open.pop_back();
      operand(saturatingAdd(group.steps, 2), saturatingAdd(group.nodes, 2));
      ++i;
    } else if (c == '|' || c == '*' || c == '+' || c == '?') {
      current.steps = saturatingAdd(current.steps, 1);
      current.nodes = saturatingAdd(current.nodes, 1);
      current.lastSteps = current.lastNodes = 0;
      ++i;
    } else if (c == '{') {
      // "{m}", "{m,}" or "{m,n}": the operand is copied up to max(m, n)
      // times, each optional copy with an empty-width step of its own.
      uint64_t bound = 0;
      uint64_t largest = 0;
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
      current.lastSteps = current.lastNodes = 0;
    } else {
      operand(0, 1);
      ++i;
    }
    const Extent &now = open.back();
    if (now.steps > kMaxEmptySteps || now.nodes > kMaxNodes)
      return true;
  }
  return false;
}

} // namespace

RegexMatcher::RegexMatcher(std::string_view pattern, unsigned flags)
    : compiled_(new Compiled()), status_(0) {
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
  if (isTooBig(source)) {
    status_ = REG_ESIZE;
    return;
  }
  status_ = regcomp(&compiled_->regex, source.c_str(), engineFlags);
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

unsigned RegexMatcher::groupCount() const {
  return unsigned(compiled_->regex.re_nsub);
}

bool RegexMatcher::match(std::string_view text,
                         std::vector<std::string_view> *groups) const {
  return matchWithin(text, 0, text.size(), groups);
}

bool RegexMatcher::matchWithin(std::string_view text, size_t begin,
                               size_t end,
                               std::vector<std::string_view> *groups) const {
  if (status_ != 0)
    return false;

  constexpr size_t kLocalSlots = 8;
  const size_t slotCount = groups ? compiled_->regex.re_nsub + 1 : 0;
  regmatch_t localSlots[kLocalSlots];
  std::unique_ptr<regmatch_t[]> heapSlots;
  regmatch_t *slots = localSlots;
  if (slotCount > kLocalSlots) {
    heapSlots.reset(new regmatch_t[slotCount]);
    slots = heapSlots.get();
  }

  // An empty view may have no storage; the engine still needs an address,
  // and an empty match must come out with a non-null start.
  const char *base = text.data() ? text.data() : "";
  // The engine's offsets are 32-bit. The engine looks at no more than the
  // one byte before begin (for anchors and word boundaries in the C
  // locale), so the text handed to it starts there: a window deep into a
  // text over 2 GiB then keeps small offsets and the same answers.
  if (begin > 1 && begin <= end) {
    base += begin - 1;
    end -= begin - 1;
    begin = 1;
  }
  slots[0].rm_so = regoff_t(begin);
  slots[0].rm_eo = regoff_t(end);
  const int result =
      regexec(&compiled_->regex, base, slotCount, slots, REG_STARTEND);
  if (result != 0)
    return false;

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
  return true;
}

std::string escapeRegex(std::string_view text) {
  static constexpr std::string_view kSpecial = "()^$|*+?.[]\\{}";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    // NUL counts as special: the set is a NUL-terminated character set.
    if (c == '\0' || kSpecial.find(c) != std::string_view::npos)
      out += '\\';
    out += c;
  }
  return out;
}

} // namespace trovex
