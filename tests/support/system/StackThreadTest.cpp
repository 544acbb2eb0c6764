// Tests for runOnOwnStack: the work's result, the stack size it gets, the
// signal masks of both threads, the new thread's alternate signal stack, and
// a thread that cannot be made. Crash reports from such a thread are tested
// with the other crash reports in CrashGuardTest.cpp.
#include "support/system/StackThread.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <pthread.h>

namespace trovex {
namespace {

struct Seen {
  pthread_t caller;
  bool otherThread = false;
  size_t stackSize = 0;
  bool blocksUsr2 = false;
  bool blocksInt = true;
  bool hasSignalStack = false;
  size_t signalStackSize = 0;
};

int observe(void *cookie) {
  Seen &seen = *static_cast<Seen *>(cookie);
  seen.otherThread = !pthread_equal(pthread_self(), seen.caller);
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
    pthread_attr_getstacksize(&attributes, &seen.stackSize);
    pthread_attr_destroy(&attributes);
  }
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  seen.blocksUsr2 = sigismember(&mask, SIGUSR2) == 1;
  seen.blocksInt = sigismember(&mask, SIGINT) == 1;
  stack_t signalStack;
  if (sigaltstack(nullptr, &signalStack) == 0) {
    seen.hasSignalStack = !(signalStack.ss_flags & SS_DISABLE);
    seen.signalStackSize = signalStack.ss_size;
  }
  return 42;
}

TEST(StackThreadTest, RunsTheWorkOnAThreadWithTheCallersMaskAndItsOwnStacks) {
  // The caller blocks SIGUSR2 only; the work must see the same mask, not
  // the full one the caller holds while it waits.
  sigset_t usr2, before;
  sigemptyset(&usr2);
  sigaddset(&usr2, SIGUSR2);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &usr2, &before), 0);
  sigset_t callerMask;
  pthread_sigmask(SIG_SETMASK, nullptr, &callerMask);
  stack_t callerSignalStack;
  ASSERT_EQ(sigaltstack(nullptr, &callerSignalStack), 0);

  Seen seen;
  seen.caller = pthread_self();
  const size_t size = size_t(24) << 20;
  StackRun run = runOnOwnStack(size, observe, &seen);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.status, 42);
  EXPECT_TRUE(seen.otherThread);
  EXPECT_GE(seen.stackSize, size);
  EXPECT_TRUE(seen.blocksUsr2);
  EXPECT_FALSE(seen.blocksInt);
  EXPECT_TRUE(seen.hasSignalStack);
  EXPECT_GE(seen.signalStackSize, size_t(2048 + 65536));

  // The caller's mask and alternate stack are as they were.
  sigset_t after;
  pthread_sigmask(SIG_SETMASK, nullptr, &after);
  for (int signal = 1; signal < NSIG; ++signal)
    EXPECT_EQ(sigismember(&after, signal), sigismember(&callerMask, signal))
        << signal;
  stack_t afterSignalStack;
  ASSERT_EQ(sigaltstack(nullptr, &afterSignalStack), 0);
  EXPECT_EQ(afterSignalStack.ss_sp, callerSignalStack.ss_sp);
  EXPECT_EQ(afterSignalStack.ss_flags, callerSignalStack.ss_flags);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// Recurses through frames of 64 KiB, touching each, depth times.
__attribute__((noinline)) int useStack(int depth) {
  volatile char frame[65536];
  frame[0] = char(depth);
  frame[sizeof frame - 1] = char(depth);
  int below = depth > 1 ? useStack(depth - 1) : 0;
  return below + frame[0] + frame[sizeof frame - 1];
}

TEST(StackThreadTest, TheStackHoldsWhatItsSizePromises) {
  // 12 MiB of frames on a 16 MiB stack: more than the usual process limit.
  int depth = 192;
  StackRun run = runOnOwnStack(
      size_t(16) << 20,
      [](void *cookie) {
        return int(useStack(*static_cast<int *>(cookie)) != 0);
      },
      &depth);
  EXPECT_EQ(run.error, 0);
  EXPECT_EQ(run.status, 1);
}

TEST(StackThreadTest, AThreadThatCannotBeMadeIsAnErrorAndNothingRuns) {
  bool ran = false;
  // More address space than the machine has.
  StackRun run = runOnOwnStack(
      size_t(1) << 46,
      [](void *cookie) {
        *static_cast<bool *>(cookie) = true;
        return 1;
      },
      &ran);
  EXPECT_NE(run.error, 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(ran);
  sigset_t mask;
  pthread_sigmask(SIG_SETMASK, nullptr, &mask);
  EXPECT_EQ(sigismember(&mask, SIGINT), 0);
}

} // namespace
} // namespace trovex
