// Tests for ending the process on purpose: the status reaches the parent
// and what the standard streams still held is written first.
#include "support/system/ProgramExit.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

TEST(ProgramExitTest, FlushesAndExitsWithTheStatus) {
  for (int status : {0, 1, 3}) {
    EXPECT_EXIT(
        {
          standardError() << "last words " << status;
          endProgram(status);
        },
        ::testing::ExitedWithCode(status), "last words " + std::to_string(status));
  }
}

} // namespace
} // namespace trovex
