// The start-up guard that turns a crash into a useful report on standard
// error, the per-thread stack of notes printed in that report, and the crash
// callbacks and signal handling behind it.
//
// Notes live on their creators' stacks and link themselves into a
// thread-local list; the guard's argument note points into the argument
// vector given to it, which must outlive the guard (main's argv does).
#pragma once

#include <optional>
#include <string_view>

namespace trovex {

class OutStream;

// An entry of the current thread's stack of notes. Construction links it in
// front; destruction unlinks it, so notes must be destroyed in reverse order
// of construction (automatic objects are).
class StackNote {
public:
  StackNote();
  virtual ~StackNote();
  StackNote(const StackNote &) = delete;
  StackNote &operator=(const StackNote &) = delete;

  // Writes the note's text, ending in a newline.
  virtual void print(OutStream &stream) const = 0;
  // The note created before this one on the same thread, or null.
  const StackNote *next() const { return next_; }

private:
  StackNote *next_;
};

// The note holding the command line: "Program arguments: " and the
// arguments separated by blanks, escaped, quoted when they contain a blank.
class ProgramArgsNote final : public StackNote {
public:
  // argv must hold argc arguments and outlive the note.
  ProgramArgsNote(int argc, const char *const *argv)
      : argc_(argc), argv_(argv) {}
  void print(OutStream &stream) const override;

private:
  int argc_;
  const char *const *argv_;
};

// Created first thing by the entry point: sets up the pipe exit (when
// pipeExit is set), the signal handlers, the crash report and stack trace
// callbacks, the failed-allocation hook and the fatal exits' hooks
// (installErrorHooks). Its destruction destroys the
// lazily created global objects.
class CrashGuard {
public:
  CrashGuard(int argc, const char *const *argv, bool pipeExit);
  ~CrashGuard();
  CrashGuard(const CrashGuard &) = delete;
  CrashGuard &operator=(const CrashGuard &) = delete;

private:
  std::optional<ProgramArgsNote> note_;
};

// A function run with its cookie when the program dies from a fault.
using CrashCallback = void (*)(void *cookie);

// Puts callback in the first of the 8 empty slots, then makes sure the signal
// handlers are registered. With all slots taken, ends the program with the
// fatal error "too many signal callbacks already registered".
void addCrashCallback(CrashCallback callback, void *cookie);

// Stores the function a SIGPIPE runs once (the program's ends the process
// with status 74), then makes sure the signal handlers are registered.
// SIGPIPE is handled only when a function is set when the handlers are
// registered.
void setPipeExitFunction(void (*function)());

// Stores the function run by SIGUSR1 (and SIGINFO where it exists); without
// one these signals are caught and have no effect.
void setInfoSignalFunction(void (*function)());

// Prints "Stack dump:" and the current thread's notes, oldest first, each
// numbered from 0 and printed under a 5-second alarm; nothing at all when
// the thread has no notes. Flushes the stream.
void printStackDump(OutStream &stream);

// Gives the calling thread an alternate signal stack unless it has one large
// enough already, so that the crash report can run when the thread's own
// stack is exhausted. The guard does this for the thread that registers the
// handlers; every other thread that may overflow its stack calls it first.
// Returns the stack installed here, or null when none was (the thread kept
// its own, or the system refused): pass it to releaseAlternateSignalStack
// before the thread ends.
void *installAlternateSignalStack();
// Takes the calling thread off stack (a result of installAlternateSignalStack
// on this thread) and frees it; null does nothing. Call it with signals
// blocked, as a handler must not run on a stack being freed.
void releaseAlternateSignalStack(void *stack);

// Setters for the disable-symbolication and crash-diagnostics-dir options,
// called by the option library.
void setSymbolizationDisabled(bool disabled);
void setCrashDiagnosticsDir(std::string_view directory);
// The stored crash-diagnostics-dir value (nothing reads it to write files).
std::string_view crashDiagnosticsDir();

} // namespace trovex

// The system library's routine that a failed assertion calls, provided by
// the program: writes "Assertion failed: (expression), function F, file X,
// line N." (without ", function F" when function is null) to standard error,
// then the stack trace, then aborts, which the fault handling reports.
extern "C" [[noreturn]] void __assert_fail(const char *expression,
                                           const char *file, unsigned int line,
                                           const char *function) noexcept;
