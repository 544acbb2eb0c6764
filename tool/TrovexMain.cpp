// Placeholder run flow until the tool's options and checker are wired in.
#include "tool/TrovexMain.h"

namespace trovex {

int runTrovex(int, char **) { return 0; }

} // namespace trovex
