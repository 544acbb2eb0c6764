// A bash completion script made from the option registry: the visible
// options of every command scope, the values of options that take one of a
// set, file names for positional arguments and the options that name files,
// and the sub-command names of a program that has them.
//
// Build-time generators call it once the program's options are registered;
// the script is installed beside the program.
#pragma once

#include <string_view>
#include <vector>

namespace trovex {
class OutStream;
}

namespace trovex::cl {

struct CompletionSpec {
  // The command the script completes (also names its shell function).
  std::string_view program;
  // Options (names without dashes) whose values are file names.
  std::vector<std::string_view> fileOptions;
};

// Writes the script for the options registered now (call
// createBuiltinOptions first so that help and version are among them).
void writeBashCompletion(OutStream &out, const CompletionSpec &spec);

} // namespace trovex::cl
