// Micro-benchmarks of the units that whole-run profiles show as hot: the
// fixed-string search, expression searches with and without the literal
// prefilter and with fresh versus cached compilation, normalization, line
// and column lookup, and edit distance.
//
// Every benchmark builds its text in memory once; iterations reuse it.
#include "match/ExpressionCache.h"
#include "match/TextSearch.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"
#include "support/text/EditDistance.h"
#include "support/text/RegexMatcher.h"
#include "run/NormalizeText.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace trovex {
namespace {

// Assembly-like lines; the needle sits in the last line only.
std::string makeAsm(size_t bytes, const char *lastLine) {
  std::string text;
  text.reserve(bytes + 64);
  unsigned n = 0;
  while (text.size() < bytes) {
    char line[96];
    std::snprintf(line, sizeof line,
                  "\tmovl\t%%e%cx, %d(%%rsp)\n\taddq\t$%u, %%rax\n.L%u:\n",
                  "abcd"[n % 4], (n % 7) * 8, n % 97, n);
    text += line;
    ++n;
  }
  text += lastLine;
  text += '\n';
  return text;
}

void BM_FixedStringSearch(benchmark::State &state) {
  std::string text = makeAsm(size_t(state.range(0)) << 20, "\tcall\tfn_end");
  const bool fold = state.range(1) != 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(findFixedString(text, "call fn_end", fold));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_FixedStringSearch)->Args({8, 0})->Args({8, 1})->Unit(
    benchmark::kMillisecond);

// An expression with a register class, as check files write them.
constexpr const char *kExpression = "call[ ]+fn_end %[a-z0-9]+";

void BM_ExpressionWholeText(benchmark::State &state) {
  std::string text =
      makeAsm(size_t(state.range(0)) << 20, "\tcall fn_end %rdi");
  RegexMatcher matcher(kExpression, NewlineSensitive);
  std::vector<std::string_view> groups;
  for (auto _ : state)
    benchmark::DoNotOptimize(matcher.match(text, &groups));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExpressionWholeText)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ExpressionPrefiltered(benchmark::State &state) {
  std::string text =
      makeAsm(size_t(state.range(0)) << 20, "\tcall fn_end %rdi");
  CompiledExpression compiled(kExpression, NewlineSensitive);
  std::vector<std::string_view> groups;
  for (auto _ : state)
    benchmark::DoNotOptimize(searchExpression(compiled, text, &groups));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ExpressionPrefiltered)->Arg(1)->Arg(8)->Unit(
    benchmark::kMillisecond);

// A short match attempt as most directives make it: the match lies in the
// first lines of the searched slice. Compiled afresh versus from the cache,
// with a substituted value (the key text changes only with the value).
void BM_ShortAttemptFresh(benchmark::State &state) {
  std::string text = makeAsm(4096, "");
  for (auto _ : state) {
    RegexMatcher matcher("addq \\$[0-9]+, %rax", NewlineSensitive);
    std::vector<std::string_view> groups;
    benchmark::DoNotOptimize(matcher.match(text, &groups));
  }
}
BENCHMARK(BM_ShortAttemptFresh)->Unit(benchmark::kMicrosecond);

void BM_ShortAttemptCached(benchmark::State &state) {
  std::string text = makeAsm(4096, "");
  ExpressionCache cache;
  std::string expression = "addq \\$[0-9]+, ";
  const std::string value = escapeRegex("%rax");
  for (auto _ : state) {
    std::string substituted = expression + value;
    std::vector<std::string_view> groups;
    benchmark::DoNotOptimize(searchExpression(
        cache.lookup(substituted, NewlineSensitive), text, &groups));
  }
}
BENCHMARK(BM_ShortAttemptCached)->Unit(benchmark::kMicrosecond);

void BM_Normalize(benchmark::State &state) {
  std::string text = makeAsm(size_t(state.range(0)) << 20, "");
  NormalizedText out;
  for (auto _ : state)
    benchmark::DoNotOptimize(normalizeText(text, out, false).size());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_Normalize)->Arg(8)->Unit(benchmark::kMillisecond);

// The way the program normalizes: in place, over a fresh copy each time (the
// copy is outside the timing).
void BM_NormalizeInPlace(benchmark::State &state) {
  const std::string text = makeAsm(size_t(state.range(0)) << 20, "");
  std::string work;
  for (auto _ : state) {
    state.PauseTiming();
    work = text;
    state.ResumeTiming();
    benchmark::DoNotOptimize(
        normalizeInPlace(work.data(), work.size(), false).size());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_NormalizeInPlace)->Arg(8)->Unit(benchmark::kMillisecond);

// Line and column of a position near the end of a long line, as match
// records of the long-lines workload ask for them.
void BM_LineAndColumnLongLine(benchmark::State &state) {
  std::string text(size_t(state.range(0)) << 20, 'x');
  text += "\nend\n";
  SourceBuffers buffers;
  unsigned id = buffers.addBuffer(copyText(text, "input"));
  const char *start = buffers.bufferAt(id).start();
  SourcePos position = start + text.size() - 10;
  for (auto _ : state)
    benchmark::DoNotOptimize(buffers.lineAndColumn(position, id));
}
BENCHMARK(BM_LineAndColumnLongLine)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_LineAndColumnManyLines(benchmark::State &state) {
  std::string text = makeAsm(size_t(state.range(0)) << 20, "");
  SourceBuffers buffers;
  unsigned id = buffers.addBuffer(copyText(text, "input"));
  const char *start = buffers.bufferAt(id).start();
  size_t step = text.size() / 1024, at = 0;
  for (auto _ : state) {
    at = (at + step) % text.size();
    benchmark::DoNotOptimize(buffers.lineAndColumn(start + at, id));
  }
}
BENCHMARK(BM_LineAndColumnManyLines)->Arg(8)->Unit(benchmark::kNanosecond);

void BM_EditDistance(benchmark::State &state) {
  const std::string from = "movl %edi, 8(%rsp) # some operand text";
  const std::string to = "movq %rdi, 16(%rsp) # other operand words";
  for (auto _ : state)
    benchmark::DoNotOptimize(EditDistance(from, to, unsigned(state.range(0))));
}
BENCHMARK(BM_EditDistance)->Arg(0)->Arg(5)->Unit(benchmark::kNanosecond);

} // namespace
} // namespace trovex

BENCHMARK_MAIN();
