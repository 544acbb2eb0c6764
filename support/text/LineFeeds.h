// Counting and skipping the line feeds of large texts, 16 bytes at a time:
// line numbers of diagnostics and the hidden stretches of the input dump
// are found this way without a table of every line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace trovex {

// The number of line feeds in [start, end).
uint64_t countLineFeeds(const char *start, const char *end);

// Moves from past at most count line feeds of text and returns how many it
// passed: from ends just after the last one passed, or at the end of text
// when fewer than count are left.
uint64_t skipLineFeeds(std::string_view text, size_t &from, uint64_t count);

// Bytes between two line checkpoints of a text.
inline constexpr size_t kLineCheckpointStride = size_t(64) << 10;

// The number of line feeds before each multiple of kLineCheckpointStride
// in text (entry k: before offset k * kLineCheckpointStride), so that a
// place is found by counting from the checkpoint before it.
std::vector<uint64_t> lineCheckpoints(std::string_view text);

} // namespace trovex
