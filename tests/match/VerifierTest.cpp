#include "MatchHarness.h"

#include <gtest/gtest.h>

namespace trovex::testing {
namespace {

TEST(VerifierTest, Smoke) {
  MatchHarness h;
  EXPECT_FALSE(h.run("CHECK: hello\nCHECK-NEXT: world\n", "hello\nthere wrld\n"));
  std::cout << h.diagnostics << "----\n" << h.recordSummary();
}

} // namespace
} // namespace trovex::testing
