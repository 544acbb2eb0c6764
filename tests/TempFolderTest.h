// A test fixture with a temporary folder of its own: the files a test
// writes there are removed, with the folder, when it ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace trovex {

class TempFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    char pattern[] = "/tmp/trovex-test-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    for (const std::string &path : created_)
      ::unlink(path.c_str());
    ::rmdir(directory_.c_str());
  }

  // Writes bytes to the file name in the folder and returns its path.
  std::string writeFile(const std::string &name, const std::string &bytes) {
    const std::string path = directory_ + "/" + name;
    FILE *file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    created_.push_back(path);
    return path;
  }

  std::string directory_;
  // Removed when the test ends; a test adds what it makes by other means.
  std::vector<std::string> created_;
};

} // namespace trovex
