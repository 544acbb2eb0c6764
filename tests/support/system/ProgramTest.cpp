// Tests for findProgram and runProgramAndWait: the search rules, the exit
// code mapping, redirections and the environment handed to the child.
//
// Each test works in its own fresh directory under the temporary directory.
#include "support/system/Program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace trovex {
namespace {

// Each test gets a fresh directory from mkdtemp, and TearDown puts PATH back and deletes that
// directory, so tests that change PATH or leave files behind don't affect each other.
class ProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so after the call pattern holds the path of
    // the directory it created.
    std::string pattern = ::testing::TempDir() + "trovex-program-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    // When PATH is unset, savedPath_ stays empty, and TearDown then sets PATH to the empty string
    // instead of leaving it unset.
    if (const char *path = ::getenv("PATH"))
      savedPath_ = path;
  }
  void TearDown() override {
    ::setenv("PATH", savedPath_.c_str(), 1);
    // The single quotes keep a path with spaces in one piece for the shell, and a failed removal
    // fails the test.
    std::string command = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // Writes a file with the given mode and returns its path.
  std::string writeFile(const std::string &name, const std::string &text,
                        mode_t mode) {
    std::string path = dir_ + "/" + name;
    // The temporary ofstream is flushed and closed at the end of this statement, so the text is on
    // disk before chmod sets the mode.
    std::ofstream(path) << text;
    ::chmod(path.c_str(), mode);
    return path;
  }

  std::string readFile(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  // Runs "/bin/sh -c script".
  int runShell(const std::string &script) {
    // args[0] is only the name the program sees as its own; the file that runs is the path passed
    // separately.
    const std::string args[] = {"sh", "-c", script};
    return runProgramAndWait("/bin/sh", args);
  }

  std::string dir_;
  std::string savedPath_;
};

TEST_F(ProgramTest, NameWithSlashIsReturnedUntested) {
  // The name contains a slash, so it is returned as given even though no such file exists.
  Result<std::string> found = findProgram("no/such/program");
  ASSERT_TRUE(found.ok());
  EXPECT_EQ(found.value(), "no/such/program");
}

TEST_F(ProgramTest, FindsFirstRunnableRegularFileInGivenDirectories) {
  std::string first = dir_ + "/first", second = dir_ + "/second";
  ASSERT_EQ(::mkdir(first.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(second.c_str(), 0755), 0);
  // Not executable, then a directory of the same name: both skipped.
  writeFile("first/tool", "#!/bin/sh\n", 0644);
  ASSERT_EQ(::mkdir((second + "/other").c_str(), 0755), 0);
  writeFile("second/tool", "#!/bin/sh\n", 0755);
  writeFile("first/other", "#!/bin/sh\n", 0755);

  // Neither the empty entry nor first yields a runnable file named tool, so the match has to come
  // from the third entry.
  const std::string dirs[] = {"", first, second};
  Result<std::string> tool = findProgram("tool", dirs);
  ASSERT_TRUE(tool.ok());
  EXPECT_EQ(tool.value(), second + "/tool");
  // With second listed first, its "other" is a directory and is skipped, so the regular file in
  // first is the result.
  const std::string reversed[] = {second, first};
  Result<std::string> other = findProgram("other", reversed);
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other.value(), first + "/other");

  Result<std::string> missing = findProgram("absent", dirs);
  ASSERT_FALSE(missing.ok());
  // A name found in none of the directories reports no_such_file_or_directory.
  EXPECT_EQ(codeOfError(missing.takeError()),
            std::make_error_code(std::errc::no_such_file_or_directory));
}

TEST_F(ProgramTest, SearchesPathWhenNoDirectoriesAreGiven) {
  writeFile("tool", "#!/bin/sh\n", 0755);
  ::setenv("PATH", ("::/nonexistent:" + dir_ + ":").c_str(), 1);
  Result<std::string> tool = findProgram("tool");
  ASSERT_TRUE(tool.ok());
  EXPECT_EQ(tool.value(), dir_ + "/tool");

  ::unsetenv("PATH");
  Result<std::string> none = findProgram("tool");
  EXPECT_FALSE(none.ok());
  if (!none.ok())
    discardError(none.takeError());
}

// Statuses up to 125 come back unchanged; 126 and 127, which the shell uses for a command it
// cannot execute or cannot find, both give -1; death by any signal gives -2.
TEST_F(ProgramTest, ExitCodesMapToResults) {
  struct Case {
    const char *script;
    int expected;
  } cases[] = {
      {"exit 0", 0},
      {"exit 3", 3},
      {"exit 125", 125},
      {"exit 126", -1}, // cannot be executed
      {"exit 127", -1}, // not found
      {"kill -9 $$", -2},
      {"kill -TERM $$", -2},
  };
  for (const Case &c : cases)
    EXPECT_EQ(runShell(c.script), c.expected) << c.script;
}

// A program that never starts also gives -1, whether the file is missing, not executable or in a
// format the system cannot run.
TEST_F(ProgramTest, ProgramThatCannotStartGivesMinusOne) {
  const std::string args[] = {"x"};
  EXPECT_EQ(runProgramAndWait(dir_ + "/missing", args), -1);
  // Exists but is not executable.
  std::string plain = writeFile("plain", "#!/bin/sh\nexit 0\n", 0644);
  EXPECT_EQ(runProgramAndWait(plain, args), -1);
  // Executable but the system cannot run its format.
  std::string junk = writeFile("junk", "\x7f" "ELFjunk", 0755);
  EXPECT_EQ(runProgramAndWait(junk, args), -1);
}

TEST_F(ProgramTest, ArgumentsReachTheProgramUnchanged) {
  std::string out = dir_ + "/out";
  // sh -c takes the argument after the script as $0, so "name" prints first, and "$HOME" and
  // ";echo x" come out literally because no shell rewrites the arguments on the way in.
  const std::string args[] = {"sh", "-c", "printf '%s|' \"$0\" \"$@\"",
                              "name", "a b", "$HOME", ";echo x"};
  // The redirects are ordered input, output, error, and nullopt leaves that stream as the
  // parent's.
  const std::optional<std::string> redirects[] = {std::nullopt, out,
                                                  std::nullopt};
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, std::nullopt, redirects), 0);
  EXPECT_EQ(readFile(out), "name|a b|$HOME|;echo x|");
}

TEST_F(ProgramTest, RedirectsInputOutputAndError) {
  std::string in = writeFile("in", "from the input file\n", 0644);
  std::string out = dir_ + "/out", err = dir_ + "/err";
  const std::string args[] = {"sh", "-c", "cat; echo oops >&2"};
  const std::optional<std::string> redirects[] = {in, out, err};
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, std::nullopt, redirects), 0);
  EXPECT_EQ(readFile(out), "from the input file\n");
  EXPECT_EQ(readFile(err), "oops\n");
  struct stat status;
  ASSERT_EQ(::stat(out.c_str(), &status), 0);
  // The umask can only be read by setting it, so it is set to 0 and put back at once; with a mask
  // of 022 the output file must have mode 0644.
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ProgramTest, SamePathForOutputAndErrorSharesOneFile) {
  std::string both = dir_ + "/both";
  const std::string args[] = {"sh", "-c",
                              "echo one; echo two >&2; echo three"};
  // Output and error name one path, yet "two" lands between "one" and "three" and nothing is
  // overwritten, so both streams write through one shared file position.
  const std::optional<std::string> redirects[] = {std::string(), both, both};
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, std::nullopt, redirects), 0);
  EXPECT_EQ(readFile(both), "one\ntwo\nthree\n");
}

TEST_F(ProgramTest, EmptyPathMeansDevNull) {
  // Standard input from /dev/null: nothing to count.
  std::string out = dir_ + "/out";
  const std::string args[] = {"sh", "-c", "wc -c"};
  const std::optional<std::string> redirects[] = {std::string(), out,
                                                  std::string()};
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, std::nullopt, redirects), 0);
  // An empty path for input reads from /dev/null, so wc counts 0 bytes; an empty path for error
  // sends it to /dev/null too.
  EXPECT_EQ(readFile(out), "0\n");
}

TEST_F(ProgramTest, GivenEnvironmentReplacesTheCurrentOne) {
  std::string out = dir_ + "/out";
  ::setenv("TROVEX_PROGRAM_TEST_OUTER", "outer", 1);
  const std::string args[] = {
      "sh", "-c", "echo \"[$TROVEX_PROGRAM_TEST_OUTER][$ONLY]\""};
  const std::optional<std::string> redirects[] = {std::nullopt, out,
                                                  std::nullopt};
  const std::string env[] = {"ONLY=given"};
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, env, redirects), 0);
  // The outer variable is missing and ONLY is set, so the child received the given list and
  // nothing else.
  EXPECT_EQ(readFile(out), "[][given]\n");
  const std::optional<std::string> second[] = {std::nullopt, out + "2",
                                               std::nullopt};
  // With no environment given, the child inherits the current one, including the variable set
  // above.
  ASSERT_EQ(runProgramAndWait("/bin/sh", args, std::nullopt, second), 0);
  EXPECT_EQ(readFile(out + "2"), "[outer][]\n");
  ::unsetenv("TROVEX_PROGRAM_TEST_OUTER");
}

} // namespace
} // namespace trovex
