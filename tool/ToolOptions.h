// The trovex command's own options, declared with the option library.
//
// The objects are statics that register themselves before main runs, in
// the order declared. Their values (copies of the argument texts) live until
// the program ends, so views into them may be kept for the whole run.
#pragma once

#include "support/options/CommandLine.h"
#include "run/DumpSettings.h"

#include <cstdint>
#include <string>

namespace trovex::toolopt {

// The check file (the one positional argument); empty when not given.
extern cl::setting<std::string> checkFileName;
// The input file; "-" (standard input) by default.
extern cl::setting<std::string> inputFileName;
// Check prefixes from -check-prefix and -check-prefixes, in order.
extern cl::setting_list<std::string> checkPrefixes;
extern cl::alias checkPrefixesAlias;
extern cl::setting_list<std::string> commentPrefixes;
extern cl::setting<bool> strictWhitespace;
extern cl::setting<bool> ignoreCase;
extern cl::setting_list<std::string> implicitCheckNot;
// -D values as written after the letter D (syntax not yet checked).
extern cl::setting_list<std::string> globalDefines;
extern cl::setting<bool> allowEmpty;
extern cl::setting<bool> allowUnusedPrefixes;
extern cl::setting<bool> matchFullLines;
extern cl::setting<bool> enableVarScope;
extern cl::setting<bool> allowDeprecatedDagOverlap;
extern cl::setting<bool> verbose;
extern cl::setting<bool> veryVerbose;
// Every occurrence of the dump options; DumpSettings combines them.
extern cl::setting_list<DumpMode> dumpInput;
extern cl::setting_list<DumpFilter> dumpInputFilter;
extern cl::setting_list<uint32_t> dumpInputContext;

} // namespace trovex::toolopt
