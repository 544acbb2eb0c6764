// The sub-commands of trovex-suite. Each reads its options (suite/SuiteOptions)
// after the command line is parsed and returns the program's exit status.
#pragma once

namespace trovex::suite {

// Prints check lines for an output (status 0, or 2 on an error).
int runGenerate();
// Refreshes test files' check lines (0 done, 1 changes pending with
// --check, 2 a file failed).
int runUpdate();
// Reports misspelt directives and unused prefixes and variables (0 clean,
// 1 something reported, 2 an error).
int runLint();

} // namespace trovex::suite
