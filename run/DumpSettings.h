// The settings of the annotated input dump: when it is printed, which input
// lines it shows and how much context surrounds them.
//
// Plain values derived once after option parsing from every occurrence of
// the dump options; nothing here points into other data.
#pragma once

#include <cstdint>
#include <vector>

namespace trovex {

// When the dump is printed. Ordered: a larger value takes precedence when
// the option is given several times.
enum class DumpMode : uint32_t { Never = 0, Fail = 1, Always = 2, Help = 3 };

// Which input lines the dump selects. Ordered like DumpMode.
enum class DumpFilter : uint32_t {
  Error = 0,
  Annotation = 1,
  AnnotationFull = 2,
  All = 3,
};

// The effective dump settings of a run.
struct DumpSettings {
  DumpMode mode = DumpMode::Fail;
  DumpFilter filter = DumpFilter::Error;
  // Lines shown before and after each selected line.
  uint32_t context = 5;
};

// Combines every occurrence of the three dump options: the largest value of
// each wins. Without a mode the mode is fail; without a filter it is all for
// mode always and error otherwise; without a context it is 5.
DumpSettings computeDumpSettings(const std::vector<DumpMode> &modes,
                                 const std::vector<DumpFilter> &filters,
                                 const std::vector<uint32_t> &contexts);

} // namespace trovex
