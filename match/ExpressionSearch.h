// The search that pattern matching runs for an assembled expression (the
// regular expression of a pattern with its substitutions inserted). It
// takes the quickest exact way it knows: a substring search when the
// expression stands for one text, else the cached compiled form searched
// with its hint. Every way must find what a fresh RegexMatcher built from
// the same expression and flags finds with match(); the differential tests
// and the "shortcut" fuzz target compare them.
#pragma once

#include <string_view>
#include <vector>

namespace trovex {

// Finds the first (leftmost-longest) match of expression, compiled with
// flags (RegexFlag bits), in text. On a match groups receives the whole
// match then one slice per group, as RegexMatcher::match gives them (a
// group that took no part has a null data pointer) and true is returned.
// No match, and an expression that does not compile, give false with
// groups left untouched. Slices point into text.
bool findExpressionMatch(std::string_view expression, unsigned flags,
                         std::string_view text,
                         std::vector<std::string_view> &groups);

} // namespace trovex
