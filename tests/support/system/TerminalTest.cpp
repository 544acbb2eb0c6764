// Tests of the terminal, page-size, descriptor and error-text queries.
#include "support/system/Terminal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace trovex {
namespace {

// The escape is "ESC[0;", then "1;" when bold, then 3 for a foreground or 4 for a background, then
// the color digit and "m"; for example (2, bold, background) gives "ESC[0;1;42m".
TEST(TerminalTest, ColorEscapeTable) {
  EXPECT_STREQ(colorEscape(1, true, false), "\x1b[0;1;31m");
  EXPECT_STREQ(colorEscape(0, false, false), "\x1b[0;30m");
  EXPECT_STREQ(colorEscape(7, false, true), "\x1b[0;47m");
  EXPECT_STREQ(colorEscape(2, true, true), "\x1b[0;1;42m");
  for (unsigned color = 0; color < 8; ++color) {
    const std::string digit(1, char('0' + color));
    EXPECT_EQ(colorEscape(color, false, false), "\x1b[0;3" + digit + "m");
    EXPECT_EQ(colorEscape(color, true, true), "\x1b[0;1;4" + digit + "m");
  }
  // Only the low three bits count.
  EXPECT_STREQ(colorEscape(8, false, false), "\x1b[0;30m");
  // 9 keeps only its low bits, 1, so it gives the same 31 as color 1.
  EXPECT_STREQ(colorEscape(9, true, false), "\x1b[0;1;31m");
  EXPECT_STREQ(colorEscape(15, false, true), "\x1b[0;47m");
}

TEST(TerminalTest, FixedEscapes) {
  EXPECT_STREQ(boldEscape(false), "\x1b[1m");
  // The bold escape is the same whichever value is passed.
  EXPECT_STREQ(boldEscape(true), "\x1b[1m");
  EXPECT_STREQ(reverseEscape(), "\x1b[7m");
  EXPECT_STREQ(resetEscape(), "\x1b[0m");
  EXPECT_FALSE(colorNeedsFlush());
}

// The write end of a pipe and the invalid descriptor -1 both count as no terminal and get no
// colors.
TEST(TerminalTest, PipesAndFilesHaveNoColors) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  EXPECT_FALSE(isTerminal(fds[1]));
  EXPECT_FALSE(terminalHasColors(fds[1]));
  ::close(fds[0]);
  ::close(fds[1]);
  EXPECT_FALSE(isTerminal(-1));
  EXPECT_FALSE(terminalHasColors(-1));
}

// Sets TERM for one scope and restores it afterwards.
class TermSetting {
public:
  // The old TERM is saved before it is changed, and a null value unsets TERM for the scope.
  explicit TermSetting(const char *value) {
    if (const char *old = std::getenv("TERM"))
      old_ = old;
    if (value)
      ::setenv("TERM", value, 1);
    else
      ::unsetenv("TERM");
  }
  ~TermSetting() {
    if (old_)
      ::setenv("TERM", old_->c_str(), 1);
    else
      ::unsetenv("TERM");
  }

private:
  std::optional<std::string> old_;
};

TEST(TerminalTest, TerminalColorsFollowTheTerminalDescription) {
  // A pseudo-terminal pair gives a real terminal descriptor even when the tests run without one;
  // where none can be opened, the test is skipped.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0)
    GTEST_SKIP() << "no pseudo-terminals here";
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  // O_NOCTTY keeps the slave side from becoming the process's controlling terminal.
  const int slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  EXPECT_TRUE(isTerminal(slave));
  {
    TermSetting term(nullptr);
    // Unset TERM, "dumb" and an unknown type each give no colors, even on a real terminal.
    EXPECT_FALSE(terminalHasColors(slave));
  }
  {
    TermSetting term("dumb");
    EXPECT_FALSE(terminalHasColors(slave));
  }
  {
    TermSetting term("no-such-terminal-type");
    EXPECT_FALSE(terminalHasColors(slave));
  }
  {
    TermSetting term("xterm-256color");
    EXPECT_TRUE(terminalHasColors(slave));
    // Asking again after the description was swapped back still works.
    EXPECT_TRUE(terminalHasColors(slave));
  }
  ::close(slave);
  ::close(master);
}

TEST(TerminalTest, PageSizeIsTheSystemsAndStable) {
  Result<size_t> first = pageSize();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(*first, size_t(::sysconf(_SC_PAGESIZE)));
  Result<size_t> second = pageSize();
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(*second, *first);
}

TEST(TerminalTest, CloseDescriptor) {
  const int fd = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(closeDescriptor(fd));
  // Success is an empty error code; closing the same descriptor a second time returns
  // bad_file_descriptor.
  EXPECT_EQ(closeDescriptor(fd), std::errc::bad_file_descriptor);
  // The signal mask is restored.
  sigset_t mask;
  ASSERT_EQ(pthread_sigmask(SIG_SETMASK, nullptr, &mask), 0);
  EXPECT_FALSE(sigismember(&mask, SIGINT));
}

TEST(TerminalTest, ErrorText) {
  // Code 0 gives an empty string, while an unknown code still gets some non-empty text.
  EXPECT_EQ(errorText(0), "");
  EXPECT_EQ(errorText(ENOENT), "No such file or directory");
  EXPECT_FALSE(errorText(123456).empty());
}

TEST(TerminalTest, RandomNumbersVary) {
  const uint32_t first = randomNumber();
  bool differs = false;
  // The test fails only if the first number and all eight that follow are equal.
  for (int i = 0; i < 8 && !differs; ++i)
    differs = randomNumber() != first;
  EXPECT_TRUE(differs);
}

} // namespace
} // namespace trovex
