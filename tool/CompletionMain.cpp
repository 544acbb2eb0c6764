// Build-time generator of the trovex command's bash completion script, from
// the command's own option table (linked in with the command's options).
#include "support/options/BashCompletion.h"
#include "support/options/CommandLine.h"
#include "support/output/OutStream.h"
#include "tool/ToolOptions.h"

// The options register themselves from static initialisers in their
// library's object file; a reference from an emitted object links it in.
extern const void *const keepOptionsLinked;
const void *const keepOptionsLinked = &trovex::toolopt::checkFileName;

int main() {
  using namespace trovex;
  cl::createBuiltinOptions();
  cl::OptionRegistry::get().addDeferredOptions();
  cl::writeBashCompletion(standardOutput(), {"trovex", {"input-file"}});
  return 0;
}
