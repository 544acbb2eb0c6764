// One positive directive of the check file, with the NOT and DAG patterns
// that must be settled before it.
//
// prefix and location point into the check-file buffer (or, for the
// end-of-file pseudo-directive, into the options' prefix texts and the
// check-file buffer); both outlive the directive.
#pragma once

#include "check/CheckPattern.h"

#include <string_view>
#include <vector>

namespace trovex {

// A positive directive (Plain, Next, Same, Label, Empty) or the EndOfFile
// pseudo-directive.
struct CheckDirective {
  CheckPattern pattern;
  // The prefix where it stands in the check file.
  std::string_view prefix;
  // First character of the pattern text, after skipped blanks.
  SourcePos location = nullptr;
  // Implicit patterns first, then the NOT and DAG patterns in file order.
  std::vector<CheckPattern> dagNotPatterns;
};

} // namespace trovex
