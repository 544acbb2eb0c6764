// The table of temporary files removed on interruption.
//
// Each slot is claimed with compare-and-exchange (free -> filling), filled,
// and published (ready); the removal claims ready slots the same way, so a
// signal arriving mid-registration never sees a half-written path.
#include "support/system/InterruptCleanups.h"

#include "support/errors/FatalHooks.h"

#include <atomic>
#include <cstring>
#include <unistd.h>

namespace trovex {

namespace {

enum SlotState : int { Free, Filling, Ready, Removing };

struct CleanupSlot {
  std::atomic<int> state{Free};
  char path[kMaxCleanupPath + 1];
};

CleanupSlot gSlots[kMaxCleanupFiles];

} // namespace

bool addInterruptCleanupFile(const char *path) {
  const size_t length = std::strlen(path);
  if (length > kMaxCleanupPath)
    return true;
  // A fatal error removes the files too, whether or not an entry point
  // registered the hooks.
  setFatalCleanup(runInterruptCleanups);
  for (CleanupSlot &slot : gSlots) {
    int expected = Free;
    if (!slot.state.compare_exchange_strong(expected, Filling))
      continue;
    std::memcpy(slot.path, path, length + 1);
    slot.state.store(Ready);
    return false;
  }
  return true;
}

void removeInterruptCleanupFile(const char *path) {
  for (CleanupSlot &slot : gSlots) {
    int expected = Ready;
    if (!slot.state.compare_exchange_strong(expected, Removing))
      continue;
    if (std::strcmp(slot.path, path) == 0) {
      slot.state.store(Free);
      return;
    }
    slot.state.store(Ready);
  }
}

void runInterruptCleanups() {
  for (CleanupSlot &slot : gSlots) {
    int expected = Ready;
    if (!slot.state.compare_exchange_strong(expected, Removing))
      continue;
    ::unlink(slot.path);
    slot.state.store(Free);
  }
}

} // namespace trovex
