// Finding and running outside programs, used to start the symbolizer while a
// crash is reported.
//
// Programs are started without a shell: the path and every argument reach the
// program unchanged. Nothing returned points into the caller's arguments.
#pragma once

#include "support/errors/ErrorValue.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace trovex {

// The path of an executable program called name. A name containing "/" is
// returned unchanged without any test. Otherwise the directories are
// searched in order (without directories: the value of PATH split at ":",
// empty pieces dropped), and the first directory + "/" + name that is a
// regular file the process may read and execute is the result. Empty
// directory entries are skipped. Fails with ENOENT when nothing is found.
Result<std::string> findProgram(std::string_view name,
                                std::optional<std::span<const std::string>>
                                    directories = std::nullopt);

// Runs program with args (args[0] is the name the program sees) and waits for
// it to end. environment is the child's whole environment; without it the
// current one is passed on. redirects is empty (no redirection) or holds
// three entries for standard input, output and error: an absent entry leaves
// that stream alone, an empty path means "/dev/null"; standard input opens
// read-only, the other two write-only, created when missing with mode 0666
// less the umask. When output and error name the same path, error becomes a
// duplicate of output.
// Returns the exit code of a normal exit; -1 when the program does not exist,
// cannot be started, or exits with 126 or 127 (cannot be executed, not
// found); -2 when it died from a signal.
int runProgramAndWait(
    std::string_view program, std::span<const std::string> args,
    std::optional<std::span<const std::string>> environment = std::nullopt,
    std::span<const std::optional<std::string>> redirects = {});

} // namespace trovex
