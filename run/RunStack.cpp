// Where a check gets its stack: the calling thread when it has enough,
// otherwise a thread of its own.
#include "run/RunStack.h"

#include "support/system/StackThread.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

namespace trovex {

// The deepest recursion comes from the regular-expression engine compiling
// an expression at the program's caps (1000 nested groups, 5000 empty-width
// steps): measured at about 680 KiB for 999 nested groups and 650 KiB for
// 5000 steps, against about 130 KiB for numeric expressions nested to their
// cap of 256 and 40 KiB for a plain run. The sanitizer build measured the
// same for the engine (it is not instrumented) and 270 KiB for the numeric
// expressions. 8 MiB, the usual default stack limit, leaves a margin of more
// than ten times and keeps everything that ran under that default running.
// Raising those caps calls for measuring again.
const size_t kCheckStackSize = size_t(8) << 20;

bool callingThreadHasCheckStack() {
  // The main thread's stack grows up to the process's stack limit (the
  // size the thread attributes give is a little less, rounded to where the
  // next mapping lies); other threads have the size they were made with.
  if (::gettid() == ::getpid()) {
    struct rlimit limit;
    if (::getrlimit(RLIMIT_STACK, &limit) != 0)
      return false;
    return limit.rlim_cur == RLIM_INFINITY ||
           limit.rlim_cur >= kCheckStackSize;
  }
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0)
    return false;
  size_t size = 0;
  bool known = pthread_attr_getstacksize(&attributes, &size) == 0;
  pthread_attr_destroy(&attributes);
  return known && size >= kCheckStackSize;
}

int runWithCheckStack(int (*work)(void *cookie), void *cookie, int &error) {
  error = 0;
  if (callingThreadHasCheckStack())
    return work(cookie);
  StackRun run = runOnOwnStack(kCheckStackSize, work, cookie);
  error = run.error;
  return run.status;
}

} // namespace trovex
