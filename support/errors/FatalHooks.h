// The two things the fatal exits do that belong to the system layer above:
// removing temporary files before the program aborts, and printing a stack
// trace. The system layer registers them here at start-up, so that the
// error layer needs nothing of it.
//
// The hooks are plain function pointers kept in atomics: registering is
// safe from any thread, and reading them takes no lock and no allocation.
#pragma once

namespace trovex {

class OutStream;

// Removes what must not outlive a fatal end (temporary files). Must be safe
// to call at any point, also from a signal handler.
using FatalCleanup = void (*)();
// Prints the current thread's stack trace to the stream.
using StackTracePrinter = void (*)(OutStream &stream);

// Sets what fatalError runs before aborting; null runs nothing.
void setFatalCleanup(FatalCleanup cleanup);
// Sets what unreachable prints its stack trace with; null prints none.
void setStackTracePrinter(StackTracePrinter printer);

// For the fatal exits: run the registered clean-up, print the stack trace
// with the registered printer. Each does nothing when none is registered.
void runFatalCleanup();
void printFatalStackTrace(OutStream &stream);

} // namespace trovex
