// Terminal, page-size, descriptor, random and error-text queries.
//
// The terminfo routines keep global state (the current terminal), so every
// use of them happens under one lazily created lock. The curses headers are
// included last: they define macros with common names.
#include "support/system/Terminal.h"

#include "support/system/LazySingleton.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <unistd.h>

#define NCURSES_NOMACROS 1
#include <curses.h>
#include <term.h>

namespace trovex {

namespace {

LazySingleton<std::mutex> gTerminalLock;

// Indexed by background, bold and color number (see colorEscape).
constexpr const char *kColorEscapes[2][2][8] = {
    {{"\x1b[0;30m", "\x1b[0;31m", "\x1b[0;32m", "\x1b[0;33m", "\x1b[0;34m",
      "\x1b[0;35m", "\x1b[0;36m", "\x1b[0;37m"},
     {"\x1b[0;1;30m", "\x1b[0;1;31m", "\x1b[0;1;32m", "\x1b[0;1;33m",
      "\x1b[0;1;34m", "\x1b[0;1;35m", "\x1b[0;1;36m", "\x1b[0;1;37m"}},
    {{"\x1b[0;40m", "\x1b[0;41m", "\x1b[0;42m", "\x1b[0;43m", "\x1b[0;44m",
      "\x1b[0;45m", "\x1b[0;46m", "\x1b[0;47m"},
     {"\x1b[0;1;40m", "\x1b[0;1;41m", "\x1b[0;1;42m", "\x1b[0;1;43m",
      "\x1b[0;1;44m", "\x1b[0;1;45m", "\x1b[0;1;46m", "\x1b[0;1;47m"}}};

// Asks the terminal database; the caller holds gTerminalLock.
bool terminalDeclaresColors(int fd) {
  TERMINAL *previous = set_curterm(nullptr);
  int status = 0;
  bool answer = false;
  if (setupterm(nullptr, fd, &status) == OK)
    answer = tigetnum("colors") > 0;
  // Put the remembered description back and free the one set up here, also
  // when setting up failed part way.
  TERMINAL *made = set_curterm(previous);
  if (made && made != previous)
    del_curterm(made);
  return answer;
}

} // namespace

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

bool terminalHasColors(int fd) {
  if (!isTerminal(fd))
    return false;
  std::lock_guard<std::mutex> guard(*gTerminalLock);
  return terminalDeclaresColors(fd);
}

const char *colorEscape(unsigned color, bool bold, bool background) {
  return kColorEscapes[background ? 1 : 0][bold ? 1 : 0][color & 7];
}

const char *boldEscape(bool) { return "\x1b[1m"; }
const char *reverseEscape() { return "\x1b[7m"; }
const char *resetEscape() { return "\x1b[0m"; }
bool colorNeedsFlush() { return false; }

Result<size_t> pageSize() {
  struct Answer {
    long size;
    int error;
  };
  static const Answer answer = [] {
    errno = 0;
    const long size = ::sysconf(_SC_PAGESIZE);
    return Answer{size, size > 0 ? 0 : (errno ? errno : EINVAL)};
  }();
  if (answer.size <= 0)
    return errorFromCode(std::error_code(answer.error, std::generic_category()));
  return size_t(answer.size);
}

std::error_code closeDescriptor(int fd) {
  sigset_t all, old;
  if (sigfillset(&all) < 0)
    return std::error_code(errno, std::generic_category());
  if (sigemptyset(&old) < 0)
    return std::error_code(errno, std::generic_category());
  if (int error = pthread_sigmask(SIG_SETMASK, &all, &old))
    return std::error_code(error, std::generic_category());
  // Signals are blocked, so close is not interrupted; its error wins over a
  // failure to restore the mask.
  const int closeError = ::close(fd) < 0 ? errno : 0;
  const int restoreError = pthread_sigmask(SIG_SETMASK, &old, nullptr);
  if (closeError)
    return std::error_code(closeError, std::generic_category());
  if (restoreError)
    return std::error_code(restoreError, std::generic_category());
  return std::error_code();
}

uint32_t randomNumber() { return ::arc4random(); }

std::string errorText(int errorNumber) {
  if (errorNumber == 0)
    return std::string();
  char buffer[2000];
  buffer[0] = '\0';
  // The GNU routine may return a static text instead of filling buffer.
#if defined(__GLIBC__) && defined(_GNU_SOURCE)
  const char *text = ::strerror_r(errorNumber, buffer, sizeof(buffer) - 1);
  return std::string(text ? text : buffer);
#else
  if (::strerror_r(errorNumber, buffer, sizeof(buffer) - 1) != 0)
    buffer[0] = '\0';
  buffer[sizeof(buffer) - 1] = '\0';
  return std::string(buffer);
#endif
}

} // namespace trovex
