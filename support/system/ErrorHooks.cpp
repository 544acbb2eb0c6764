// Hands the fatal exits' system parts to the error layer; see ErrorHooks.h.
#include "support/system/ErrorHooks.h"

#include "support/errors/FatalHooks.h"
#include "support/system/Backtrace.h"
#include "support/system/InterruptCleanups.h"

namespace trovex {

namespace {

void printFullBacktrace(OutStream &stream) { printBacktrace(stream); }

} // namespace

void installErrorHooks() {
  setFatalCleanup(runInterruptCleanups);
  setStackTracePrinter(printFullBacktrace);
}

} // namespace trovex
