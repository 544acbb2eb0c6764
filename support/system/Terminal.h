// Process-level queries about terminals, memory pages, descriptors,
// randomness and system error texts.
//
// Everything here is a free function without state of its own, except the
// lock around the terminal database and the cached page size. The escape
// texts returned are static and live for the whole run.
#pragma once

#include "support/errors/ErrorValue.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace trovex {

// True when fd refers to a terminal.
bool isTerminal(int fd);
// True when fd is a terminal whose terminal description (from TERM) declares
// a positive number of colors. A non-terminal never touches the database.
bool terminalHasColors(int fd);

// ESC "[0;" ["1;"] ("3"|"4") n "m" for color n (low three bits of color).
const char *colorEscape(unsigned color, bool bold, bool background);
// ESC "[1m"; background is ignored.
const char *boldEscape(bool background = false);
// ESC "[7m".
const char *reverseEscape();
// ESC "[0m".
const char *resetEscape();
// Always false: color changes are escape texts written into the stream.
bool colorNeedsFlush();

// The memory page size, asked once and kept; the system error when the
// system reports failure.
Result<size_t> pageSize();
// Closes fd with every signal blocked meanwhile. Returns the error of the
// first failing step (filling the set, masking, closing, restoring), or an
// empty code on success.
std::error_code closeDescriptor(int fd);
// A 32-bit number from the system's cryptographic random source.
uint32_t randomNumber();
// The system's message for an error number; empty for 0.
std::string errorText(int errorNumber);

} // namespace trovex
