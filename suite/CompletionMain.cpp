// Build-time generator of trovex-suite's bash completion script, from
// the program's own option table (linked in with its options).
#include "support/options/BashCompletion.h"
#include "support/options/CommandLine.h"
#include "support/output/OutStream.h"
#include "suite/SuiteOptions.h"

// The options register themselves from static initialisers in their
// library's object file; a reference from an emitted object links it in.
extern const void *const keepOptionsLinked;
const void *const keepOptionsLinked = &trovex::suiteopt::generateCommand;

int main() {
  using namespace trovex;
  cl::createBuiltinOptions();
  cl::OptionRegistry::get().addDeferredOptions();
  cl::writeBashCompletion(standardOutput(), {"trovex-suite", {"input-file"}});
  return 0;
}
