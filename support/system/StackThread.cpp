// The thread behind runOnOwnStack: POSIX threads with an explicit stack
// size, and the signal-mask hand-over that keeps process signals off the
// waiting thread without a window in which they could land there.
#include "support/system/StackThread.h"

#include "support/system/CrashGuard.h"

#include <csignal>
#include <pthread.h>

namespace trovex {

namespace {

// The caller's mask is taken on by the new thread.
using ThreadStart = OwnStackThread::Start;

void *threadMain(void *argument) {
  ThreadStart &start = *static_cast<ThreadStart *>(argument);
  // The alternate stack first, while every signal is still blocked.
  void *signalStack = installAlternateSignalStack();
  pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  start.status = start.work(start.cookie);
  // Nothing is handled on this thread any more: its alternate stack can go.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, nullptr);
  releaseAlternateSignalStack(signalStack);
  return nullptr;
}

} // namespace

StackRun runOnOwnStack(size_t stackSize, int (*work)(void *), void *cookie) {
  StackRun run;
  ThreadStart start{work, cookie, {}, 0};
  // Blocked before the thread exists, so the thread inherits a full mask and
  // no signal can reach this thread in between; the new thread puts the
  // caller's mask back on itself.
  sigset_t all;
  sigfillset(&all);
  if (int error = pthread_sigmask(SIG_SETMASK, &all, &start.mask)) {
    run.error = error;
    return run;
  }
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    if (error == 0)
      error = pthread_create(&thread, &attributes, threadMain, &start);
    pthread_attr_destroy(&attributes);
    if (error == 0)
      error = pthread_join(thread, nullptr);
  }
  pthread_sigmask(SIG_SETMASK, &start.mask, nullptr);
  run.error = error;
  run.status = error == 0 ? start.status : 0;
  return run;
}

OwnStackThread::~OwnStackThread() { join(); }

int OwnStackThread::start(size_t stackSize, int (*work)(void *),
                          void *cookie) {
  start_.work = work;
  start_.cookie = cookie;
  start_.status = 0;
  // The new thread starts with every signal blocked until its alternate
  // stack is in place, then takes on this thread's mask.
  sigset_t all;
  sigfillset(&all);
  if (int error = pthread_sigmask(SIG_SETMASK, &all, &start_.mask))
    return error;
  pthread_attr_t attributes;
  int error = pthread_attr_init(&attributes);
  if (error == 0) {
    error = pthread_attr_setstacksize(&attributes, stackSize);
    if (error == 0)
      error = pthread_create(&thread_, &attributes, threadMain, &start_);
    pthread_attr_destroy(&attributes);
  }
  pthread_sigmask(SIG_SETMASK, &start_.mask, nullptr);
  running_ = error == 0;
  return error;
}

int OwnStackThread::join() {
  if (!running_)
    return start_.status;
  pthread_join(thread_, nullptr);
  running_ = false;
  return start_.status;
}

} // namespace trovex
