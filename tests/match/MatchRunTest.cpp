// Tests that one parsed check serves any number of runs: runs of one
// engine, one after the other, interleaved directive by directive or on
// two threads at once, give what a freshly read engine gives each input,
// and no run sees another's values. The command-line definitions start
// every run, and each run clears its own locals under variable scope.
#include "MatchHarness.h"

#include "check/CheckDirective.h"
#include "match/MatchRun.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace trovex::testing {
namespace {

// Region 0 reads the local and global definitions and captures a global
// string; region 1 captures local values and uses them (and a global
// definition) on the next line; region 2 sees only the globals again.
constexpr std::string_view kCheck =
    "CHECK: loc=[[LOC]] n=[[#N]] k=[[#$K]]\n"
    "CHECK: fn [[$F:[a-z]+]]\n"
    "CHECK-LABEL: body\n"
    "CHECK: v=[[#V:]] w=[[W:[0-9]+]]\n"
    "CHECK-NEXT: v+1=[[#V+1]] w=[[W]] k+1=[[#$K+1]]\n"
    "CHECK-LABEL: end\n"
    "CHECK: f=[[$F]]\n";

// Two passing inputs with different values and one failing at the NEXT.
const std::array<std::string, 3> kInputs = {
    "loc=loc n=5 k=7\nfn alpha\nbody\nv=10 w=42\nv+1=11 w=42 k+1=8\n"
    "end\nf=alpha\n",
    "loc=loc n=5 k=7\nfn beta\nbody\nv=20 w=99\nv+1=21 w=99 k+1=8\n"
    "end\nf=beta\n",
    "loc=loc n=5 k=7\nfn gamma\nbody\nv=3 w=1\nv+1=5 w=1 k+1=8\n"
    "end\nf=gamma\n",
};

void setOptions(CheckOptions &options) {
  options.enableVarScope = true;
  options.verbose = true;
  options.globalDefines = {"LOC=loc", "#N=5", "#$K=7"};
}

std::string listing(const MatchRun &run) {
  std::string out;
  for (const ListedVariable &entry : run.listVariables())
    out += (entry.numeric ? "#" : "") + entry.name + "=" + entry.value + " ";
  return out;
}

// Everything a run gives.
struct Outcome {
  Verdict verdict = Verdict::NoVerdict;
  std::string diagnostics;
  std::string records;
  std::string variables;
  bool operator==(const Outcome &) const = default;
};

std::ostream &operator<<(std::ostream &out, const Outcome &outcome) {
  return out << "verdict " << int(outcome.verdict) << "\n"
             << outcome.diagnostics << outcome.records << outcome.variables;
}

// The outcome of input with an engine read for it alone.
Outcome freshOutcome(std::string_view input) {
  MatchHarness h;
  setOptions(h.options);
  EXPECT_TRUE(h.read(kCheck)) << h.diagnostics;
  const bool passed = h.verify(input);
  return {passed ? Verdict::Pass : Verdict::Fail, h.diagnostics,
          h.recordSummary(), listing(*h.lastRun)};
}

// Verifies input (registered with buffers) with a new run of engine.
Outcome runOnce(const CheckEngine &engine, const SourceBuffers &buffers,
                std::string_view input) {
  MatchRun run(engine);
  Outcome outcome;
  StringOutStream stream(outcome.diagnostics);
  run.setDiagnosticStream(&stream);
  MatchDiagList records;
  outcome.verdict = verifyInput(engine, run, buffers, input, &records);
  stream.flush();
  outcome.records = MatchHarness::summarizeRecords(records, buffers);
  outcome.variables = listing(run);
  return outcome;
}

class MatchRunTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const std::string &input : kInputs)
      expected_.push_back(freshOutcome(input));
    setOptions(shared_.options);
    ASSERT_TRUE(shared_.read(kCheck)) << shared_.diagnostics;
  }

  // input registered with the shared harness's registry.
  std::string_view registered(std::string_view input) {
    unsigned id = shared_.buffers.addBuffer(copyText(input, "input.txt"));
    return shared_.buffers.bufferAt(id).text();
  }

  std::vector<Outcome> expected_;
  MatchHarness shared_;
};

TEST_F(MatchRunTest, FreshOutcomesDifferAsTheInputsDo) {
  // The comparisons below mean something only if the inputs give
  // different results, values included.
  EXPECT_EQ(expected_[0].verdict, Verdict::Pass) << expected_[0];
  EXPECT_EQ(expected_[1].verdict, Verdict::Pass) << expected_[1];
  EXPECT_EQ(expected_[2].verdict, Verdict::Fail) << expected_[2];
  EXPECT_EQ(expected_[0].variables, "$F=alpha #$K=7 ");
  EXPECT_EQ(expected_[1].variables, "$F=beta #$K=7 ");
  EXPECT_EQ(expected_[2].variables, "$F=gamma #$K=7 ");
  EXPECT_NE(expected_[2].diagnostics.find("CHECK-NEXT: expected string not "
                                          "found"),
            std::string::npos)
      << expected_[2];
}

// Runs one after the other on one engine: a run that read LOC and N in its
// first region would fail if an earlier run's clearing had reached the
// engine, and a value left by an earlier run would show in the listing.
TEST_F(MatchRunTest, SuccessiveRunsMatchFreshEngines) {
  for (size_t index : {0, 1, 0, 2, 1, 2, 0})
    EXPECT_EQ(
        runOnce(*shared_.engine, shared_.buffers, registered(kInputs[index])),
        expected_[index])
        << "input " << index;
  // The engine's own initial values are what they were.
  MatchRun untouched(*shared_.engine);
  EXPECT_EQ(listing(untouched), "#$K=7 LOC=loc #N=5 ");
}

// Two runs advance directive by directive in turn over their own inputs;
// each ends with the values its input gives alone.
TEST_F(MatchRunTest, RunsInterleavedByDirectiveKeepTheirOwnValues) {
  const DirectiveList &directives = shared_.engine->directives();
  struct Side {
    std::unique_ptr<MatchRun> run;
    std::string_view rest;
  };
  std::array<Side, 2> sides;
  std::string diagnostics;
  StringOutStream stream(diagnostics);
  // Records take the verbose reports, so that only errors are printed.
  MatchDiagList records;
  for (size_t i = 0; i < 2; ++i) {
    sides[i].run = std::make_unique<MatchRun>(*shared_.engine);
    sides[i].rest = registered(kInputs[i]);
  }
  for (const CheckDirective &directive : directives) {
    for (Side &side : sides) {
      size_t length = 0;
      size_t at = matchDirective(directive, *side.run, shared_.buffers, stream,
                                 side.rest, false, length,
                                 shared_.engine->options(), &records);
      ASSERT_LT(at, side.rest.size()) << diagnostics;
      side.rest = side.rest.substr(at + length);
      // As the verifier does at the start of every region after the first.
      if (directive.pattern.type().kind == DirectiveKind::Label)
        side.run->values().clearLocalVariables();
    }
  }
  EXPECT_EQ(diagnostics, "");
  EXPECT_EQ(listing(*sides[0].run), expected_[0].variables);
  EXPECT_EQ(listing(*sides[1].run), expected_[1].variables);
}

// Two threads verify with one const engine at once. Each has its own
// registry (views of the check text and definitions the engine points
// into, then its inputs) and its own runs.
TEST_F(MatchRunTest, ThreadsShareOneEngine) {
  const CheckEngine &engine = *shared_.engine;
  const unsigned readBuffers = shared_.buffers.bufferCount();
  auto work = [&](size_t first, std::vector<std::string> &failures) {
    SourceBuffers buffers;
    for (unsigned id = 1; id <= readBuffers; ++id) {
      const TextBuffer &buffer = shared_.buffers.bufferAt(id);
      buffers.addBuffer(viewText(buffer.text(), buffer.name()));
    }
    std::array<std::string_view, 3> inputs;
    for (size_t i = 0; i < inputs.size(); ++i)
      inputs[i] =
          buffers.bufferAt(buffers.addBuffer(copyText(kInputs[i], "input.txt")))
              .text();
    for (size_t iteration = 0; iteration < 60; ++iteration) {
      const size_t index = (first + iteration) % inputs.size();
      if (runOnce(engine, buffers, inputs[index]) != expected_[index])
        failures.push_back("input " + std::to_string(index) + " iteration " +
                           std::to_string(iteration));
    }
  };
  std::array<std::vector<std::string>, 2> failures;
  std::thread other(work, 1, std::ref(failures[1]));
  work(0, failures[0]);
  other.join();
  EXPECT_EQ(failures[0], std::vector<std::string>());
  EXPECT_EQ(failures[1], std::vector<std::string>());
}

} // namespace
} // namespace trovex::testing
