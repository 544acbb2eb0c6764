// The dump settings derived from repeated dump options.
#include "run/DumpSettings.h"

#include <gtest/gtest.h>

#include <vector>

namespace trovex {
namespace {

// Each row gives the mode, filter and context options as repeated on the command line, then the
// settings expected. With no options the settings are mode Fail, filter Error and context 5.
// Always or Help wins over Never. Mode Always alone brings filter All, but an explicit filter such
// as Annotation keeps its value. The largest filter and context win, e.g. contexts 2, 7, 3 give 7
// and 4294967295 beats 1.
TEST(DumpSettingsTest, LargestOccurrenceWins) {
  using M = DumpMode;
  using F = DumpFilter;
  struct Row {
    std::vector<M> modes;
    std::vector<F> filters;
    std::vector<uint32_t> contexts;
    M mode;
    F filter;
    uint32_t context;
  } rows[] = {
      {{}, {}, {}, M::Fail, F::Error, 5},
      {{M::Never, M::Always}, {}, {}, M::Always, F::All, 5},
      {{M::Never, M::Help}, {}, {}, M::Help, F::Error, 5},
      {{M::Fail}, {F::Error, F::AnnotationFull}, {2, 7, 3}, M::Fail,
       F::AnnotationFull, 7},
      {{M::Always}, {F::Annotation}, {0}, M::Always, F::Annotation, 0},
      {{M::Never}, {}, {4294967295u, 1}, M::Never, F::Error, 4294967295u},
  };
  for (const Row &row : rows) {
    DumpSettings s = computeDumpSettings(row.modes, row.filters, row.contexts);
    EXPECT_EQ(s.mode, row.mode);
    EXPECT_EQ(s.filter, row.filter);
    EXPECT_EQ(s.context, row.context);
  }
}

} // namespace
} // namespace trovex
