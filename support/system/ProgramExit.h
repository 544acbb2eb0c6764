// The one way the command ends the process on purpose outside the fatal
// errors (fatalError, outOfMemory, unreachable) and the crash handling: after
// help or version has been printed, and after a malformed command line has
// been reported.
//
// Only the command's own code path (the option parser it runs) may call it:
// the engine and the library report every outcome to their caller instead.
#pragma once

namespace trovex {

// Flushes standard output and standard error, then exits with status
// (running the exit handlers and the destructors of static objects, as a
// return from main does).
[[noreturn]] void endProgram(int status);

} // namespace trovex
