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

// What a directive keeps apart from its pattern, in the pattern arena: the
// implicit list it starts with, its prefix and its own NOT and DAG patterns,
// which follow this header. Directives without patterns of their own whose
// prefix stands within reach of their pattern (see
// DirectiveType::prefixDistance) share one header per prefix length.
struct DirectiveExtras {
  // Null, or the implicit list (without leading run) all directives share.
  const PatternList *implicit;
  // Where the prefix starts when the pattern's type does not tell (the
  // end-of-file pseudo-directive, a prefix far before its pattern); else
  // null.
  const char *farPrefix;
  uint32_t ownCount;
  uint32_t prefixSize;

  // The ownCount patterns stored right after the header.
  const CheckPattern *own() const {
    return reinterpret_cast<const CheckPattern *>(this + 1);
  }
};
static_assert(sizeof(DirectiveExtras) % alignof(CheckPattern) == 0);

// A positive directive (Plain, Next, Same, Label, Empty) or the EndOfFile
// pseudo-directive. 48 bytes: the pattern and the extras; everything else,
// the same for most directives, is in the extras.
class CheckDirective {
public:
  // extras (which must outlive the directive) gives the prefix, with the
  // pattern's prefixDistance unless it has a farPrefix, the implicit list
  // and the own patterns.
  CheckDirective(CheckPattern directivePattern, const DirectiveExtras &extras)
      : pattern(std::move(directivePattern)), extras_(&extras) {}

  CheckPattern pattern;

  // The prefix where it stands in the check file (for the end-of-file
  // pseudo-directive, the first check prefix of the options).
  std::string_view prefix() const {
    const char *start = extras_->farPrefix
                            ? extras_->farPrefix
                            : pattern.location() - pattern.type().prefixDistance;
    return {start, extras_->prefixSize};
  }
  // First character of the pattern text, after skipped blanks; for the
  // end-of-file pseudo-directive, the end of the check text.
  SourcePos location() const { return pattern.location(); }
  // Implicit patterns first, then the NOT and DAG patterns in file order.
  PatternList dagNotPatterns() const {
    return extras_->implicit
               ? PatternList(*extras_->implicit, extras_->own(),
                             extras_->ownCount)
               : PatternList(extras_->own(), extras_->ownCount);
  }
  // The number of NOT and DAG patterns written before the directive.
  size_t ownDagNotCount() const { return extras_->ownCount; }

private:
  const DirectiveExtras *extras_;
};

// One directive per check-file line is kept; the layout above is what the
// memory of a check file of millions of lines was measured with.
static_assert(sizeof(CheckDirective) == 48);

// The directives of a check file, in file order. A large list lives in
// large pages: it is written once, directive by directive.
using DirectiveList =
    std::vector<CheckDirective, LargePageAllocator<CheckDirective>>;

} // namespace trovex
