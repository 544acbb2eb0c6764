// Registration of this layer's parts of the fatal exits with the error
// layer (support/errors/FatalHooks.h): the removal of temporary files and
// the stack trace printer.
//
// Called at start-up by every entry point: the crash guard of the programs,
// the library's parse, the fuzz targets' lookup. Keeps nothing of its own.
#pragma once

namespace trovex {

// Registers runInterruptCleanups as the fatal clean-up and printBacktrace
// (full depth) as the stack trace printer. Cheap and idempotent; safe from
// any thread.
void installErrorHooks();

} // namespace trovex
