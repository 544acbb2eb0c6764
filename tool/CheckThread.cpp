// Where the run gets its stack: the calling thread when the process's stack
// limit gives it enough room, otherwise a thread of its own (support/system's
// runOnOwnStack).
#include "tool/CheckThread.h"

#include "support/output/OutStream.h"
#include "support/system/StackThread.h"
#include "support/system/Terminal.h"
#include "tool/TrovexMain.h"

#include <malloc.h>
#include <sys/resource.h>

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

namespace {

struct Arguments {
  int argc;
  char **argv;
};

int runWithArguments(void *cookie) {
  const Arguments &arguments = *static_cast<const Arguments *>(cookie);
  return runTrovex(arguments.argc, arguments.argv);
}

// True when the calling thread's stack may grow to kCheckStackSize.
bool ownStackIsLargeEnough() {
  struct rlimit limit;
  if (::getrlimit(RLIMIT_STACK, &limit) != 0)
    return false;
  return limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= kCheckStackSize;
}

} // namespace

int runTrovexOnCheckThread(int argc, char **argv) {
  Arguments arguments{argc, argv};
  // Under the usual limits the calling thread has the room already, and
  // starting no thread keeps the start-up as short as it was.
  if (ownStackIsLargeEnough())
    return runWithArguments(&arguments);
  // The run is then the one thread that allocates: with a single arena it
  // allocates from the same heap as on the main thread, instead of making a
  // thread arena (a 64 MiB reservation).
  mallopt(M_ARENA_MAX, 1);
  StackRun run = runOnOwnStack(kCheckStackSize, runWithArguments, &arguments);
  if (run.error == 0)
    return run.status;
  FdOutStream &errors = standardError();
  errors << "Could not create a thread with a stack of "
         << uint64_t(kCheckStackSize >> 10)
         << " KiB to run the check: " << errorText(run.error) << "\n";
  errors.flush();
  return 2;
}

} // namespace trovex
