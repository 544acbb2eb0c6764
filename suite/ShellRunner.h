// Running one RUN command with bash: "set -o pipefail", a "not" command
// that inverts the status of the command after it, the test's folder as the
// working folder, standard input from /dev/null and a time limit.
//
// Results own their text. Safe to call from several threads at once.
#pragma once

#include <string>

namespace trovex::suite {

// What one command gave.
struct ShellResult {
  // The exit status; 128 + N when it died from signal N; -1 when bash could
  // not be started.
  int status = -1;
  bool timedOut = false;
  std::string standardOutput;
  std::string standardError;
};

// Runs command with "bash -c" in folder; after timeoutSeconds (0: no limit)
// the command's whole process group is killed and timedOut is set.
ShellResult runShellCommand(const std::string &command,
                            const std::string &folder,
                            unsigned timeoutSeconds);

// The last lines (at most maxLines) of a text, for failure reports; the
// text's final line break is dropped.
std::string lastLines(const std::string &text, size_t maxLines);

} // namespace trovex::suite
