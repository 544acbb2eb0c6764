// Where the run gets its stack: the calling thread when the process's stack
// limit gives it enough room, otherwise a thread of its own (support/system's
// runOnOwnStack).
#include "tool/CheckThread.h"

#include "run/RunStack.h"
#include "support/output/OutStream.h"
#include "support/system/StackThread.h"
#include "support/system/Terminal.h"
#include "tool/TrovexMain.h"

#include <malloc.h>

namespace trovex {

namespace {

struct Arguments {
  int argc;
  char **argv;
};

int runWithArguments(void *cookie) {
  const Arguments &arguments = *static_cast<const Arguments *>(cookie);
  return runTrovex(arguments.argc, arguments.argv);
}

} // namespace

int runTrovexOnCheckThread(int argc, char **argv) {
  Arguments arguments{argc, argv};
  // Under the usual limits the calling thread has the room already, and
  // starting no thread keeps the start-up as short as it was.
  if (callingThreadHasCheckStack())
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
