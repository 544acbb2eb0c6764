// The search that pattern matching runs for an assembled expression (the
// regular expression of a pattern with its substitutions inserted). It
// takes the quickest exact way it knows: a substring search when the
// expression stands for one text, else a one-pass search without the engine
// when the expression has the simple form (match/SimpleExpression), else the
// compiled form from the run's cache searched with its hint. Every way must find what a fresh RegexMatcher
// built from the same expression and flags finds with match(); the differential
// tests and the "shortcut" fuzz target compare them.
#pragma once

#include "support/text/RegexMatcher.h"

#include <string_view>
#include <vector>

namespace trovex {

class ExpressionCache;

// Finds the first (leftmost-longest) match of expression, compiled with
// flags (RegexFlag bits), in text. On a match groups receives the whole
// match then one slice per group, as RegexMatcher::search gives them (a
// group that took no part has a null data pointer). No match leaves groups
// untouched; an expression that does not compile, an engine failure or a
// text beyond the engine's reach is a failure, never no match. Slices
// point into text. Compiled forms are taken from, and kept in, cache;
// expressions of the simple form are neither compiled nor cached.
RegexOutcome findExpressionMatch(std::string_view expression, unsigned flags,
                                 std::string_view text,
                                 std::vector<std::string_view> &groups,
                                 ExpressionCache &cache);

} // namespace trovex
