// An exact fast path for assembled expressions of a restricted form: a
// sequence of steps, each one byte set (a literal byte, ".", or a bracket
// expression) repeated once, "?", "*" or "+", with plain capture groups
// around runs of steps and optional "^" and "$" anchors at the ends. Only
// forms whose leftmost-longest match and groups the engine determines
// without any choice between decompositions are accepted (see parse); their
// match is found in time linear in the text, with no compilation by the
// system engine. Everything else is left to RegexMatcher. Group slices point
// into the text searched; a SimpleExpression keeps no view into the
// expression it parsed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trovex {

class SimpleExpression {
public:
  // Longest expression, in bytes, and most steps and groups accepted.
  static constexpr size_t kMaxExpressionSize = 1024;
  static constexpr size_t kMaxSteps = 64;
  static constexpr size_t kMaxGroups = 16;

  // Reads expression as RegexMatcher compiles it with flags (RegexFlag
  // bits). Returns true when it has the accepted form, and then makes this
  // object match it; false leaves the object unusable. The form:
  //
  // - flags hold NewlineSensitive, with or without CaseInsensitive;
  // - the expression is at most kMaxExpressionSize bytes and holds no NUL
  //   and no line feed;
  // - an optional "^" or "(^)" first and an optional "$" or "($)" last, no
  //   other anchor;
  // - steps: an ordinary byte (a "{" not followed by a digit, a lone "}" or
  //   "]" included), a backslash before punctuation or a blank, ".", or a
  //   bracket expression of bytes, ranges of two bytes and the classes of
  //   the C locale ("[." and "[=" forms are not read), none of which may
  //   hold the line feed; each followed by at most one of "?", "*", "+";
  // - capture groups "(...)" around one or more steps (or one anchor, as
  //   above), neither nested, nor
  //   repeated, nor holding "|";
  // - no more than kMaxSteps steps and kMaxGroups groups, at least one step;
  // - every step that may take a varying number of bytes ("?", "*", "+")
  //   shares no byte with the steps that may directly follow it: the next
  //   step, and the ones after it as long as those may be empty.
  //
  // The last rule makes the greedy reading (each step takes all it can) the
  // only decomposition of the longest match at a start, so the groups are
  // the ones any leftmost-longest engine reports.
  bool parse(std::string_view expression, unsigned flags);

  // Number of capture groups.
  unsigned groupCount() const { return groupCount_; }

  // Finds the leftmost-longest match in text, as RegexMatcher::search on a
  // matcher of the same expression and flags would: on a match, groups
  // receives the whole match then one slice per group (groups of this form
  // always take part), and the answer is true. No match leaves groups
  // untouched. Linear in the text: at most one pass of a state set of
  // at most 2 * kMaxSteps states, then one greedy pass over the match.
  bool search(std::string_view text,
              std::vector<std::string_view> &groups) const;

private:
  // A set of bytes. Left uninitialized by default, as the steps array of
  // every object made is only filled as far as parse goes: "ByteSet set{}"
  // is the empty set.
  struct ByteSet {
    uint64_t bits[4];
    void add(unsigned char c) { bits[c >> 6] |= uint64_t(1) << (c & 63); }
    // Adds the bytes low to high, both included (low <= high).
    void addRange(unsigned char low, unsigned char high);
    bool has(unsigned char c) const {
      return (bits[c >> 6] >> (c & 63)) & 1;
    }
    bool intersects(const ByteSet &other) const;
    bool empty() const;
  };
  struct Step {
    ByteSet set;
    bool optional; // may take no byte ("?" or "*")
    bool repeats;  // may take more than one byte ("*" or "+")
  };
  struct Group {
    uint8_t first; // first step inside the group
    uint8_t end;   // one past the last step inside the group
  };

  // The bytes of the C locale's class name, or null for an unknown name.
  static const ByteSet *classSet(std::string_view name);
  // Reads the bracket expression at expression[i] == '[' into set and
  // returns the index past it, or npos when it is not of the form.
  size_t readBracket(std::string_view expression, size_t i, ByteSet &set) const;
  bool disjointFollowers() const;
  // The leftmost start of a match in text that lies within [from, to),
  // where from is a line start, or a position no match on its line starts
  // before, and to a line end (or the text's end), or npos. The bytes
  // around the range stay visible to the anchors.
  size_t leftmostStart(std::string_view text, size_t from, size_t to) const;
  // The end of the greedy reading of the steps from at, taking no byte at
  // or past to (a line end or the text's end), or npos when it fails or
  // ends where "$" does not hold; reached is set to the last place the
  // reading looked at and, when given, positions[k] to where step k began
  // (positions[stepCount_] to where the reading ended).
  size_t greedyEnd(std::string_view text, size_t at, size_t to,
                   size_t &reached, size_t *positions = nullptr) const;

  Step steps_[kMaxSteps];
  Group groups_[kMaxGroups];
  unsigned stepCount_ = 0;
  unsigned groupCount_ = 0;
  bool ignoreCase_ = false;
  bool startAnchor_ = false;
  bool endAnchor_ = false;
  // Per step: its literal byte when it is one literal byte taken once (as
  // written: under CaseInsensitive the searches fold), else NUL.
  char literals_[kMaxSteps];
  // The literal bytes every match starts with: the steps before the first
  // one that is not one literal byte.
  std::string_view prefix() const { return {literals_, prefixSize_}; }
  // The longest run of literal bytes every match contains; matches never
  // span lines, so only lines holding it are searched.
  std::string_view required() const {
    return {literals_ + requiredStart_, requiredSize_};
  }
  uint8_t prefixSize_ = 0;
  uint8_t requiredStart_ = 0;
  uint8_t requiredSize_ = 0;
  // The bytes the steps before required() may take.
  ByteSet beforeRequired_{};
};

} // namespace trovex
