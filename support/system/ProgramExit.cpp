// Ending the process: the buffered standard streams are flushed first, so
// that what was printed is written in order before the exit handlers run.
#include "support/system/ProgramExit.h"

#include "support/output/OutStream.h"

#include <cstdlib>

namespace trovex {

void endProgram(int status) {
  standardOutput().flush();
  standardError().flush();
  std::exit(status);
}

} // namespace trovex
