// The registered fatal-exit hooks; see FatalHooks.h. Constant-initialized,
// so a fatal exit during static initialization finds them (null) too.
#include "support/errors/FatalHooks.h"

#include <atomic>

namespace trovex {

namespace {

std::atomic<FatalCleanup> gFatalCleanup{nullptr};
std::atomic<StackTracePrinter> gStackTracePrinter{nullptr};

} // namespace

void setFatalCleanup(FatalCleanup cleanup) { gFatalCleanup.store(cleanup); }

void setStackTracePrinter(StackTracePrinter printer) {
  gStackTracePrinter.store(printer);
}

void runFatalCleanup() {
  if (FatalCleanup cleanup = gFatalCleanup.load())
    cleanup();
}

void printFatalStackTrace(OutStream &stream) {
  if (StackTracePrinter printer = gStackTracePrinter.load())
    printer(stream);
}

} // namespace trovex
