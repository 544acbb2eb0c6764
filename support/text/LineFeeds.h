// Counting and skipping the line feeds of large texts, 16 bytes at a time:
// line numbers of diagnostics and the hidden stretches of the input dump
// are found this way without a table of every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex {

// The number of line feeds in [start, end).
uint64_t countLineFeeds(const char *start, const char *end);

// Moves from past at most count line feeds of text and returns how many it
// passed: from ends just after the last one passed, or at the end of text
// when fewer than count are left.
uint64_t skipLineFeeds(std::string_view text, size_t &from, uint64_t count);

} // namespace trovex
