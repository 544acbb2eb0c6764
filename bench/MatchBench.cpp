// Throughput of input verification: a large input with one directive per
// kilobyte, found with fixed-string (exact and case-insensitive) and
// expression searches, and the cost of the fuzzy candidate search (also in
// its worst case: a long example that nearly matches everywhere).
//
// Inputs and check texts are built in memory and registered once per
// benchmark; every iteration verifies the same registered texts.
#include "check/CheckEngine.h"
#include "check/CheckPrefixes.h"
#include "match/MatchRun.h"
#include "match/PatternMatcher.h"
#include "match/Verifier.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace trovex {
namespace {

// One line "marker N" per block of blockSize bytes, filler lines between.
struct Workload {
  std::string input;
  std::string check;
};

Workload makeWorkload(size_t totalBytes, size_t blockSize, const char *form) {
  Workload work;
  work.input.reserve(totalBytes + blockSize);
  const std::string filler =
      "  some ordinary compiler output line with words and 12345 numbers\n";
  size_t block = 0;
  while (work.input.size() < totalBytes) {
    size_t blockEnd = work.input.size() + blockSize;
    char line[64];
    std::snprintf(line, sizeof line, "marker %zu done\n", block);
    work.input += line;
    while (work.input.size() + filler.size() < blockEnd)
      work.input += filler;
    std::snprintf(line, sizeof line, form, block);
    work.check += line;
    ++block;
  }
  return work;
}

void runVerify(benchmark::State &state, const char *form, bool ignoreCase) {
  const size_t total = size_t(state.range(0)) << 20;
  Workload work = makeWorkload(total, 1024, form);
  SourceBuffers buffers;
  CheckOptions options;
  options.ignoreCase = ignoreCase;
  CheckEngine engine(options);
  std::unique_ptr<RegexMatcher> prefixes = buildPrefixRegex(engine.options());
  unsigned checkId = buffers.addBuffer(copyText(work.check, "check"));
  if (engine.readDirectives(buffers, buffers.bufferAt(checkId).text(),
                            *prefixes) != ReadOutcome::Ok) {
    state.SkipWithError("check text did not read");
    return;
  }
  unsigned inputId = buffers.addBuffer(copyText(work.input, "input"));
  std::string_view input = buffers.bufferAt(inputId).text();
  MatchDiagList records;
  for (auto _ : state) {
    records.clear();
    // A fresh run each time, as a process or a library call makes: values
    // and compiled expressions start empty.
    MatchRun run(engine);
    bool passed =
        verifyInput(engine, run, buffers, input, &records) == Verdict::Pass;
    if (!passed)
      state.SkipWithError("verification failed");
    benchmark::DoNotOptimize(passed);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
  state.counters["directives"] = double(engine.directives().size());
}

void BM_VerifyFixedStrings(benchmark::State &state) {
  runVerify(state, "CHECK: marker %zu done\n", false);
}
void BM_VerifyFixedStringsIgnoreCase(benchmark::State &state) {
  runVerify(state, "CHECK: MARKER %zu DONE\n", true);
}
void BM_VerifyExpressions(benchmark::State &state) {
  runVerify(state, "CHECK: marker {{0*}}%zu done\n", false);
}

BENCHMARK(BM_VerifyFixedStrings)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyFixedStringsIgnoreCase)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VerifyExpressions)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(
    benchmark::kMillisecond);

// The fuzzy search over a full 4096-byte window for an example of the
// given length that occurs nowhere.
void BM_NearestCandidate(benchmark::State &state) {
  std::string example;
  for (int i = 0; i < state.range(0); ++i)
    example += char('a' + i % 26);
  std::string text;
  while (text.size() < 8192)
    text += "  some ordinary compiler output line with words and 12345\n";
  for (auto _ : state)
    benchmark::DoNotOptimize(findNearestCandidate(example, text));
}
BENCHMARK(BM_NearestCandidate)->Arg(16)->Arg(80)->Arg(400)->Unit(
    benchmark::kMicrosecond);

// The worst case of the fuzzy search: a long example that nearly matches at
// every position of a long line (60 scattered differences keep every score
// above the note limit, so no candidate ever cuts the search short).
void BM_NearestCandidateNearMisses(benchmark::State &state) {
  const size_t length = size_t(state.range(0));
  std::string example(length, 'a');
  for (size_t k = 0; k < 60 && k < length; ++k)
    example[k * length / 60] = 'b';
  const std::string text(3 * 4096 + length, 'a');
  for (auto _ : state)
    benchmark::DoNotOptimize(findNearestCandidate(example, text));
}
BENCHMARK(BM_NearestCandidateNearMisses)->Arg(256)->Arg(2000)->Unit(
    benchmark::kMillisecond);

} // namespace
} // namespace trovex

BENCHMARK_MAIN();
