// The trovex-suite program's options, declared with the option library.
//
// Each sub-command (generate, update, lint) is a command scope; an option
// belongs to the scopes that use it. The objects are statics that register
// themselves before main runs; their values live until the program ends.
#pragma once

#include "support/options/CommandLine.h"

#include <cstdint>
#include <string>

namespace trovex::suiteopt {

// The sub-commands.
extern cl::CommandScope generateCommand;
extern cl::CommandScope updateCommand;
extern cl::CommandScope lintCommand;

// ---- How check lines are written (generate, and update's defaults) ----
// generate: the one prefix written (default CHECK); lint: the prefixes
// looked for (default: those of the RUN lines).
extern cl::setting_list<std::string> checkPrefixes;
// Lines matching one of these start a LABEL block.
extern cl::setting_list<std::string> labels;
// NAME=REGEX: texts matching REGEX become variables NAME_0, NAME_1, ...
extern cl::setting_list<std::string> variables;
// Built-in sets of variable rules ("ir", "asm", "hex").
extern cl::setting_list<std::string> ruleSets;
// NAME=VALUE: occurrences of VALUE are written as [[NAME]].
extern cl::setting_list<std::string> defines;
extern cl::setting<bool> matchFullLines;
extern cl::setting<bool> strictWhitespace;
extern cl::setting<bool> ignoreCase;
extern cl::setting<bool> enableVarScope;
extern cl::setting<bool> allowEmpty;
// generate: the output to write checks for; "-" (standard input) by default.
extern cl::setting<std::string> inputFile;

// ---- update ----
extern cl::setting_list<std::string> testFiles;
// %NAME=VALUE substitutions added to %s, %S, %t and %%.
extern cl::setting_list<std::string> substitutions;
// Seconds each RUN command may take.
extern cl::setting<uint32_t> timeoutSeconds;
enum class UpdateMode { Fix, All };
extern cl::setting<UpdateMode> mode;
extern cl::setting<bool> allowUnused;
extern cl::setting<bool> dryRun;
extern cl::setting<bool> checkOnly;
extern cl::setting<bool> write;
// Files updated at once; 0 means the number of cores.
extern cl::setting<uint32_t> jobs;

// ---- lint ----
extern cl::setting_list<std::string> lintFiles;
extern cl::setting_list<std::string> commentPrefixes;

} // namespace trovex::suiteopt
