// Verification fed directives while they are still being read: whatever the
// rhythm of the hand-over, the verdict, diagnostics and records are those
// of a verification of the whole list, and a failed read gives no verdict.
#include "MatchHarness.h"

#include "check/DirectiveFeed.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace trovex {
namespace {

using testing::MatchHarness;

// Hands directives over one at a time: every wait gives exactly one more,
// so that every directive, labels included, is at some point the last one
// handed over.
class TricklingFeed : public DirectiveFeed {
public:
  explicit TricklingFeed(size_t total) : total_(total) {}
  size_t waitBeyond(size_t index) const override {
    return std::min(index + 1, total_);
  }

private:
  size_t total_;
};

// A read that fails after some directives were handed over.
class FailingFeed : public DirectiveFeed {
public:
  explicit FailingFeed(size_t failAt) : failAt_(failAt) {}
  size_t waitBeyond(size_t index) const override {
    return index + 1 < failAt_ ? index + 1 : kCancelled;
  }

private:
  size_t failAt_;
};

struct Result {
  Verdict verdict;
  std::string diagnostics;
  std::string records;
};

Result verifyWith(MatchHarness &h, std::string_view input,
                  const DirectiveFeed *feed) {
  Result result{};
  MatchRun run(*h.engine);
  StringOutStream stream(result.diagnostics);
  run.setDiagnosticStream(&stream);
  MatchDiagList records;
  result.verdict =
      verifyInput(*h.engine, run, h.buffers, input, &records, feed);
  result.records = MatchHarness::summarizeRecords(records, h.buffers);
  return result;
}

TEST(VerifierFeedTest, AnyRhythmGivesTheWholeListsResult) {
  struct Case {
    const char *check;
    const char *input;
  };
  const Case cases[] = {
      // Labels last, first, in a row; directives after the last label.
      {"CHECK-LABEL: a\nCHECK: 1\nCHECK-LABEL: b\nCHECK-LABEL: c\n",
       "a 1\nb\nc\n"},
      {"CHECK-LABEL: a\nCHECK: 1\nCHECK-LABEL: b\nCHECK: 2\nCHECK-NEXT: 3\n",
       "a 1\nb 2\n3\n"},
      // A failure inside a block, and one in a label.
      {"CHECK-LABEL: a\nCHECK: 9\nCHECK-LABEL: b\nCHECK: 2\n", "a 1\nb 2\n"},
      {"CHECK-LABEL: a\nCHECK: 1\nCHECK-LABEL: z\nCHECK: 2\n", "a 1\nb 2\n"},
      // NOT and DAG groups, a trailing NOT, variables across blocks.
      {"CHECK: a [[X:[0-9]+]]\nCHECK-DAG: y\nCHECK-DAG: x\nCHECK-LABEL: b\n"
       "CHECK: [[X]]\nCHECK-NOT: q\n",
       "a 12\nx y\nb\n12\n"},
      {"CHECK: a\nCHECK-NOT: q\n", "a\nq\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.check);
    MatchHarness h;
    ASSERT_TRUE(h.read(c.check)) << h.diagnostics;
    const unsigned id = h.buffers.addBuffer(copyText(c.input, "input.txt"));
    const std::string_view input = h.buffers.bufferAt(id).text();
    const Result whole = verifyWith(h, input, nullptr);
    TricklingFeed trickle(h.engine->directives().size());
    const Result fed = verifyWith(h, input, &trickle);
    EXPECT_EQ(fed.verdict, whole.verdict);
    EXPECT_EQ(fed.diagnostics, whole.diagnostics);
    EXPECT_EQ(fed.records, whole.records);
  }
}

TEST(VerifierFeedTest, AFailedReadGivesNoVerdict) {
  MatchHarness h;
  ASSERT_TRUE(h.read("CHECK-LABEL: a\nCHECK: 1\nCHECK-LABEL: b\nCHECK: 2\n"));
  const unsigned id = h.buffers.addBuffer(copyText("a 1\nb 2\n", "input"));
  const std::string_view input = h.buffers.bufferAt(id).text();
  for (size_t failAt = 0; failAt <= h.engine->directives().size(); ++failAt) {
    FailingFeed feed(failAt);
    EXPECT_EQ(verifyWith(h, input, &feed).verdict, Verdict::NoVerdict)
        << failAt;
  }
}

} // namespace
} // namespace trovex
