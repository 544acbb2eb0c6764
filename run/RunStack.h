// The stack a check needs, and running a check where it has that much.
//
// The deepest recursion of a check comes from the regular-expression engine
// compiling an expression at the program's caps; see RunStack.cpp for how
// the size was found.
#pragma once

#include <cstddef>

namespace trovex {

// The stack a check gets, in bytes.
extern const size_t kCheckStackSize;

// True when the calling thread's stack is at least kCheckStackSize.
bool callingThreadHasCheckStack();

// Runs work(cookie) on the calling thread when it has kCheckStackSize of
// stack, otherwise on a thread of its own with that much while the caller
// waits (support/system's runOnOwnStack). Returns what work returned;
// error is set to the system's error number (and work does not run) when
// that thread cannot be made, and to 0 otherwise.
int runWithCheckStack(int (*work)(void *cookie), void *cookie, int &error);

} // namespace trovex
