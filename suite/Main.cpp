// trovex-suite's entry point: parses the command line and runs the chosen
// sub-command.
#include "suite/SuiteCommands.h"
#include "suite/SuiteOptions.h"
#include "support/output/OutStream.h"
#include "support/system/CrashGuard.h"

namespace {

constexpr const char *kOverview =
    "trovex-suite: generate, update and lint check files\n\n"
    "  trovex-suite generate [options] [--input-file F]\n"
    "  trovex-suite update [options] TEST...\n"
    "  trovex-suite lint [options] FILE...\n";

} // namespace

int main(int argc, char **argv) {
  using namespace trovex;
  CrashGuard crashGuard(argc, argv, /*pipeExit=*/true);
  // A malformed command line is an error of the run (status 2), as every
  // sub-command's other errors are; status 1 means findings or pending
  // changes.
  if (!cl::parseArguments(argc, argv, kOverview, &standardError(), nullptr,
                          /*longOptionsUseDoubleDash=*/true))
    return 2;
  cl::CommandScope &chosen = cl::OptionRegistry::get().activeScope();
  if (&chosen == &suiteopt::generateCommand)
    return suite::runGenerate();
  if (&chosen == &suiteopt::updateCommand)
    return suite::runUpdate();
  if (&chosen == &suiteopt::lintCommand)
    return suite::runLint();
  standardError() << "trovex-suite: name a command: generate, update or lint"
                  << " (see --help)\n";
  return 2;
}
