// Merging the check lines that several RUN lines' outputs call for into one
// list, and choosing the prefix of each line: a line common to a set of
// runs goes under the prefix that exactly those runs name.
//
// Lines are compared as whole texts (directive suffix and pattern). Results
// own their text.
#pragma once

#include "suite/CheckWriter.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace trovex::suite {

// One line of the merged list and the runs (indexes, ascending) whose lists
// hold it.
struct AlignedLine {
  CheckLine line;
  std::vector<size_t> runs;
};

// Merges the runs' lists: each run's list is aligned (longest common
// subsequence) against the merged list of the runs before it, starting from
// the first run's list. Every run's lines keep their order in the result.
// Where the order is free, lines common to more runs come first, then lines
// of earlier runs. A run whose list is absent (nullopt) takes no part.
std::vector<AlignedLine>
alignRuns(const std::vector<std::optional<std::vector<CheckLine>>> &lists);

// The same merge over plain keys (block labels), for ordering blocks: the
// keys of every list in a common order that keeps each list's order.
std::vector<std::string>
mergeKeyOrders(const std::vector<std::vector<std::string>> &lists);

// A line of the merged list with its prefix.
struct PrefixedLine {
  std::string prefix;
  CheckLine line;
};

// A line whose runs no prefix belongs to exactly.
struct PrefixConflict {
  CheckLine line;
  std::vector<size_t> runs;
  size_t position = 0; // index in the merged list
};

// The prefix of each merged line: among the prefixes named by exactly the
// line's runs, the first in RUN-line order (runPrefixes[run] in order).
// Returns the first conflict instead when a line has no such prefix.
struct PrefixAssignment {
  std::vector<PrefixedLine> lines;
  std::optional<PrefixConflict> conflict;
};
PrefixAssignment
assignPrefixes(const std::vector<AlignedLine> &merged,
               const std::vector<std::vector<std::string>> &runPrefixes);

} // namespace trovex::suite
