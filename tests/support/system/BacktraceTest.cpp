// Tests for printBacktrace: the exchange with a stand-in symbolizer script
// written by the tests, the symbolizer lookup and disable switches, the
// fall-back to the unsymbolized form, and that form's layout.
//
// Each test gets a fresh directory with bin/ (the stand-in), tmp/ (TMPDIR)
// and log/ (what the stand-in saw); the environment is restored afterwards.
#include "support/system/Backtrace.h"

#include "support/output/OutStream.h"
#include "support/system/CrashGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dirent.h>
#include <fstream>
#include <limits.h>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace trovextest {
// Exported (the test program exports its symbols) so that the unsymbolized
// trace can name it.
void captureTrace(trovex::OutStream &stream, int depth);
__attribute__((noinline)) void captureTrace(trovex::OutStream &stream,
                                            int depth) {
  trovex::printBacktrace(stream, depth);
  asm volatile("" ::: "memory"); // keeps the call from becoming a tail call
}
} // namespace trovextest

namespace trovex {
namespace {

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

std::string readFile(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> listDirectory(const std::string &path) {
  std::vector<std::string> names;
  if (DIR *dir = ::opendir(path.c_str())) {
    while (dirent *entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..")
        names.push_back(name);
    }
    ::closedir(dir);
  }
  return names;
}

// True when both paths name the same existing file.
bool sameFile(const std::string &a, const std::string &b) {
  struct stat first, second;
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
         first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// True when one of the symbolizer's input lines names module.
bool namesModule(const std::vector<std::string> &input,
                 const std::string &module) {
  for (const std::string &each : input)
    if (each.substr(0, each.find(' ')) == module)
      return true;
  return false;
}

std::string selfPath() {
  char buffer[PATH_MAX];
  ssize_t size = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return size > 0 ? std::string(buffer, size_t(size)) : std::string();
}

const char *const kEnvironment[] = {"PATH",
                                    "TMPDIR",
                                    "TMP",
                                    "TEMP",
                                    "TEMPDIR",
                                    "ZORVAN_SYMBOLIZER_PATH",
                                    "ZORVAN_DISABLE_SYMBOLIZATION"};

constexpr const char *kUnsymbolizedHeader =
    "Stack dump without symbol names (ensure you have zorvan-symbolizer in "
    "your PATH or set the environment var `ZORVAN_SYMBOLIZER_PATH` to point "
    "to it):";

// The stand-in's answer for each input line: function and location lines
// for one address, each pair in a shell-quoted printf format.
constexpr const char *kPlainAnswer =
    "{ print \"fn_\" NR; print \"src.c:\" NR \":1\"; print \"\" }";

class BacktraceTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char *name : kEnvironment)
      if (const char *value = ::getenv(name))
        savedEnv_[name] = value;
    for (const char *name : kEnvironment)
      ::unsetenv(name);
    std::string pattern = ::testing::TempDir() + "trovex-backtrace-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    base_ = pattern;
    for (const char *sub : {"/bin", "/tmp", "/log"})
      ASSERT_EQ(::mkdir((base_ + sub).c_str(), 0755), 0);
    ::setenv("PATH", "/usr/bin:/bin", 1);
    ::setenv("TMPDIR", (base_ + "/tmp").c_str(), 1);
    self_ = selfPath();
    setBacktraceProgramPath(self_);
    setSymbolizationDisabled(false);
  }

  void TearDown() override {
    for (const char *name : kEnvironment)
      ::unsetenv(name);
    for (const auto &[name, value] : savedEnv_)
      ::setenv(name.c_str(), value.c_str(), 1);
    setBacktraceProgramPath("");
    setSymbolizationDisabled(false);
    std::string command = "rm -rf '" + base_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }

  // Writes the stand-in symbolizer into dir: it records its arguments, the
  // mode of its standard input, the temporary directory's entries and its
  // input, then prints what the awk program makes of the input.
  std::string writeSymbolizer(const std::string &dir, const std::string &awk,
                              int exitCode = 0) {
    std::string log = base_ + "/log";
    std::string path = dir + "/zorvan-symbolizer";
    std::ofstream(path) << "#!/bin/sh\n"
                        << "echo \"$*\" > '" << log << "/args'\n"
                        << "stat -L -c %a /proc/self/fd/0 > '" << log
                        << "/mode'\n"
                        << "ls \"$TMPDIR\" > '" << log << "/tmpfiles'\n"
                        << "cat > '" << log << "/input'\n"
                        << "awk '" << awk << "' '" << log << "/input'\n"
                        << "exit " << exitCode << "\n";
    ::chmod(path.c_str(), 0755);
    return path;
  }

  std::string trace(int depth = 0) {
    std::string text;
    StringOutStream stream(text);
    trovextest::captureTrace(stream, depth);
    return text;
  }

  bool symbolizerRan() { return ::access(logPath("args").c_str(), F_OK) == 0; }
  std::string logPath(const char *name) { return base_ + "/log/" + name; }

  // Checks the symbolized frames answered by kPlainAnswer.
  void expectPlainSymbolizedTrace(const std::string &text) {
    std::vector<std::string> input = splitLines(readFile(logPath("input")));
    std::vector<std::string> lines = splitLines(text);
    ASSERT_FALSE(input.empty());
    ASSERT_EQ(lines.size(), input.size()) << text;
    size_t width = size_t(std::log10(double(lines.size()))) + 2;
    std::regex frame(" *#([0-9]+) 0x[0-9a-f]{16} fn_([0-9]+) src\\.c:\\2:1");
    for (size_t i = 0; i < lines.size(); ++i) {
      std::smatch match;
      ASSERT_TRUE(std::regex_match(lines[i], match, frame)) << lines[i];
      EXPECT_EQ(match[1].str(), std::to_string(i));
      EXPECT_EQ(match[2].str(), std::to_string(i + 1));
      EXPECT_EQ(lines[i].find(" 0x"), width) << lines[i];
    }
  }

  std::map<std::string, std::string> savedEnv_;
  std::string base_;
  std::string self_;
};

TEST_F(BacktraceTest, SymbolizerExchangeFollowsTheFixedForms) {
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin", kPlainAnswer).c_str(), 1);
  std::string text = trace();
  expectPlainSymbolizedTrace(text);

  EXPECT_EQ(readFile(logPath("args")),
            "--functions=linkage --inlining --demangle\n");
  EXPECT_EQ(readFile(logPath("mode")), "600\n");
  // One line per address: module, blank, offset in hex without leading
  // zeros. This program is named by the program path.
  std::vector<std::string> input = splitLines(readFile(logPath("input")));
  std::regex line("(\\S+) 0x(0|[1-9a-f][0-9a-f]*)");
  for (const std::string &each : input)
    EXPECT_TRUE(std::regex_match(each, line)) << each;
  EXPECT_TRUE(namesModule(input, self_));
  // Both temporary files existed while the symbolizer ran, and are gone.
  std::vector<std::string> during = splitLines(readFile(logPath("tmpfiles")));
  ASSERT_EQ(during.size(), 2u);
  EXPECT_TRUE(std::regex_match(during[0], std::regex("symbolizer-input-[0-9a-f]{6}")));
  EXPECT_TRUE(std::regex_match(during[1], std::regex("symbolizer-output-[0-9a-f]{6}")));
  EXPECT_TRUE(listDirectory(base_ + "/tmp").empty());
}

TEST_F(BacktraceTest, RequestedDepthLimitsFramesAndSetsHeaderWidth) {
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin", kPlainAnswer).c_str(), 1);
  // Width of "#n": integer part of log10(depth) + 2.
  struct Case {
    int depth;
    const char *first;
  } cases[] = {{2, "#0 0x"}, {100, "  #0 0x"}, {1000, "   #0 0x"}};
  for (const Case &c : cases) {
    std::vector<std::string> lines = splitLines(trace(c.depth));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with(c.first)) << lines[0];
    std::vector<std::string> input = splitLines(readFile(logPath("input")));
    EXPECT_EQ(lines.size(), input.size());
    if (c.depth == 2) {
      EXPECT_EQ(input.size(), 2u);
    }
  }
}

TEST_F(BacktraceTest, UnknownNamesAndInlinedFrames) {
  // Line 1: nothing known. Line 2: two inlined frames. Line 3: location
  // only. Line 4: function only. Then one ordinary pair per address.
  std::string awk = "NR == 1 { print \"??\"; print \"??:0:0\"; print \"\"; next }"
                    "NR == 2 { print \"inner\"; print \"in.c:1:2\";"
                    "          print \"outer\"; print \"out.c:3:4\"; print \"\"; next }"
                    "NR == 3 { print \"??\"; print \"loc.c:5:6\"; print \"\"; next }"
                    "NR == 4 { print \"named\"; print \"??\"; print \"\"; next }"
                    "{ print \"fn\"; print \"src.c:9:9\"; print \"\" }";
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin", awk).c_str(), 1);
  std::vector<std::string> lines = splitLines(trace());
  std::vector<std::string> input = splitLines(readFile(logPath("input")));
  ASSERT_GE(input.size(), 5u);
  ASSERT_EQ(lines.size(), input.size() + 1);

  auto place = [&](size_t i) {
    size_t blank = input[i].find(' ');
    return "(" + input[i].substr(0, blank) + "+" + input[i].substr(blank + 1) +
           ")";
  };
  auto rest = [](const std::string &line) {
    return line.substr(line.find(" 0x") + 20);
  };
  auto address = [](const std::string &line) {
    return line.substr(line.find(" 0x") + 1, 18);
  };
  EXPECT_EQ(rest(lines[0]), place(0));
  EXPECT_EQ(rest(lines[1]), "inner in.c:1:2");
  EXPECT_EQ(rest(lines[2]), "outer out.c:3:4");
  EXPECT_EQ(address(lines[1]), address(lines[2]));
  EXPECT_NE(address(lines[0]), address(lines[1]));
  EXPECT_EQ(rest(lines[3]), "loc.c:5:6");
  EXPECT_EQ(rest(lines[4]), "named " + place(3));
  EXPECT_EQ(rest(lines[5]), "fn src.c:9:9");
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find("#" + std::to_string(i) + " 0x"),
              std::string::npos)
        << lines[i];
}

TEST_F(BacktraceTest, SymbolizerLookup) {
  std::string bin = base_ + "/bin";
  writeSymbolizer(bin, kPlainAnswer);

  // Beside the program, when the program path has a directory part. The
  // program file does not exist, so the main module is named after the
  // running executable.
  setBacktraceProgramPath(bin + "/prog");
  expectPlainSymbolizedTrace(trace());
  std::vector<std::string> input = splitLines(readFile(logPath("input")));
  bool namesSelf = false;
  for (const std::string &each : input)
    namesSelf |= sameFile(each.substr(0, each.find(' ')), self_);
  EXPECT_TRUE(namesSelf);
  EXPECT_FALSE(namesModule(input, bin + "/prog"));
  ::unlink(logPath("args").c_str());

  // On the search path.
  setBacktraceProgramPath("prog");
  ::setenv("PATH", ("/usr/bin:/bin:" + bin).c_str(), 1);
  expectPlainSymbolizedTrace(trace());
  ::unlink(logPath("args").c_str());

  // The environment variable names a missing file: found unchanged, fails
  // to run, and the unsymbolized form follows.
  ::setenv("ZORVAN_SYMBOLIZER_PATH", (base_ + "/missing/x").c_str(), 1);
  EXPECT_EQ(splitLines(trace())[0], kUnsymbolizedHeader);
  EXPECT_FALSE(symbolizerRan());

  // A symbolizer never symbolizes itself.
  ::setenv("ZORVAN_SYMBOLIZER_PATH", (bin + "/zorvan-symbolizer").c_str(), 1);
  setBacktraceProgramPath(bin + "/zorvan-symbolizer");
  EXPECT_EQ(splitLines(trace())[0], kUnsymbolizedHeader);
  EXPECT_FALSE(symbolizerRan());
}

TEST_F(BacktraceTest, DisableSwitchesSkipTheSymbolizer) {
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin", kPlainAnswer).c_str(), 1);
  ::setenv("ZORVAN_DISABLE_SYMBOLIZATION", "", 1); // set to anything
  EXPECT_EQ(splitLines(trace())[0], kUnsymbolizedHeader);
  ::unsetenv("ZORVAN_DISABLE_SYMBOLIZATION");
  setSymbolizationDisabled(true);
  EXPECT_EQ(splitLines(trace())[0], kUnsymbolizedHeader);
  EXPECT_FALSE(symbolizerRan());
  setSymbolizationDisabled(false);
  expectPlainSymbolizedTrace(trace());
}

TEST_F(BacktraceTest, FailingSymbolizerFallsBack) {
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin", kPlainAnswer, 1).c_str(), 1);
  std::vector<std::string> lines = splitLines(trace());
  EXPECT_TRUE(symbolizerRan());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], kUnsymbolizedHeader);
  EXPECT_TRUE(listDirectory(base_ + "/tmp").empty());
}

TEST_F(BacktraceTest, ShortSymbolizerOutputKeepsWhatWasPrinted) {
  // Only the first address is answered: the trace fails after one frame.
  ::setenv("ZORVAN_SYMBOLIZER_PATH",
           writeSymbolizer(base_ + "/bin",
                           "NR == 1 { print \"fn\"; print \"src.c:1:1\"; "
                           "print \"\" }")
               .c_str(),
           1);
  std::vector<std::string> lines = splitLines(trace());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(std::regex_match(lines[0],
                               std::regex(" *#0 0x[0-9a-f]{16} fn src\\.c:1:1")))
      << lines[0];
  EXPECT_EQ(lines[1], kUnsymbolizedHeader);
}

TEST_F(BacktraceTest, UnsymbolizedFormAlignsModulesAndDemangles) {
  setSymbolizationDisabled(true);
  std::vector<std::string> lines = splitLines(trace());
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[0], kUnsymbolizedHeader);

  std::string ownModule = self_.substr(self_.rfind('/') + 1);
  std::regex frame("([0-9]+) *( )(\\S*) *( )0x[0-9a-f]{16}(.*)");
  size_t addressColumn = std::string::npos;
  bool sawOwnFunction = false;
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string &line = lines[i];
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, frame)) << line;
    EXPECT_EQ(match[1].str(), std::to_string(i - 1));
    // "%-2d" and a blank: the module starts at column 3 for small numbers.
    if (i - 1 < 10) {
      EXPECT_EQ(line[2], ' ');
    }
    size_t column = line.find(" 0x");
    if (addressColumn == std::string::npos)
      addressColumn = column;
    EXPECT_EQ(column, addressColumn) << line;
    std::string tail = match[5].str();
    if (!tail.empty()) {
      EXPECT_TRUE(std::regex_match(tail, std::regex(" .+ \\+ [0-9]+")))
          << line;
    }
    if (tail.find("trovextest::captureTrace(trovex::OutStream&, int) + ") == 1) {
      sawOwnFunction = true;
      EXPECT_EQ(match[3].str(), ownModule);
    }
  }
  EXPECT_TRUE(sawOwnFunction);
}

} // namespace
} // namespace trovex
