// Loading an input ahead on a thread gives exactly what loading it on the
// calling thread gives, and only large regular files are loaded ahead.
#include "run/InputLoader.h"

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace trovex {
namespace {

class InputLoaderTest : public TempFolderTest {};

// Lines with tabs, runs of blanks and CR LF ends, to at least size bytes.
std::string assemblyOfSize(size_t size) {
  std::string text;
  for (unsigned i = 0; text.size() < size; ++i)
    text += "\tmovl\t%eax,  " + std::to_string(i) + "(%rsp)\r\n";
  return text;
}

TEST_F(InputLoaderTest, LoadedAheadEqualsLoadedInPlace) {
  const std::string path =
      writeFile("large.s", assemblyOfSize(InputLoader::kMinimumSize + 5));
  for (bool strict : {false, true}) {
    SCOPED_TRACE(strict);
    NormalizedText copy;
    LoadedText direct = loadNormalizedFile(path, copy, strict);
    ASSERT_FALSE(direct.error);

    InputLoader loader(path, strict);
    ASSERT_TRUE(loader.loads(path, strict));
    EXPECT_FALSE(loader.loads(path, !strict));
    EXPECT_FALSE(loader.loads(path + "x", strict));
    LoadedText ahead = loader.take();
    ASSERT_FALSE(ahead.error);
    EXPECT_EQ(ahead.normalized, direct.normalized);
    // Handed over once.
    EXPECT_FALSE(loader.loads(path, strict));
  }
}

TEST_F(InputLoaderTest, SmallFilesStandardInputAndMissingFilesAreLeftAlone) {
  const std::string small = writeFile("small.s", assemblyOfSize(1000));
  const std::string missing = directory_ + "/missing.s";
  for (const std::string &path : {small, std::string("-"), missing, directory_}) {
    SCOPED_TRACE(path);
    InputLoader loader(path, false);
    EXPECT_FALSE(loader.loads(path, false));
  }
  NormalizedText copy;
  LoadedText failed = loadNormalizedFile(missing, copy, false);
  EXPECT_EQ(failed.error, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(failed.normalized.empty());
}

} // namespace
} // namespace trovex
