// Tests of the registry of temporary files removed on interruption, and
// of their removal by a fatal error.
#include "support/system/InterruptCleanups.h"

#include "support/errors/ErrorValue.h"
#include "support/system/ErrorHooks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace trovex {
namespace {

std::string makeFile(const std::string &name) {
  const std::string path = "/tmp/trovex-cleanup-" + std::to_string(getpid()) +
                           "-" + name;
  FILE *file = std::fopen(path.c_str(), "w");
  EXPECT_NE(file, nullptr);
  std::fclose(file);
  return path;
}

bool exists(const std::string &path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(InterruptCleanupsTest, RegisteredFilesAreRemoved) {
  const std::string kept = makeFile("kept");
  const std::string removed = makeFile("removed");
  ASSERT_FALSE(addInterruptCleanupFile(kept.c_str()));
  ASSERT_FALSE(addInterruptCleanupFile(removed.c_str()));
  removeInterruptCleanupFile(kept.c_str());
  runInterruptCleanups();
  EXPECT_TRUE(exists(kept));
  EXPECT_FALSE(exists(removed));
  ::unlink(kept.c_str());
  // The table is empty again: running twice is harmless.
  runInterruptCleanups();
}

TEST(InterruptCleanupsTest, FullTableAndLongPathsAreRefused) {
  const std::string tooLong(kMaxCleanupPath + 1, 'x');
  EXPECT_TRUE(addInterruptCleanupFile(tooLong.c_str()));
  std::vector<std::string> paths;
  for (size_t i = 0; i < kMaxCleanupFiles; ++i) {
    paths.push_back("/nonexistent/trovex-" + std::to_string(i));
    ASSERT_FALSE(addInterruptCleanupFile(paths.back().c_str()));
  }
  EXPECT_TRUE(addInterruptCleanupFile("/nonexistent/one-too-many"));
  for (const std::string &path : paths)
    removeInterruptCleanupFile(path.c_str());
  EXPECT_FALSE(addInterruptCleanupFile("/nonexistent/fits-again"));
  removeInterruptCleanupFile("/nonexistent/fits-again");
}

using InterruptCleanupsDeathTest = ::testing::Test;

// Registering a file is enough for a fatal error to remove it: the
// registry hands its removal to the error layer itself.
TEST_F(InterruptCleanupsDeathTest, FatalErrorRemovesRegisteredFiles) {
  const std::string path = makeFile("fatal");
  EXPECT_DEATH(
      {
        if (addInterruptCleanupFile(path.c_str()))
          std::abort();
        fatalError("stop");
      },
      "^ZORVAN ERROR: stop\n$");
  EXPECT_FALSE(exists(path));
  ::unlink(path.c_str());
}

// The hooks the entry points install: the clean-up, and a stack trace
// under unreachable's lines, which names unreachable's own frame.
TEST_F(InterruptCleanupsDeathTest, InstalledHooksPrintATrace) {
  EXPECT_DEATH(
      {
        installErrorHooks();
        unreachable("bad state");
      },
      "^bad state\nUNREACHABLE executed!\n.*trovex::unreachable");
}

} // namespace
} // namespace trovex
