// The lint sub-command (being built).
#include "suite/SuiteCommands.h"
#include "support/output/OutStream.h"

namespace trovex::suite {

int runLint() {
  standardError() << "trovex-suite: lint is not built yet\n";
  return 2;
}

} // namespace trovex::suite
