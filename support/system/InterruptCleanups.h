// Temporary files removed when the program is interrupted or ends fatally
// (registering one makes the error layer's fatal exits remove them too).
//
// The registry is a fixed table of path copies so that the removal can run
// inside a signal handler: no allocation, no locks. Paths are copied in;
// callers keep nothing alive for it.
#pragma once

#include <cstddef>

namespace trovex {

// The longest path (bytes, without the NUL) and number of paths kept.
inline constexpr size_t kMaxCleanupPath = 1023;
inline constexpr size_t kMaxCleanupFiles = 16;

// Registers path for removal. Returns true on failure (path too long or the
// table full); nothing is registered then.
[[nodiscard]] bool addInterruptCleanupFile(const char *path);
// Forgets path (the first registration with the same text); no effect when
// it is not registered. The file itself is left alone.
void removeInterruptCleanupFile(const char *path);
// Removes every registered file and empties the table. Safe in a signal
// handler.
void runInterruptCleanups();

} // namespace trovex
