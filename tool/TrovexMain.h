// The run flow of the trovex command: parses the options, reads the check
// file, verifies the input and prints the annotated dump. Returns the process
// exit status (0 all directives hold, 1 a directive failed or the command
// line is malformed, 2 the run could not start).
#pragma once

namespace trovex {

int runTrovex(int argc, char **argv);

// Writes "Trovex command line: " and then, for every argument (the program
// name included), a blank and the argument, and a line feed to standard
// error. Options taken from TROVEX_OPTS are not among the arguments.
void printCommandLine(int argc, const char *const *argv);

} // namespace trovex
