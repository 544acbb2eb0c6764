// Helpers for the option library tests: a parse that never exits and
// collects its error output in a string.
//
// Each test declares its options as locals; they register when constructed
// and take themselves out when the test ends. The registry is reset before
// every parse so occurrences of earlier tests do not count.
#pragma once

#include "support/options/CommandLine.h"
#include "support/output/OutStream.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace trovex::cl::testing {

struct ParseOutcome {
  bool ok;
  std::string errors;
};

// The variable read by test parses (never the program's own).
inline constexpr const char *kTestEnvVar = "TROVEX_TEST_OPTS";

// Parses "prog" followed by args with an error stream, so nothing exits.
inline ParseOutcome parseWith(std::initializer_list<const char *> args,
                              const char *envVar = kTestEnvVar) {
  OptionRegistry::get().resetForNextParse();
  std::vector<const char *> argv{"prog"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string errors;
  StringOutStream stream(errors);
  bool ok = parseArguments(int(argv.size()), argv.data(), {}, &stream, envVar);
  return {ok, errors};
}

} // namespace trovex::cl::testing
