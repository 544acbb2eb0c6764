// Running a piece of work on a thread of its own whose stack has a size the
// caller chooses, whatever the process's stack limit: the work's deepest
// recursion then has a known amount of room.
//
// The work runs while the caller waits; nothing here keeps a view of the
// caller's data after runOnOwnStack returns.
#pragma once

#include <csignal>
#include <cstddef>
#include <pthread.h>

namespace trovex {

// How runOnOwnStack ended.
struct StackRun {
  // What the work returned; 0 when it did not run.
  int status = 0;
  // 0, or the system's error number when the thread could not be created
  // (the work did not run).
  int error = 0;
};

// Runs work(cookie) on a new thread with a stack of stackSize bytes and waits
// for it. The new thread starts with the caller's signal mask and with an
// alternate signal stack of its own, so that an overflow of its stack is
// reported like any other fault; the caller blocks every signal it can while
// it waits, so that signals sent to the process are handled on the new
// thread, whose stack of notes the crash report prints. The caller's mask is
// restored before returning. A work that ends the process (exit, a fatal
// error, a crash) ends it from the new thread.
StackRun runOnOwnStack(size_t stackSize, int (*work)(void *cookie),
                       void *cookie);

// A thread with a stack of a chosen size that runs a piece of work while
// its starter goes on; like runOnOwnStack's thread it has an alternate
// signal stack of its own, but it keeps the starter's signal mask. Joined
// when destroyed. Neither copied nor moved.
class OwnStackThread {
public:
  OwnStackThread() = default;
  ~OwnStackThread();
  OwnStackThread(const OwnStackThread &) = delete;
  OwnStackThread &operator=(const OwnStackThread &) = delete;

  // Starts work(cookie) on a new thread with stackSize bytes of stack.
  // Returns 0, or the system's error number when the thread cannot be made
  // (work then does not run). At most once per object.
  int start(size_t stackSize, int (*work)(void *cookie), void *cookie);
  // Waits for the work and returns what it returned (0 when it never ran).
  int join();

  struct Start {
    int (*work)(void *);
    void *cookie;
    sigset_t mask;
    int status = 0;
  };

private:
  Start start_{};
  pthread_t thread_{};
  bool running_ = false;
};

} // namespace trovex
