// A differential check of the expression searches: every quicker way of
// searching an assembled expression (each a SearchStrategy) against the
// plain search, a fresh RegexMatcher built from the same expression and
// flags and run with match() over the whole text. Cases come from a
// generator of expressions and texts that is driven by a ChoiceSource: a
// seeded random source in the unit test, the fuzzer's bytes in the
// "shortcut" fuzz target.
//
// A new fast path is checked by adding one entry to the strategy table in
// SearchDifferential.cpp. Nothing here keeps views into a case after a
// call returns.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::testing {

// Where the generator's decisions come from.
class ChoiceSource {
public:
  virtual ~ChoiceSource() = default;
  // A number below bound (bound > 0).
  virtual unsigned pick(unsigned bound) = 0;
  // True with a chance of about one in n; false when pick gives 0, so
  // that a source of zeros describes the smallest case.
  bool oneIn(unsigned n) { return pick(n) == n - 1; }
};

// Choices from a fixed-seed pseudo-random generator: the same seed gives the
// same sequence on every platform (the distribution is computed here, not
// by the standard library).
class SeededChoices : public ChoiceSource {
public:
  explicit SeededChoices(uint32_t seed) : random_(seed) {}
  unsigned pick(unsigned bound) override {
    return static_cast<unsigned>(random_() % bound);
  }

private:
  std::mt19937 random_;
};

// Choices read from a byte string, one or two bytes each; zeros once the
// bytes run out, so every byte string describes exactly one case.
class ByteChoices : public ChoiceSource {
public:
  explicit ByteChoices(std::string_view bytes) : bytes_(bytes) {}
  unsigned pick(unsigned bound) override;

private:
  std::string_view bytes_;
  size_t next_ = 0;
};

// One search to run both ways.
struct SearchCase {
  std::string expression;
  unsigned flags = 0; // RegexFlag bits
  std::string text;
};

// Builds a case: an expression of literal words, escapes (known, unknown,
// line feeds), bracket expressions with and without a line feed, classes,
// anchors, word boundaries, groups, alternations, repetitions and counts,
// literal braces and back-references, either bare or shaped like the
// expressions that check patterns assemble (escaped literal text around
// groups); a text of several lines made of the expression's words, blanks,
// punctuation, bytes of 128 and above and pieces of the expression, so that
// literal candidates exist; NewlineSensitive, sometimes with
// CaseInsensitive (and then mixed-case words).
SearchCase generateSearchCase(ChoiceSource &choices);

// A quicker search under test. run returns false when the strategy does
// not apply to the expression; otherwise it sets found and, on a match,
// groups as RegexMatcher::match would.
struct SearchStrategy {
  std::string_view name;
  bool (*run)(const SearchCase &search, bool &found,
              std::vector<std::string_view> &groups);
};

// Every strategy compared with the plain search.
std::span<const SearchStrategy> searchStrategies();

// Runs the plain search and every strategy on search and compares match or
// not, whole match, and every group slice (position, length, and null
// against empty). Also checks what the expression's hint claims about the
// plain search's match (its literal occurs in it; it holds no line feed).
// Returns an empty string when all agree, else a description of the first
// disagreement with the case written out.
std::string compareSearches(const SearchCase &search);

// The case as printable text, bytes outside the printable ASCII range and
// the backslash written as C escapes.
std::string describeCase(const SearchCase &search);

} // namespace trovex::testing
