// Telling a misspelt directive among the prefix occurrences the checker
// reads as text, and finding the directive its author most likely meant.
//
// A misspelt directive is a word that starts with a check prefix where a
// directive may start and then continues with "-" and a suffix, with a
// modifier list, or with blanks, before a ":" — and that the checker does
// not read as a directive. Nothing here keeps views past a call.
#pragma once

#include "suite/DirectiveScan.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace trovex::suite {

struct Misspelling {
  std::string word;   // the whole word, prefix to ":" included
  std::string prefix; // the check prefix it starts with
  // The directive meant, when one is close enough (see the .cpp for the
  // distance), e.g. "CHECK-NEXT:".
  std::optional<std::string> suggestion;
  // Set when the word is a directive of prefix, but a longer prefix that
  // matches at the same place is taken first, so the checker skips it.
  std::string shadowedBy;
};

// The misspelling that starts at occurrence (a prefix occurrence that
// scanner's scan skipped; the view may run on past the word, to the end of
// the text), or nullopt when the word there is no misspelling: "CHECKS:",
// "CHECK-FOO" with no colon, and so on.
std::optional<Misspelling> findMisspelling(std::string_view occurrence,
                                           const DirectiveScanner &scanner);

// The optimal-string-alignment distance (insertions, deletions,
// substitutions and swaps of two neighbours each cost 1) between a and b.
size_t swapEditDistance(std::string_view a, std::string_view b);

} // namespace trovex::suite
