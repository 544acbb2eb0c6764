// Crash handling: signal registration, the handlers, the crash callback
// slots, the stack of notes and the start-up guard.
//
// Everything a signal handler reads is either atomic or written before the
// handlers can run it: the callback slots are claimed and published with
// compare-and-exchange, the saved previous handlers are counted atomically,
// and the pipe-exit and information functions are swapped atomically.
#include "support/system/CrashGuard.h"

#include "support/errors/Allocation.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/system/Backtrace.h"
#include "support/system/ErrorHooks.h"
#include "support/system/InterruptCleanups.h"
#include "support/system/LazySingleton.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unistd.h>

#ifndef TROVEX_BUG_REPORT_URL
#define TROVEX_BUG_REPORT_URL "https://trovex.dev/issues"
#endif

namespace trovex {

namespace {

// --- Signal tables -------------------------------------------------------

// Signals that end the program: re-raised after the previous handlers are
// back, so the system's default action ends the process.
constexpr int kInterruptSignals[] = {SIGHUP, SIGINT, SIGTERM, SIGUSR2};

// Signals that report a crash before the process dies.
constexpr int kFaultSignals[] = {
    SIGILL, SIGTRAP, SIGABRT, SIGFPE,  SIGBUS,  SIGSEGV,
    SIGQUIT, SIGSYS, SIGXCPU, SIGXFSZ,
#ifdef SIGEMT
    SIGEMT,
#endif
};

// Signals that only ask for information; caught so they do no harm.
constexpr int kInfoSignals[] = {
    SIGUSR1,
#ifdef SIGINFO
    SIGINFO,
#endif
};

constexpr size_t kMaxHandledSignals = std::size(kInterruptSignals) +
                                      std::size(kFaultSignals) + 1 +
                                      std::size(kInfoSignals);

// The system's minimum signal-stack size (2048) plus room for the report.
constexpr size_t kAltStackSize = 2048 + 65536;

// --- State read by the handlers -------------------------------------------

struct SavedHandler {
  struct sigaction action;
  int signal;
};
SavedHandler savedHandlers[kMaxHandledSignals];
std::atomic<unsigned> savedHandlerCount{0};

std::atomic<void (*)()> pipeExitFunction{nullptr};
std::atomic<void (*)()> infoSignalFunction{nullptr};

enum class SlotState { Empty, Filling, Ready, Running };
struct CallbackSlot {
  std::atomic<CrashCallback> callback{nullptr};
  std::atomic<void *> cookie{nullptr};
  std::atomic<SlotState> state{SlotState::Empty};
};
constexpr size_t kCallbackSlots = 8;
CallbackSlot callbackSlots[kCallbackSlots];

// The installed alternate stack; kept so it stays reachable for leak
// checkers. Volatile: nothing reads it, and the store must not be optimised
// away.
void *volatile alternateStack = nullptr;

thread_local StackNote *noteHead = nullptr;

std::string &crashDiagnosticsDirStorage() {
  static std::string directory;
  return directory;
}

// --- Handlers -------------------------------------------------------------

bool isInterruptSignal(int signal) {
  for (int each : kInterruptSignals)
    if (each == signal)
      return true;
  return false;
}

// Puts back every saved previous handler, so a fault inside the handler or a
// repeated signal takes the system's default action.
void restorePreviousHandlers() {
  unsigned count = savedHandlerCount.exchange(0);
  for (unsigned i = 0; i < count; ++i)
    ::sigaction(savedHandlers[i].signal, &savedHandlers[i].action, nullptr);
}

void runCrashCallbacks() {
  for (CallbackSlot &slot : callbackSlots) {
    SlotState expected = SlotState::Ready;
    if (!slot.state.compare_exchange_strong(expected, SlotState::Running))
      continue;
    slot.callback.load()(slot.cookie.load());
    slot.callback.store(nullptr);
    slot.cookie.store(nullptr);
    slot.state.store(SlotState::Empty);
  }
}

// True when returning from the handler executes the faulting instruction
// again, so the fault itself repeats under the default action. A signal sent
// by kill or raise (or a trap that does not repeat) must be raised again.
bool faultRepeatsOnReturn(int signal, const siginfo_t *info) {
  bool synchronous = signal == SIGSEGV || signal == SIGBUS ||
                     signal == SIGILL || signal == SIGFPE;
  return synchronous && info && info->si_code > 0;
}

void crashSignalHandler(int signal, siginfo_t *info, void *) {
  restorePreviousHandlers();
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_UNBLOCK, &all, nullptr);
  runInterruptCleanups();

  if (signal == SIGPIPE)
    if (void (*exitFunction)() = pipeExitFunction.exchange(nullptr))
      exitFunction();

  if (isInterruptSignal(signal) || signal == SIGPIPE) {
    ::raise(signal);
    return;
  }

  runCrashCallbacks();
  if (!faultRepeatsOnReturn(signal, info))
    ::raise(signal);
}

void infoSignalHandler(int) {
  int savedErrno = errno;
  if (void (*function)() = infoSignalFunction.load())
    function();
  errno = savedErrno;
}

// --- Registration ---------------------------------------------------------

void installAlternateStack() {
  if (void *stack = installAlternateSignalStack())
    alternateStack = stack;
}

void installHandler(int signal, bool information) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (information) {
    action.sa_handler = infoSignalHandler;
    action.sa_flags = SA_ONSTACK;
  } else {
    action.sa_sigaction = crashSignalHandler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  }
  unsigned index = savedHandlerCount.load();
  if (index >= kMaxHandledSignals)
    return;
  if (::sigaction(signal, &action, &savedHandlers[index].action) != 0)
    return;
  savedHandlers[index].signal = signal;
  savedHandlerCount.store(index + 1);
}

LazySingleton<std::recursive_mutex> registrationMutex;
bool handlersRegistered = false;

void registerHandlers() {
  std::lock_guard<std::recursive_mutex> lock(*registrationMutex);
  if (handlersRegistered)
    return;
  handlersRegistered = true;
  installAlternateStack();
  for (int signal : kInterruptSignals)
    installHandler(signal, /*information=*/false);
  for (int signal : kFaultSignals)
    installHandler(signal, /*information=*/false);
  if (pipeExitFunction.load())
    installHandler(SIGPIPE, /*information=*/false);
  for (int signal : kInfoSignals)
    installHandler(signal, /*information=*/true);
}

// --- The guard's callbacks ------------------------------------------------

void exitForClosedPipe() {
  // _exit, not exit: exit would flush standard output into the closed pipe
  // again, and the signal would end the process instead of this status.
  ::_exit(74);
}

void printCrashReport(void *) {
  FdOutStream &stream = standardError();
  stream << "PLEASE submit a bug report to " TROVEX_BUG_REPORT_URL
            " and include the crash backtrace.\n";
  printStackDump(stream);
}

void printStackTrace(void *) { printBacktrace(standardError(), 0); }

// Prints the notes from note back to the oldest, oldest first; returns the
// next number to use.
unsigned printNotes(const StackNote *note, OutStream &stream) {
  if (!note)
    return 0;
  unsigned number = printNotes(note->next(), stream);
  stream << number << ".\t";
  // A note that hangs lets the alarm end the process.
  ::alarm(5);
  note->print(stream);
  ::alarm(0);
  return number + 1;
}

std::atomic<bool> reportCallbackAdded{false};
std::atomic<bool> traceCallbackAdded{false};

} // namespace

StackNote::StackNote() : next_(noteHead) { noteHead = this; }

StackNote::~StackNote() { noteHead = next_; }

void ProgramArgsNote::print(OutStream &stream) const {
  stream << "Program arguments: ";
  for (int i = 0; i < argc_; ++i) {
    std::string_view argument = argv_[i] ? argv_[i] : "";
    if (i > 0)
      stream << " ";
    bool quoted = argument.find(' ') != std::string_view::npos;
    if (quoted)
      stream << "\"";
    stream.writeWithEscapes(argument);
    if (quoted)
      stream << "\"";
  }
  stream << "\n";
}

void addCrashCallback(CrashCallback callback, void *cookie) {
  bool added = false;
  for (CallbackSlot &slot : callbackSlots) {
    SlotState expected = SlotState::Empty;
    if (!slot.state.compare_exchange_strong(expected, SlotState::Filling))
      continue;
    slot.callback.store(callback);
    slot.cookie.store(cookie);
    slot.state.store(SlotState::Ready);
    added = true;
    break;
  }
  if (!added)
    fatalError("too many signal callbacks already registered");
  registerHandlers();
}

void setPipeExitFunction(void (*function)()) {
  pipeExitFunction.exchange(function);
  registerHandlers();
}

void setInfoSignalFunction(void (*function)()) {
  infoSignalFunction.exchange(function);
}

void printStackDump(OutStream &stream) {
  if (!noteHead)
    return;
  stream << "Stack dump:\n";
  printNotes(noteHead, stream);
  stream.flush();
}

void *installAlternateSignalStack() {
  stack_t current;
  if (::sigaltstack(nullptr, &current) != 0)
    return nullptr;
  if (current.ss_flags & SS_ONSTACK)
    return nullptr;
  if (!(current.ss_flags & SS_DISABLE) && current.ss_size >= kAltStackSize)
    return nullptr;
  stack_t fresh{};
  fresh.ss_sp = checkedMalloc(kAltStackSize);
  fresh.ss_size = kAltStackSize;
  fresh.ss_flags = 0;
  if (::sigaltstack(&fresh, nullptr) != 0) {
    std::free(fresh.ss_sp);
    return nullptr;
  }
  return fresh.ss_sp;
}

void releaseAlternateSignalStack(void *stack) {
  if (!stack)
    return;
  stack_t off{};
  off.ss_flags = SS_DISABLE;
  ::sigaltstack(&off, nullptr);
  std::free(stack);
}

void setSymbolizationDisabled(bool disabled) {
  setBacktraceSymbolizationDisabled(disabled);
}

void setCrashDiagnosticsDir(std::string_view directory) {
  crashDiagnosticsDirStorage().assign(directory);
}

std::string_view crashDiagnosticsDir() { return crashDiagnosticsDirStorage(); }

CrashGuard::CrashGuard(int argc, const char *const *argv, bool pipeExit) {
  if (pipeExit)
    setPipeExitFunction(exitForClosedPipe);
  note_.emplace(argc, argv);
  if (!reportCallbackAdded.exchange(true))
    addCrashCallback(printCrashReport, nullptr);
  setBacktraceProgramPath(argc > 0 && argv[0] ? argv[0] : "");
  if (!traceCallbackAdded.exchange(true))
    addCrashCallback(printStackTrace, nullptr);
  installAllocationFailureHook();
  installErrorHooks();
}

CrashGuard::~CrashGuard() {
  shutdownSingletons();
  note_.reset();
}

} // namespace trovex

// Providing the system library's assertion routine gives assertions the same
// report as other crashes.
void __assert_fail(const char *expression, const char *file, unsigned int line,
                   const char *function) noexcept {
  trovex::FdOutStream &stream = trovex::standardError();
  if (function)
    stream.format("Assertion failed: (%s), function %s, file %s, line %d.\n",
                  expression, function, file, int(line));
  else
    stream.format("Assertion failed: (%s), file %s, line %d.\n", expression,
                  file, int(line));
  trovex::printBacktrace(stream);
  std::abort();
}
