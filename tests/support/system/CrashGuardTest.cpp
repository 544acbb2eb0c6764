// Tests for the crash guard: child processes set it up and then really
// crash, are interrupted, write to a closed pipe or fail an assertion, and
// the parent checks how they ended and the report's lines in order. The
// stack of notes and the argument note are checked in-process.
//
// Children are forked from the test program; nothing in the parent
// registers handlers, so every child starts from a clean state.
#include "support/system/CrashGuard.h"

#include "support/output/OutStream.h"
#include "support/system/StackThread.h"

#include <gtest/gtest.h>

#include <cassert>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace trovex {
namespace {

struct ChildEnd {
  int status = 0;
  std::string errorText; // everything the child wrote to standard error

  bool exited(int code) const {
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
  }
  bool killedBy(int signal) const {
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
  }
};

// Runs body in a forked child whose standard error is captured; the child
// exits with 0 when body returns.
ChildEnd runChild(const std::function<void()> &body) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0)
    return {};
  pid_t child = ::fork();
  if (child == 0) {
    struct rlimit noCore = {0, 0};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(pipeFds[1], 2);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::setenv("ZORVAN_DISABLE_SYMBOLIZATION", "1", 1);
    // Start from the system's defaults, as a program does: a sanitizer
    // runtime's own fault handlers would otherwise be the previous handlers
    // that the crash handling puts back.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP})
      ::signal(signal, SIG_DFL);
    body();
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  ChildEnd end;
  char buffer[4096];
  ssize_t size;
  while ((size = ::read(pipeFds[0], buffer, sizeof buffer)) != 0) {
    if (size < 0 && errno == EINTR)
      continue;
    if (size < 0)
      break;
    end.errorText.append(buffer, size_t(size));
  }
  ::close(pipeFds[0]);
  while (::waitpid(child, &end.status, 0) < 0 && errno == EINTR) {
  }
  return end;
}

std::vector<std::string> splitLines(const std::string &text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

const char *const kArguments[] = {"trovex", "--check-prefix", "two words",
                                  "tab\there", nullptr};
constexpr const char *kArgumentsLine =
    "0.\tProgram arguments: trovex --check-prefix \"two words\" tab\\there";
constexpr const char *kUnsymbolizedHeader =
    "Stack dump without symbol names (ensure you have zorvan-symbolizer in "
    "your PATH or set the environment var `ZORVAN_SYMBOLIZER_PATH` to point "
    "to it):";

void touchInvalidMemory() {
  volatile uintptr_t address = 8;
  *reinterpret_cast<volatile int *>(address) = 1;
}

// Checks the report lines from first on: request, dump, arguments, trace.
void expectCrashReport(const std::vector<std::string> &lines, size_t first) {
  ASSERT_GE(lines.size(), first + 5);
  EXPECT_TRUE(lines[first].starts_with("PLEASE submit a bug report to "))
      << lines[first];
  EXPECT_TRUE(lines[first].ends_with(" and include the crash backtrace."))
      << lines[first];
  EXPECT_EQ(lines[first + 1], "Stack dump:");
  EXPECT_EQ(lines[first + 2], kArgumentsLine);
  EXPECT_EQ(lines[first + 3], kUnsymbolizedHeader);
  std::regex frame("[0-9]+ +\\S* +0x[0-9a-f]{16}.*");
  for (size_t i = first + 4; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], frame)) << lines[i];
}

TEST(CrashGuardTest, FaultsPrintTheReportAndDieFromTheSignal) {
  struct Case {
    const char *name;
    int signal;
    void (*crash)();
  } cases[] = {
      {"invalid memory access", SIGSEGV, touchInvalidMemory},
      {"abort", SIGABRT, [] { std::abort(); }},
      // Sent, not caused by an instruction: must still end the process.
      {"raised SIGSEGV", SIGSEGV, [] { ::raise(SIGSEGV); }},
      {"raised SIGQUIT", SIGQUIT, [] { ::raise(SIGQUIT); }},
      {"raised SIGTRAP", SIGTRAP, [] { ::raise(SIGTRAP); }},
  };
  for (const Case &c : cases) {
    ChildEnd end = runChild([&] {
      CrashGuard guard(4, kArguments, true);
      c.crash();
      ::_exit(99);
    });
    EXPECT_TRUE(end.killedBy(c.signal)) << c.name << ": " << end.status;
    expectCrashReport(splitLines(end.errorText), 0);
  }
}

// Recurses until the stack is exhausted.
volatile int overflowStop = -1;
__attribute__((noinline)) int overflowStack(int depth) {
  volatile char frame[4096];
  frame[0] = char(depth);
  if (depth == overflowStop)
    return 0;
  return overflowStack(depth + 1) + frame[0];
}

// The check may run on a thread of its own: a crash there, an overflow of
// that thread's stack, and a signal sent to the whole process give the same
// report as on the main thread, with the notes of the thread that runs.
TEST(CrashGuardTest, FaultsOnARunThreadPrintTheSameReport) {
  struct Case {
    const char *name;
    int signal;
    void (*crash)();
  } cases[] = {
      {"invalid memory access", SIGSEGV, touchInvalidMemory},
      {"stack overflow", SIGSEGV, [] { (void)overflowStack(0); }},
      {"abort", SIGABRT, [] { std::abort(); }},
      // Sent to the process: the waiting thread must not take it.
      {"SIGQUIT to the process", SIGQUIT, [] { ::kill(::getpid(), SIGQUIT); }},
      {"SIGSEGV to the process", SIGSEGV, [] { ::kill(::getpid(), SIGSEGV); }},
  };
  // With handlers registered by a guard on the waiting thread first, the
  // run thread's alternate stack is the one the thread runner installs.
  for (bool guardOnCaller : {false, true}) {
    for (const Case &c : cases) {
      SCOPED_TRACE(std::string(c.name) +
                   (guardOnCaller ? ", guard on the caller too" : ""));
      ChildEnd end = runChild([&] {
        std::optional<CrashGuard> callerGuard;
        if (guardOnCaller)
          callerGuard.emplace(4, kArguments, true);
        StackRun run = runOnOwnStack(
            size_t(1) << 20,
            [](void *cookie) {
              CrashGuard guard(4, kArguments, true);
              static_cast<const Case *>(cookie)->crash();
              // A signal sent to the process may arrive a little later.
              ::sleep(5);
              ::_exit(99);
              return 0;
            },
            const_cast<Case *>(&c));
        ::_exit(run.error ? 98 : 97);
      });
      EXPECT_TRUE(end.killedBy(c.signal)) << end.status;
      expectCrashReport(splitLines(end.errorText), 0);
    }
  }
}

TEST(CrashGuardTest, InterruptsEndTheProcessWithoutReport) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR2}) {
    ChildEnd end = runChild([&] {
      CrashGuard guard(4, kArguments, true);
      ::raise(signal);
      ::_exit(99);
    });
    EXPECT_TRUE(end.killedBy(signal)) << signal << ": " << end.status;
    EXPECT_EQ(end.errorText, "");
  }
}

TEST(CrashGuardTest, InformationSignalIsIgnored) {
  ChildEnd end = runChild([] {
    CrashGuard guard(4, kArguments, true);
    ::raise(SIGUSR1);
    ::raise(SIGUSR1);
    ::_exit(7);
  });
  EXPECT_TRUE(end.exited(7)) << end.status;
  EXPECT_EQ(end.errorText, "");
}

void writeToClosedPipe() {
  int fds[2];
  if (::pipe(fds) != 0)
    ::_exit(98);
  ::close(fds[0]);
  (void)!::write(fds[1], "x", 1);
}

TEST(CrashGuardTest, ClosedPipeEndsWithStatus74) {
  ChildEnd end = runChild([] {
    CrashGuard guard(4, kArguments, true);
    writeToClosedPipe();
    ::_exit(99);
  });
  EXPECT_TRUE(end.exited(74)) << end.status;
  EXPECT_EQ(end.errorText, "");

  // Without the pipe exit, SIGPIPE is not handled at all.
  end = runChild([] {
    CrashGuard guard(4, kArguments, false);
    writeToClosedPipe();
    ::_exit(99);
  });
  EXPECT_TRUE(end.killedBy(SIGPIPE)) << end.status;
  EXPECT_EQ(end.errorText, "");
}

TEST(CrashGuardTest, CallbacksRunInSlotOrderOnce) {
  ChildEnd end = runChild([] {
    addCrashCallback([](void *) { (void)!::write(2, "first\n", 6); }, nullptr);
    static const char second[] = "second\n";
    addCrashCallback(
        [](void *text) {
          (void)!::write(2, text, sizeof second - 1);
        },
        const_cast<char *>(second));
    touchInvalidMemory();
  });
  EXPECT_TRUE(end.killedBy(SIGSEGV)) << end.status;
  EXPECT_EQ(end.errorText, "first\nsecond\n");
}

TEST(CrashGuardTest, NinthCallbackIsAFatalError) {
  ChildEnd end = runChild([] {
    for (int i = 0; i < 8; ++i)
      addCrashCallback([](void *) {}, nullptr);
    (void)!::write(2, "eight added\n", 12);
    addCrashCallback([](void *) {}, nullptr);
    ::_exit(99);
  });
  EXPECT_TRUE(end.killedBy(SIGABRT)) << end.status;
  EXPECT_EQ(end.errorText, "eight added\nZORVAN ERROR: too many signal "
                           "callbacks already registered\n");
}

TEST(CrashGuardTest, FailedAssertionPrintsMessageTraceAndReport) {
  struct Case {
    const char *function;
    const char *expected;
  } cases[] = {
      {"int check(int)",
       "Assertion failed: (x > 0), function int check(int), file check.cpp, "
       "line 12."},
      {nullptr, "Assertion failed: (x > 0), file check.cpp, line 12."},
  };
  for (const Case &c : cases) {
    ChildEnd end = runChild([&] {
      CrashGuard guard(4, kArguments, true);
      __assert_fail("x > 0", "check.cpp", 12, c.function);
    });
    EXPECT_TRUE(end.killedBy(SIGABRT)) << end.status;
    std::vector<std::string> lines = splitLines(end.errorText);
    ASSERT_GE(lines.size(), 3u) << end.errorText;
    EXPECT_EQ(lines[0], c.expected);
    EXPECT_EQ(lines[1], kUnsymbolizedHeader);
    size_t report = 2;
    while (report < lines.size() && !lines[report].starts_with("PLEASE"))
      ++report;
    expectCrashReport(lines, report);
  }
}

TEST(CrashGuardTest, GuardEndShutsDownAndUnlinksItsNote) {
  ChildEnd end = runChild([] {
    {
      CrashGuard guard(4, kArguments, true);
    }
    // No note is left, so a crash now prints the request and the trace
    // without a stack dump.
    touchInvalidMemory();
  });
  EXPECT_TRUE(end.killedBy(SIGSEGV)) << end.status;
  std::vector<std::string> lines = splitLines(end.errorText);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_TRUE(lines[0].starts_with("PLEASE submit a bug report to "));
  EXPECT_EQ(lines[1], kUnsymbolizedHeader);
}

class TextNote final : public StackNote {
public:
  explicit TextNote(std::string text) : text_(std::move(text)) {}
  void print(OutStream &stream) const override { stream << text_ << "\n"; }

private:
  std::string text_;
};

TEST(CrashGuardTest, StackDumpPrintsNotesOldestFirst) {
  std::string text;
  StringOutStream stream(text);
  printStackDump(stream);
  EXPECT_EQ(text, "");
  {
    TextNote outer("outer");
    {
      TextNote inner("inner");
      printStackDump(stream);
      EXPECT_EQ(text, "Stack dump:\n0.\touter\n1.\tinner\n");
    }
    text.clear();
    printStackDump(stream);
    EXPECT_EQ(text, "Stack dump:\n0.\touter\n");
  }
  text.clear();
  printStackDump(stream);
  EXPECT_EQ(text, "");
}

class HangingNote final : public StackNote {
public:
  void print(OutStream &stream) const override {
    stream << "hanging\n";
    for (;;)
      ::pause();
  }
};

TEST(CrashGuardTest, HangingNoteIsEndedByTheAlarm) {
  ChildEnd end = runChild([] {
    HangingNote note;
    std::string text;
    StringOutStream stream(text);
    printStackDump(stream);
    ::_exit(99);
  });
  EXPECT_TRUE(end.killedBy(SIGALRM)) << end.status;
}

TEST(CrashGuardTest, ProgramArgumentsAreQuotedAndEscaped) {
  const char *argv[] = {"trovex", "a b",        "tab\there", "q\"uote",
                        "back\\slash", "\x01\x7f", "", "new\nline"};
  ProgramArgsNote note(8, argv);
  std::string text;
  StringOutStream stream(text);
  note.print(stream);
  EXPECT_EQ(text, "Program arguments: trovex \"a b\" tab\\there q\\\"uote "
                  "back\\\\slash \\001\\177  new\\nline\n");
}

} // namespace
} // namespace trovex
