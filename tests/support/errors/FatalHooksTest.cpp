// Tests of the fatal exits' hooks: fatalError runs the registered clean-up
// before aborting and unreachable prints through the registered stack
// trace printer; with none registered they print their lines alone.
#include "support/errors/ErrorValue.h"
#include "support/errors/FatalHooks.h"
#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace trovex {
namespace {

void writeCleanupMark() {
  static const char kMark[] = "clean-up ran\n";
  ssize_t written = ::write(2, kMark, sizeof(kMark) - 1);
  (void)written;
}

void printFakeTrace(OutStream &stream) { stream << "#0 fake frame\n"; }

using FatalHooksDeathTest = ::testing::Test;

TEST_F(FatalHooksDeathTest, FatalErrorRunsTheCleanupAfterItsLine) {
  EXPECT_DEATH(
      {
        setFatalCleanup(writeCleanupMark);
        fatalError("something broke");
      },
      "^ZORVAN ERROR: something broke\nclean-up ran\n$");
}

TEST_F(FatalHooksDeathTest, UnreachablePrintsThroughThePrinter) {
  EXPECT_DEATH(
      {
        setStackTracePrinter(printFakeTrace);
        unreachable("bad state");
      },
      "^bad state\nUNREACHABLE executed!\n#0 fake frame\n$");
}

TEST_F(FatalHooksDeathTest, NullHooksDoNothing) {
  EXPECT_DEATH(
      {
        setFatalCleanup(writeCleanupMark);
        setFatalCleanup(nullptr);
        setStackTracePrinter(printFakeTrace);
        setStackTracePrinter(nullptr);
        unreachable(nullptr, "File.cpp", 7);
      },
      "^UNREACHABLE executed at File.cpp:7!\n$");
}

} // namespace
} // namespace trovex
