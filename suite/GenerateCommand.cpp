// The generate sub-command (being built).
#include "suite/SuiteCommands.h"
#include "support/output/OutStream.h"

namespace trovex::suite {

int runGenerate() {
  standardError() << "trovex-suite: generate is not built yet\n";
  return 2;
}

} // namespace trovex::suite
