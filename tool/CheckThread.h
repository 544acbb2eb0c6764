// The trovex run on a thread whose stack is large enough for the deepest
// recursion that any input the program accepts can cause (regular
// expressions nested to their limit, numeric expressions to theirs), so that
// the result never depends on the stack limit of the shell that started it.
#pragma once

#include <cstddef>

namespace trovex {

// Runs runTrovex(argc, argv) where it has kCheckStackSize (run/RunStack.h)
// of stack and returns its status: on the calling thread when the process's
// stack limit allows that much (the usual 8 MiB limit does), otherwise on a
// thread with a stack of that size. When that thread cannot be made, prints
// "Could not create a thread with a stack of N KiB to run the check: REASON"
// and returns 2 without running.
int runTrovexOnCheckThread(int argc, char **argv);

} // namespace trovex
