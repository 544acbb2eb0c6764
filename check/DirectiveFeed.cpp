// Waiting is on a generation counter that every hand-over bumps; counts and
// state are stored before the bump, so a verifier woken by it sees them.
#include "check/DirectiveFeed.h"

namespace trovex {

void DirectiveFeed::start() {
  state_.store(Reading, std::memory_order_release);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
}

void DirectiveFeed::publish(size_t count) {
  // Only every kBatch-th directive wakes the verifier: with lastPublished_ at 0, counts up to 255
  // return here and 256 publishes. Any tail under a batch goes out through finish.
  if (count - lastPublished_ < kBatch)
    return;
  lastPublished_ = count;
  published_.store(count, std::memory_order_release);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
}

void DirectiveFeed::finish(size_t count, bool succeeded) {
  // The final count is stored before the state, so a verifier that sees Succeeded also sees every
  // directive.
  published_.store(count, std::memory_order_release);
  state_.store(succeeded ? Succeeded : Failed, std::memory_order_release);
  generation_.fetch_add(1, std::memory_order_release);
  generation_.notify_all();
}

bool DirectiveFeed::waitStarted() const {
  for (;;) {
    // The generation is loaded before the state, so a hand-over that comes after the state is read
    // has already moved the generation, and the wait returns at once instead of missing it.
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    const uint32_t state = state_.load(std::memory_order_acquire);
    // Reading and Succeeded both count as started.
    if (state != Waiting)
      return state != Failed;
    generation_.wait(generation, std::memory_order_acquire);
  }
}

bool DirectiveFeed::waitFinished() const {
  for (;;) {
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    const uint32_t state = state_.load(std::memory_order_acquire);
    if (state == Succeeded || state == Failed)
      return state == Succeeded;
    generation_.wait(generation, std::memory_order_acquire);
  }
}

size_t DirectiveFeed::waitBeyond(size_t index) const {
  for (;;) {
    const uint32_t generation = generation_.load(std::memory_order_acquire);
    const uint32_t state = state_.load(std::memory_order_acquire);
    if (state == Failed)
      return kCancelled;
    const size_t count = published_.load(std::memory_order_acquire);
    // Once reading has succeeded, a count no greater than index means no directive is left.
    if (count > index || state == Succeeded)
      return count;
    generation_.wait(generation, std::memory_order_acquire);
  }
}

} // namespace trovex
