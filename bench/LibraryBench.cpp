// The library against the command: the small workload (about 2 KB of
// compiler output and 20 directives, bench/out/small.{s,check} from
// `gen_workloads.py --sizes ''`) checked in-process, one-shot and through a
// parsed check, and by starting the trovex program on the same texts
// (posix_spawn and wait, files written once beforehand, output to
// /dev/null). The spawn benchmark also times the in-process check right
// after itself and reports the ratio as the counter "speedup".
//
// A parsed check must not read its check text again on each run: the last
// pair runs a small input against check texts of growing size (the same 20
// directives after a block of comment lines), parsed once versus checked
// in one call each time. The parsed runs take the same time at every size.
//
// The workload folder is TROVEX_WORKLOADS, or bench/out of the source tree.
#include "trovex/Check.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

std::string workloadDir() {
  const char *dir = std::getenv("TROVEX_WORKLOADS");
  return dir ? dir : TROVEX_SOURCE_DIR "/bench/out";
}

bool readFile(const std::string &path, std::string &text) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  text = bytes.str();
  return true;
}

struct Small {
  std::string checkPath, inputPath;
  std::string check, input;
  bool ok = false;
};

const Small &small() {
  static const Small work = [] {
    Small w;
    w.checkPath = workloadDir() + "/small.check";
    w.inputPath = workloadDir() + "/small.s";
    w.ok = readFile(w.checkPath, w.check) && readFile(w.inputPath, w.input);
    return w;
  }();
  return work;
}

// The workload, or false after telling the benchmark why it cannot run.
bool haveSmall(benchmark::State &state) {
  if (small().ok)
    return true;
  state.SkipWithError("no small workload: run bench/gen_workloads.py "
                      "--sizes '' (or set TROVEX_WORKLOADS)");
  return false;
}

// Reports a check that did not pass: every benchmark here times passes.
bool passes(benchmark::State &state, const trovex::CheckResult &result) {
  if (result.status == 0)
    return true;
  state.SkipWithError(("the check gave status " +
                       std::to_string(result.status) + ":\n" +
                       result.stderrText.substr(0, 400))
                          .c_str());
  return false;
}

void BM_SmallCheckInProcess(benchmark::State &state) {
  if (!haveSmall(state))
    return;
  for (auto _ : state) {
    trovex::CheckResult result = trovex::check(small().check, small().input);
    if (!passes(state, result))
      break;
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SmallCheckInProcess)->Unit(benchmark::kMicrosecond);

void BM_SmallParsedRun(benchmark::State &state) {
  if (!haveSmall(state))
    return;
  std::shared_ptr<const trovex::ParsedCheck> parsed =
      trovex::ParsedCheck::parse(small().check);
  for (auto _ : state) {
    trovex::CheckResult result = parsed->run(small().input);
    if (!passes(state, result))
      break;
    benchmark::DoNotOptimize(result);
  }
}
BENCHMARK(BM_SmallParsedRun)->Unit(benchmark::kMicrosecond);

// Starts trovex on the workload files and waits for it; returns its exit
// status, or -1 when it could not be started.
int spawnTrovex(const std::vector<std::string> &words) {
  std::vector<char *> argv;
  for (const std::string &word : words)
    argv.push_back(const_cast<char *>(word.c_str()));
  argv.push_back(nullptr);
  // The environment without TROVEX_OPTS, which would add options.
  static const std::vector<char *> env = [] {
    std::vector<char *> list;
    for (char **entry = environ; *entry; ++entry)
      if (std::string_view(*entry).substr(0, 12) != "TROVEX_OPTS=")
        list.push_back(*entry);
    list.push_back(nullptr);
    return list;
  }();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(),
                           env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (failed)
    return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    ;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_SmallSpawnTrovex(benchmark::State &state) {
  if (!haveSmall(state))
    return;
  const std::vector<std::string> words = {TROVEX_BINARY, small().checkPath,
                                          "--input-file", small().inputPath};
  using Clock = std::chrono::steady_clock;
  Clock::time_point start = Clock::now();
  for (auto _ : state) {
    int status = spawnTrovex(words);
    if (status != 0) {
      state.SkipWithError(("trovex exited with " + std::to_string(status))
                              .c_str());
      return;
    }
  }
  double spawned = std::chrono::duration<double>(Clock::now() - start).count() /
                   double(state.iterations());
  // The in-process check right after, under the same load, for the ratio
  // of wall times per check.
  constexpr int kRuns = 2000;
  start = Clock::now();
  for (int i = 0; i < kRuns; ++i)
    benchmark::DoNotOptimize(trovex::check(small().check, small().input));
  double inProcess =
      std::chrono::duration<double>(Clock::now() - start).count() / kRuns;
  state.counters["inprocess_us"] = inProcess * 1e6;
  state.counters["speedup"] = spawned / inProcess;
}
BENCHMARK(BM_SmallSpawnTrovex)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The small workload's check text after kib KiB of comment lines, which
// reading must scan but which hold no directive.
std::string largeCheck(size_t kib) {
  std::string text;
  text.reserve(kib * 1024 + small().check.size());
  for (unsigned n = 0; text.size() < kib * 1024; ++n)
    text += "; COM: notes on the expected output, line " + std::to_string(n) +
            ", kept beside the directives they explain\n";
  return text + small().check;
}

void BM_LargeCheckParsedRun(benchmark::State &state) {
  if (!haveSmall(state))
    return;
  const std::string check = largeCheck(size_t(state.range(0)));
  std::shared_ptr<const trovex::ParsedCheck> parsed =
      trovex::ParsedCheck::parse(check);
  for (auto _ : state) {
    trovex::CheckResult result = parsed->run(small().input);
    if (!passes(state, result))
      break;
    benchmark::DoNotOptimize(result);
  }
  state.counters["check_bytes"] = double(check.size());
}
BENCHMARK(BM_LargeCheckParsedRun)
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);

void BM_LargeCheckEachTime(benchmark::State &state) {
  if (!haveSmall(state))
    return;
  const std::string check = largeCheck(size_t(state.range(0)));
  for (auto _ : state) {
    trovex::CheckResult result = trovex::check(check, small().input);
    if (!passes(state, result))
      break;
    benchmark::DoNotOptimize(result);
  }
  state.counters["check_bytes"] = double(check.size());
}
BENCHMARK(BM_LargeCheckEachTime)
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
