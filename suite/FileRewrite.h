// Writing a test file's new bytes safely (a temporary file in the same
// folder, then a rename, the file's mode kept) and showing the change as a
// unified diff.
//
// Nothing here keeps views of its arguments.
#pragma once

#include <string>

namespace trovex::suite {

// Replaces the file at path with bytes: writes "<folder>/.<name>.XXXXXX",
// gives it the old file's mode, flushes it and renames it over path.
// Returns an empty string on success, otherwise the reason (the temporary
// file is then removed and path is untouched).
std::string writeFileAtomically(const std::string &path,
                                const std::string &bytes);

// Reads the whole file; false when it cannot be read.
[[nodiscard]] bool readWholeFile(const std::string &path, std::string &bytes);

// A unified diff (three lines of context) from oldBytes to newBytes with the
// headers "--- a/<name>" and "+++ b/<name>"; empty when they are equal.
std::string unifiedDiff(const std::string &name, const std::string &oldBytes,
                        const std::string &newBytes);

} // namespace trovex::suite
