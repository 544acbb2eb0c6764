// The settings record handed from the entry point to the checker.
//
// Data only. The text views point into option values kept by the option
// library until the program ends, so copying the record copies the lists but
// never the texts. The checker completes its own copy with default prefixes.
#pragma once

#include <string_view>
#include <vector>

namespace trovex {

// What the user asked of the checker; every flag defaults to false.
struct CheckOptions {
  // Check prefixes in command-line order; empty means the default "CHECK".
  std::vector<std::string_view> checkPrefixes;
  // Comment prefixes; empty means the defaults "COM" and "RUN".
  std::vector<std::string_view> commentPrefixes;
  bool strictWhitespace = false;
  // Texts that must not occur anywhere, one implicit NOT pattern each.
  std::vector<std::string_view> implicitCheckNot;
  // Command-line definitions without the leading "-D", in order.
  std::vector<std::string_view> globalDefines;
  bool allowEmpty = false;
  bool allowUnusedPrefixes = false;
  bool matchFullLines = false;
  bool ignoreCase = false;
  // Set by the checker in its copy when it supplies the default prefix.
  bool defaultCheckPrefixInUse = false;
  bool enableVarScope = false;
  bool allowDeprecatedDagOverlap = false;
  bool verbose = false;
  bool veryVerbose = false;
};

} // namespace trovex
