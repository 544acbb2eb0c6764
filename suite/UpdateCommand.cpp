// The update sub-command (being built).
#include "suite/SuiteCommands.h"
#include "support/output/OutStream.h"

namespace trovex::suite {

int runUpdate() {
  standardError() << "trovex-suite: update is not built yet\n";
  return 2;
}

} // namespace trovex::suite
