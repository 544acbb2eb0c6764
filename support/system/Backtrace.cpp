// Stack traces of the current thread: the symbolized and unsymbolized forms.
//
// The program path and the disable flag are process-wide settings written
// once at start-up and read while a crash is reported.
#include "support/system/Backtrace.h"

#include "support/output/OutStream.h"

#include <execinfo.h>

#include <string>

namespace trovex {

namespace {
std::string &programPath() {
  static std::string path;
  return path;
}
bool symbolizationDisabled = false;
} // namespace

void setBacktraceProgramPath(std::string_view path) {
  programPath().assign(path);
}

void setBacktraceSymbolizationDisabled(bool disabled) {
  symbolizationDisabled = disabled;
}

void printBacktrace(OutStream &stream, int depth) {
  void *frames[256];
  int count = backtrace(frames, 256);
  if (depth > 0 && depth < count)
    count = depth;
  for (int i = 0; i < count; ++i) {
    stream.format("%-2d ", i);
    stream.writeHexNumber(uint64_t(uintptr_t(frames[i])), 18, false, true);
    stream << "\n";
  }
  stream.flush();
}

} // namespace trovex
