// How reading a check ended, as the reader and the pattern parser report it
// to their caller. Nothing here ends the process: the command turns each
// outcome into its exit status.
#pragma once

#include <cstdint>

namespace trovex {

enum class ReadOutcome : uint8_t {
  // Everything was read.
  Ok,
  // Reading failed with every diagnostic printed; the run cannot go on
  // (the command's status 2).
  Failed,
  // A lone "]" inside a [[...]] block: its diagnostic is printed and the
  // run ends at once with status 1, printing nothing more.
  Stopped,
};

// The exit status the command gives for a read that ended in outcome
// (0 for Ok, which does not end the run).
constexpr int exitStatusOf(ReadOutcome outcome) {
  return outcome == ReadOutcome::Ok       ? 0
         : outcome == ReadOutcome::Failed ? 2
                                          : 1;
}

} // namespace trovex
