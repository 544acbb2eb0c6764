// Running a RUN command: fork, a new process group, bash -c with the
// pipefail option and the "not" function, and a poll loop that collects
// both output streams until the command ends or its time is up.
#include "suite/ShellRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trovex::suite {

namespace {

// "not CMD..." passes when CMD fails; its output still flows through the
// pipe. A function (not a program) so that it works whatever is on PATH.
constexpr const char *kPrelude =
    "set -o pipefail\n"
    "not() { if \"$@\"; then return 1; else return 0; fi; }\n";

void closeQuietly(int fd) {
  if (fd >= 0)
    ::close(fd);
}

} // namespace

ShellResult runShellCommand(const std::string &command,
                            const std::string &folder,
                            unsigned timeoutSeconds) {
  ShellResult result;
  int outPipe[2] = {-1, -1};
  int errPipe[2] = {-1, -1};
  if (::pipe2(outPipe, O_CLOEXEC) != 0)
    return result;
  if (::pipe2(errPipe, O_CLOEXEC) != 0) {
    closeQuietly(outPipe[0]);
    closeQuietly(outPipe[1]);
    return result;
  }
  std::string script = std::string(kPrelude) + command + "\n";
  pid_t child = ::fork();
  if (child < 0) {
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
      closeQuietly(fd);
    return result;
  }
  if (child == 0) {
    ::setpgid(0, 0);
    int nullFd = ::open("/dev/null", O_RDONLY);
    if (nullFd < 0 || ::dup2(nullFd, 0) < 0 || ::dup2(outPipe[1], 1) < 0 ||
        ::dup2(errPipe[1], 2) < 0)
      ::_exit(127);
    if (::chdir(folder.c_str()) != 0)
      ::_exit(127);
    const char *argv[] = {"bash", "-c", script.c_str(), nullptr};
    ::execvp("bash", const_cast<char *const *>(argv));
    ::_exit(127);
  }
  ::setpgid(child, child);
  closeQuietly(outPipe[1]);
  closeQuietly(errPipe[1]);

  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline =
      Clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string *sinks[2] = {&result.standardOutput, &result.standardError};
  int open = 2;
  char buffer[65536];
  while (open > 0) {
    int waitMs = -1;
    if (timeoutSeconds > 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - Clock::now())
                      .count();
      if (left <= 0) {
        result.timedOut = true;
        break;
      }
      waitMs = static_cast<int>(std::min<long long>(left, 1000));
    }
    int ready = ::poll(fds, 2, waitMs);
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0)
        continue;
      ssize_t got = ::read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(got));
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        ::close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  if (result.timedOut)
    ::kill(-child, SIGKILL);
  for (pollfd &fd : fds)
    closeQuietly(fd.fd);
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (result.timedOut) {
    result.status = 128 + SIGKILL;
  } else if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.status = 128 + WTERMSIG(status);
  }
  // Background children left behind would keep nothing of ours open; the
  // group is ended so that a timed-out or stray process does not linger.
  ::kill(-child, SIGKILL);
  return result;
}

std::string lastLines(const std::string &text, size_t maxLines) {
  std::string_view view(text);
  if (!view.empty() && view.back() == '\n')
    view.remove_suffix(1);
  size_t start = view.size();
  for (size_t count = 0; count < maxLines; ++count) {
    size_t nl = start == 0 ? std::string_view::npos : view.rfind('\n', start - 1);
    if (nl == std::string_view::npos) {
      start = 0;
      break;
    }
    start = nl;
  }
  if (start > 0)
    ++start; // after the line break that precedes the first line kept
  return std::string(view.substr(start));
}

} // namespace trovex::suite
