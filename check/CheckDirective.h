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
#include <utility>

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
// pseudo-directive. 64 bytes: the views are kept as pointer and 32-bit size.
class CheckDirective {
public:
  CheckDirective(CheckPattern directivePattern, std::string_view prefix,
                 PatternList dagNotPatterns)
      : pattern(std::move(directivePattern)), prefixData_(prefix.data()),
        dagNotFirst_(dagNotPatterns.begin()),
        prefixSize_(uint32_t(prefix.size())),
        dagNotCount_(uint32_t(dagNotPatterns.size())) {}

  CheckPattern pattern;

  // The prefix where it stands in the check file.
  std::string_view prefix() const { return {prefixData_, prefixSize_}; }
  // First character of the pattern text, after skipped blanks; for the
  // end-of-file pseudo-directive, the end of the check text.
  SourcePos location() const { return pattern.location(); }
  // Implicit patterns first, then the NOT and DAG patterns in file order.
  PatternList dagNotPatterns() const { return {dagNotFirst_, dagNotCount_}; }
  void setDagNotPatterns(PatternList patterns) {
    dagNotFirst_ = patterns.begin();
    dagNotCount_ = uint32_t(patterns.size());
  }

private:
  const char *prefixData_;
  const CheckPattern *dagNotFirst_;
  uint32_t prefixSize_;
  uint32_t dagNotCount_;
};

} // namespace trovex
