// The directives of a check file handed over as they are read, so that an
// input can be verified on another thread while the rest of the file is
// still being read.
//
// The reader publishes counts: directives [0, count) are then complete and
// never change again (the directive list is reserved up front and never
// moves while it is read). Counts go out in batches, so that a reader and a
// verifier that keep pace rarely wake each other. A failed read cancels the
// verification: whatever it found is then thrown away.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace trovex {

class DirectiveFeed {
public:
  DirectiveFeed() = default;
  virtual ~DirectiveFeed() = default;
  DirectiveFeed(const DirectiveFeed &) = delete;
  DirectiveFeed &operator=(const DirectiveFeed &) = delete;

  // What waitBeyond gives when reading has failed.
  static constexpr size_t kCancelled = SIZE_MAX;

  // Reader: the buffers and variables made before the first directive
  // (command-line definitions, implicit patterns) are in place.
  void start();
  // Reader: directives [0, count) are complete. Handed over in batches.
  void publish(size_t count);
  // Reader: reading ended with count directives, successfully or not.
  // Called exactly once, after start or without it.
  void finish(size_t count, bool succeeded);

  // Verifier: waits for start; false when reading failed first.
  bool waitStarted() const;
  // Verifier: waits for the end of reading; true when it succeeded.
  bool waitFinished() const;
  // Verifier: waits until more than index directives are complete or
  // reading has ended, and returns how many are complete (index or fewer
  // only once reading has ended), or kCancelled when reading failed.
  // Virtual so that tests can hand directives over in any rhythm.
  virtual size_t waitBeyond(size_t index) const;

private:
  static constexpr size_t kBatch = 256;
  enum State : uint32_t { Waiting, Reading, Succeeded, Failed };

  // Directives complete, as last handed over; then the state, which the
  // verifier waits on (a change of either bumps the generation).
  std::atomic<size_t> published_{0};
  std::atomic<uint32_t> state_{Waiting};
  std::atomic<uint32_t> generation_{0};
  size_t lastPublished_ = 0; // reader's own
};

} // namespace trovex
