// Stack traces of the current thread, printed while a crash is reported.
//
// printBacktrace tries the outside symbolizer program first and falls back
// to a trace made from the loaded objects' own symbol tables. Everything it
// needs is read at call time; nothing printed points into memory it keeps.
#pragma once

#include <string_view>

namespace trovex {

class OutStream;

// Prints the current thread's stack trace to stream: symbolized through the
// outside symbolizer when one is found and works, otherwise the form with
// module names, addresses and demangled symbol names. depth 0 means the full
// depth (at most 256 frames). Prints nothing when no frame can be collected.
void printBacktrace(OutStream &stream, int depth = 0);

// The program path used to find the symbolizer beside the program and to
// name the main executable (the first argument of the command line).
void setBacktraceProgramPath(std::string_view path);

// Turns off the outside symbolizer (the disable-symbolication option).
void setBacktraceSymbolizationDisabled(bool disabled);

} // namespace trovex
