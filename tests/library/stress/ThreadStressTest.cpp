// Many checks at once: eight threads run thousands of one-shot checks and
// share parsed checks, and every result must equal the single-threaded
// result of the same case. Two of the threads have a 256 KiB stack, too
// small for a check, so that their checks run on the library's own thread.
// Built under ThreadSanitizer by scripts/test (build-tsan), where any data
// race in the library fails the run; in the other builds it checks that no
// state leaks from one run into another.
//
// TROVEX_STRESS_ROUNDS (default 1) repeats every thread's work.
#include "StressCases.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <latch>
#include <random>
#include <stdexcept>
#include <thread>

namespace trovex::testing {
namespace {

constexpr unsigned kSeeds = 3;
constexpr unsigned kThreads = 8;
constexpr unsigned kSmallStackThreads = 2;
constexpr size_t kSmallStack = 256 * 1024;
// Every thread runs each (shared check, input) pair this often per round.
constexpr unsigned kSharedRepeats = 4;

unsigned rounds() {
  const char *text = std::getenv("TROVEX_STRESS_ROUNDS");
  int value = text ? std::atoi(text) : 1;
  return value > 0 ? unsigned(value) : 1;
}

bool contains(const std::string &text, std::string_view what) {
  return text.find(what) != std::string::npos;
}

// A new folder for the cases that read files, removed with its files.
struct ScratchDir {
  std::string path = ::testing::TempDir() + "trovex-stress-XXXXXX";
  ScratchDir() {
    if (!mkdtemp(path.data()))
      throw std::runtime_error("cannot make a folder under " +
                               ::testing::TempDir());
  }
  ~ScratchDir() { std::filesystem::remove_all(path); }
};

TEST(ThreadStressTest, EveryCaseGivesItsStatusAndTheSameResultTwice) {
  ScratchDir dir;
  std::vector<StressCase> cases = makeStressCases(kSeeds, dir.path);
  std::vector<CheckResult> first;
  for (const StressCase &c : cases) {
    first.push_back(c.run());
    EXPECT_EQ(first.back().status, c.expectedStatus) << c.name;
  }
  // Again in the opposite order: nothing one run leaves behind may change
  // the next one.
  for (size_t i = cases.size(); i-- > 0;) {
    std::string difference = describeDifference(first[i], cases[i].run());
    EXPECT_TRUE(difference.empty()) << cases[i].name << ": " << difference;
  }

  // The table reaches every kind of outcome, so that the threaded test
  // below compares more than empty texts.
  auto count = [&](auto predicate) {
    return std::count_if(first.begin(), first.end(), predicate);
  };
  EXPECT_GT(count([](const CheckResult &r) { return r.status == 0; }), 50);
  EXPECT_GT(count([](const CheckResult &r) { return r.status == 1; }), 50);
  EXPECT_GT(count([](const CheckResult &r) { return r.status == 2; }), 50);
  EXPECT_GT(count([](const CheckResult &r) {
              return contains(r.stderrText, "\nInput was:\n");
            }),
            50);
  EXPECT_GT(count([](const CheckResult &r) {
              return contains(r.stderrText, "\x1b[");
            }),
            50);
  EXPECT_GT(count([](const CheckResult &r) { return !r.stdoutText.empty(); }),
            0);
  EXPECT_GT(count([](const CheckResult &r) { return r.emptyInputRefused; }),
            0);
  EXPECT_GT(count([](const CheckResult &r) {
              return r.variables.size() >= 3 &&
                     std::any_of(r.variables.begin(), r.variables.end(),
                                 [](const VariableValue &v) {
                                   return v.numeric;
                                 });
            }),
            20);
  EXPECT_GT(count([](const CheckResult &r) {
              return !r.diagnostics.empty() &&
                     !r.diagnostics.front().notes.empty() &&
                     r.diagnostics.front().line > 0;
            }),
            50);
}

TEST(ThreadStressTest, SharedParsedCheckGivesTheOneShotResult) {
  for (const SharedCheck &s : makeSharedChecks(kSeeds)) {
    ASSERT_TRUE(s.parsed) << s.name;
    EXPECT_EQ(s.parsed->ok(), s.parsed->readResult().status == 0) << s.name;
    for (size_t i = 0; i < s.inputs.size(); ++i) {
      CheckResult parsed = s.parsed->run(s.inputs[i]);
      EXPECT_EQ(parsed.status, s.expectedStatuses[i]) << s.name << " " << i;
      std::string difference = describeDifference(
          check(s.checkText, s.inputs[i], s.settings), parsed);
      EXPECT_TRUE(difference.empty()) << s.name << " " << i << ": "
                                      << difference;
    }
  }
}

// One check a thread runs: a one-shot case, or a shared check's input.
struct Task {
  bool shared;
  unsigned index;
  unsigned input;
};

struct Worker {
  const std::vector<StressCase> *cases;
  const std::vector<CheckResult> *caseResults;
  const std::vector<SharedCheck> *shared;
  const std::vector<std::vector<CheckResult>> *sharedResults;
  std::vector<Task> tasks;
  std::latch *start;
  // Filled by the thread, read after it has been joined.
  std::vector<std::string> mismatches;
  size_t mismatchCount = 0;
  size_t checks = 0;

  void run() {
    start->arrive_and_wait();
    for (const Task &task : tasks) {
      CheckResult result;
      const CheckResult *expected;
      std::string name;
      if (task.shared) {
        const SharedCheck &s = (*shared)[task.index];
        result = s.parsed->run(s.inputs[task.input]);
        expected = &(*sharedResults)[task.index][task.input];
        name = s.name + " input " + std::to_string(task.input);
      } else {
        result = (*cases)[task.index].run();
        expected = &(*caseResults)[task.index];
        name = (*cases)[task.index].name;
      }
      ++checks;
      std::string difference = describeDifference(*expected, result);
      if (difference.empty())
        continue;
      if (++mismatchCount <= 5)
        mismatches.push_back(name + ": " + difference);
    }
  }

  static void *runOnPthread(void *self) {
    static_cast<Worker *>(self)->run();
    return nullptr;
  }
};

TEST(ThreadStressTest, EightThreadsGiveTheSingleThreadedResults) {
  ScratchDir dir;
  const std::vector<StressCase> cases = makeStressCases(kSeeds, dir.path);
  const std::vector<SharedCheck> shared = makeSharedChecks(kSeeds);
  std::vector<CheckResult> caseResults;
  for (const StressCase &c : cases)
    caseResults.push_back(c.run());
  std::vector<std::vector<CheckResult>> sharedResults;
  for (const SharedCheck &s : shared) {
    sharedResults.emplace_back();
    for (const std::string &input : s.inputs)
      sharedResults.back().push_back(s.parsed->run(input));
  }

  // Every thread runs every task, each thread in its own order, so that
  // the same case and the same parsed check run on several threads at once.
  std::vector<Task> all;
  for (unsigned r = rounds(); r > 0; --r) {
    for (unsigned i = 0; i < cases.size(); ++i)
      all.push_back({false, i, 0});
    for (unsigned i = 0; i < shared.size(); ++i)
      for (unsigned in = 0; in < shared[i].inputs.size(); ++in)
        for (unsigned n = 0; n < kSharedRepeats; ++n)
          all.push_back({true, i, in});
  }
  std::latch start(kThreads);
  std::vector<Worker> workers(kThreads);
  for (unsigned t = 0; t < kThreads; ++t) {
    Worker &w = workers[t];
    w = {&cases, &caseResults, &shared, &sharedResults, all, &start, {}, 0, 0};
    std::shuffle(w.tasks.begin(), w.tasks.end(), std::mt19937(t + 1));
  }

  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, kSmallStack), 0);
  std::vector<std::thread> threads;
  std::vector<pthread_t> smallStack;
  for (unsigned t = 0; t < kThreads - kSmallStackThreads; ++t)
    threads.emplace_back([&w = workers[t]] { w.run(); });
  for (unsigned t = 0; t < kSmallStackThreads; ++t) {
    Worker *w = &workers[kThreads - kSmallStackThreads + t];
    pthread_t thread;
    if (pthread_create(&thread, &attr, Worker::runOnPthread, w) == 0) {
      smallStack.push_back(thread);
    } else {
      // The others wait on the latch for this worker: run it anyway.
      ADD_FAILURE() << "no thread with a small stack";
      threads.emplace_back([w] { w->run(); });
    }
  }
  pthread_attr_destroy(&attr);
  for (std::thread &thread : threads)
    thread.join();
  for (pthread_t thread : smallStack)
    pthread_join(thread, nullptr);

  size_t checks = 0, mismatches = 0;
  for (unsigned t = 0; t < kThreads; ++t) {
    checks += workers[t].checks;
    mismatches += workers[t].mismatchCount;
    for (const std::string &mismatch : workers[t].mismatches)
      ADD_FAILURE() << "thread " << t << ": " << mismatch;
  }
  EXPECT_EQ(checks, size_t(kThreads) * all.size());
  EXPECT_EQ(mismatches, 0u) << "of " << checks << " checks";
}

} // namespace
} // namespace trovex::testing
