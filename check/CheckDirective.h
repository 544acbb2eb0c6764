// One positive directive of the check file, with the NOT and DAG patterns
// that must be settled before it.
//
// prefix and location point into the check-file buffer (or, for the
// end-of-file pseudo-directive, into the options' prefix texts and the
// check-file buffer); both outlive the directive.
#pragma once

#include "check/CheckPattern.h"
#include "support/system/LargePages.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace trovex {

// A read-only list of patterns kept elsewhere (in the CheckEngine): a
// leading run that many lists share (the implicit NOT patterns, kept once
// for the whole check file), then a run of the list's own. Both runs must
// outlive the list.
class PatternList {
public:
  PatternList() = default;
  // The count patterns from first.
  PatternList(const CheckPattern *first, size_t count)
      : ownFirst_(first), ownCount_(count) {}
  // The patterns of shared (which must have no leading run itself), then
  // the count patterns from first.
  PatternList(const PatternList &shared, const CheckPattern *first,
              size_t count)
      : sharedFirst_(shared.ownFirst_), sharedCount_(shared.ownCount_),
        ownFirst_(first), ownCount_(count) {}

  size_t size() const { return sharedCount_ + ownCount_; }
  bool empty() const { return size() == 0; }
  const CheckPattern &operator[](size_t index) const {
    return index < sharedCount_ ? sharedFirst_[index]
                                : ownFirst_[index - sharedCount_];
  }

private:
  const CheckPattern *sharedFirst_ = nullptr;
  size_t sharedCount_ = 0;
  const CheckPattern *ownFirst_ = nullptr;
  size_t ownCount_ = 0;
};

// A positive directive (Plain, Next, Same, Label, Empty) or the EndOfFile
// pseudo-directive. 72 bytes: the views are kept as pointer and 32-bit size,
// and the implicit patterns, the same before every directive, are one list
// that all directives point at rather than copies in each.
class CheckDirective {
public:
  // implicitPatterns is null or a list without leading run that outlives
  // the directive; ownCount is the number of the directive's own NOT and
  // DAG patterns, whose run is set by setOwnDagNotPatterns.
  CheckDirective(CheckPattern directivePattern, std::string_view prefix,
                 const PatternList *implicitPatterns, size_t ownCount)
      : pattern(std::move(directivePattern)), prefixData_(prefix.data()),
        implicit_(implicitPatterns), ownFirst_(nullptr),
        prefixSize_(uint32_t(prefix.size())), ownCount_(uint32_t(ownCount)) {}

  CheckPattern pattern;

  // The prefix where it stands in the check file.
  std::string_view prefix() const { return {prefixData_, prefixSize_}; }
  // First character of the pattern text, after skipped blanks; for the
  // end-of-file pseudo-directive, the end of the check text.
  SourcePos location() const { return pattern.location(); }
  // Implicit patterns first, then the NOT and DAG patterns in file order.
  PatternList dagNotPatterns() const {
    return implicit_ ? PatternList(*implicit_, ownFirst_, ownCount_)
                     : PatternList(ownFirst_, ownCount_);
  }
  // The number of NOT and DAG patterns written before the directive.
  size_t ownDagNotCount() const { return ownCount_; }
  // Points the directive at the run of its own NOT and DAG patterns (as
  // many as ownDagNotCount).
  void setOwnDagNotPatterns(const CheckPattern *first) { ownFirst_ = first; }

private:
  const char *prefixData_;
  const PatternList *implicit_;
  const CheckPattern *ownFirst_;
  uint32_t prefixSize_;
  uint32_t ownCount_;
};

// One directive per check-file line is kept; the layout above is what the
// memory of a check file of millions of lines was measured with.
static_assert(sizeof(CheckDirective) == 72);

// The directives of a check file, in file order. A large list lives in
// large pages: it is written once, directive by directive.
using DirectiveList =
    std::vector<CheckDirective, LargePageAllocator<CheckDirective>>;

} // namespace trovex
