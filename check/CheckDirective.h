// One positive directive of the check file, with the NOT and DAG patterns
// that must be settled before it.
//
// prefix and location point into the check-file buffer (or, for the
// end-of-file pseudo-directive, into the options' prefix texts and the
// check-file buffer); both outlive the directive.
#pragma once

#include "check/CheckPattern.h"

#include <cstdint>
#include <string_view>

namespace trovex {

// A read-only run of patterns kept elsewhere (in the CheckEngine), with the
// operations of a list.
class PatternList {
public:
  PatternList() = default;
  PatternList(const CheckPattern *first, size_t count)
      : first_(first), count_(count) {}

  const CheckPattern *begin() const { return first_; }
  const CheckPattern *end() const { return first_ + count_; }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const CheckPattern &operator[](size_t index) const { return first_[index]; }

private:
  const CheckPattern *first_ = nullptr;
  size_t count_ = 0;
};

// A positive directive (Plain, Next, Same, Label, Empty) or the EndOfFile
// pseudo-directive.
struct CheckDirective {
  CheckPattern pattern;
  // The prefix where it stands in the check file.
  std::string_view prefix;
  // Implicit patterns first, then the NOT and DAG patterns in file order.
  PatternList dagNotPatterns;

  // First character of the pattern text, after skipped blanks; for the
  // end-of-file pseudo-directive, the end of the check text.
  SourcePos location() const { return pattern.location(); }
};

} // namespace trovex
