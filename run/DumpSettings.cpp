// Derives the dump settings from repeated dump options. The enumerations are
// ordered so that "largest" is the value listed first in each option's help.
#include "run/DumpSettings.h"

#include <algorithm>

namespace trovex {

DumpSettings computeDumpSettings(const std::vector<DumpMode> &modes,
                                 const std::vector<DumpFilter> &filters,
                                 const std::vector<uint32_t> &contexts) {
  DumpSettings settings;
  if (!modes.empty())
    settings.mode = *std::max_element(modes.begin(), modes.end());
  if (!filters.empty())
    settings.filter = *std::max_element(filters.begin(), filters.end());
  else
    settings.filter = settings.mode == DumpMode::Always ? DumpFilter::All
                                                        : DumpFilter::Error;
  if (!contexts.empty())
    settings.context = *std::max_element(contexts.begin(), contexts.end());
  return settings;
}

} // namespace trovex
