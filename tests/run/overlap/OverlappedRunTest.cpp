// Reading a check file and verifying a large input at once on two threads
// writes exactly what reading and then checking writes: the same messages,
// dump and status, for passing and failing inputs, for check files that
// fail to read early or late, and for the options that change what a
// directive looks at. Runs under ThreadSanitizer as well.
#include "run/InputLoader.h"
#include "run/PreparedCheck.h"
#include "support/output/OutStream.h"

#include "TempFolderTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace trovex {
namespace {

class OverlappedRunTest : public TempFolderTest {};

// Functions of a few lines each, to well over the size loaded ahead.
std::string largeInput() {
  std::string text;
  for (unsigned f = 0; text.size() <= InputLoader::kMinimumSize + 4096; ++f) {
    const std::string n = std::to_string(f);
    text += "fn_" + n + ":\n\tmovl\t$" + n + ", %eax\n\taddl\t%e" +
            (f % 2 ? "bx" : "cx") + ", %eax\n\tcall\tbar_" +
            std::to_string(f % 7) + "\n\tret\n";
  }
  return text;
}

// A check file of one block per function for the first functions, with
// labels, NEXT lines, numeric and string variables used across blocks, NOT
// and DAG groups; the block of function failAt expects a wrong number, and
// extra is appended at the end.
std::string checkFile(unsigned functions, const std::string &extra,
                      unsigned failAt = ~0u) {
  std::string text;
  for (unsigned f = 0; f < functions; ++f) {
    const std::string n = std::to_string(f);
    text += "CHECK-LABEL: fn_" + n + ":\n";
    if (f == failAt)
      text += "CHECK-NEXT: movl $[[#$N+2]], %eax\n";
    else if (f % 2 == 0)
      text += "CHECK-NEXT: movl $[[#$N:]], %eax\n";
    else
      text += "CHECK-NEXT: movl $[[#$N+1]], %eax\n";
    text += "CHECK-NEXT: addl [[$R" + n + ":%e[a-z]+]], %eax\n";
    text += "CHECK-NOT: call bar_9\n";
    text += "CHECK-DAG: ret\n";
    text += "CHECK-DAG: call bar_" + std::to_string(f % 7) + "\n";
    if (f > 0 && f % 5 == 0)
      text += "CHECK-NOT: [[$R" + std::to_string(f - 1) + "]], %edx\n";
  }
  return text + extra;
}

struct Outcome {
  int status;
  bool emptyInputRefused;
  std::string errors;
  std::string output;
};

Outcome runOnce(const RunSettings &settings, const std::string &checkPath,
                const std::string &inputPath, bool overlapped) {
  Outcome result{};
  StringOutStream errors(result.errors);
  StringOutStream output(result.output);
  PreparedCheck prepared(settings);
  const RunText check{checkPath, checkPath, true};
  const RunText input{inputPath, inputPath, true};
  InputOutcome outcome;
  if (overlapped) {
    InputLoader loader(inputPath, settings.options.strictWhitespace);
    outcome = prepared.readAndCheck(check, input, errors, output, loader);
  } else if (std::optional<int> status = prepared.read(check, errors, output)) {
    outcome.status = *status;
  } else {
    outcome = prepared.check(input, errors);
  }
  result.status = outcome.status;
  result.emptyInputRefused = outcome.emptyInputRefused;
  return result;
}

TEST_F(OverlappedRunTest, WritesWhatReadingThenCheckingWrites) {
  const std::string input = writeFile("input.s", largeInput());
  struct Case {
    const char *name;
    unsigned functions;
    std::string extra;
    unsigned failAt;
    std::vector<std::string> implicitNots;
    std::vector<std::string> defines;
    bool enableVarScope = false;
    bool verbose = false;
    int expectedStatus;
    DumpMode dump = DumpMode::Fail;
  };
  // Directives that end at lone carriage returns, thousands on one line:
  // more directives than line feeds.
  std::string oneLine;
  for (unsigned f = 0; f < 3000; ++f)
    oneLine += "CHECK: fn_" + std::to_string(f) + ":\r";
  oneLine += "\n";
  const Case cases[] = {
      {"passes", 3000, "", ~0u, {}, {}, false, false, 0},
      {"passes with variable scopes", 3000, "CHECK: $[[#$G]], %eax\n", ~0u,
       {}, {"#$G=3007"}, true, false, 0},
      {"fails early, read goes on", 3000, "", 40, {}, {}, false, false, 1},
      {"fails at the end", 3000, "CHECK: not in the input\n", ~0u, {}, {},
       false, false, 1},
      {"fails early, late read error", 3000, "CHECK: [[#bad\n", 40, {}, {},
       false, false, 2},
      {"late read error", 3000, "CHECK: [[#bad\n", ~0u, {}, {}, false,
       false, 2},
      {"bad implicit pattern", 2000, "", ~0u, {"[[#bad"}, {}, false, false,
       2},
      {"implicit pattern found", 2000, "CHECK: ret\nCHECK: fn_2600:\n", ~0u,
       {"fn_2500:"},
       {}, false, false,
       1},
      {"trailing NOT", 2000, "CHECK-NOT: fn_99999:\n", ~0u, {}, {}, false,
       false, 0},
      {"verbose", 300, "", ~0u, {}, {}, false, true, 0},
      {"one line of directives", 0, oneLine, ~0u, {}, {}, false, false, 0},
      {"dump always", 2000, "", ~0u, {}, {}, false, false, 0,
       DumpMode::Always},
      {"dump never, fails early", 2000, "", 40, {}, {}, false, false, 1,
       DumpMode::Never},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string check =
        writeFile("check.txt", checkFile(c.functions, c.extra, c.failAt));
    RunSettings settings;
    for (const std::string &text : c.implicitNots)
      settings.options.implicitCheckNot.push_back(text);
    for (const std::string &text : c.defines)
      settings.defines.push_back(text);
    settings.options.enableVarScope = c.enableVarScope;
    settings.options.verbose = c.verbose;
    settings.dump = computeDumpSettings({c.dump}, {}, {});
    const Outcome plain = runOnce(settings, check, input, false);
    const Outcome overlapped = runOnce(settings, check, input, true);
    EXPECT_EQ(plain.status, c.expectedStatus) << plain.errors.substr(0, 600);
    EXPECT_EQ(overlapped.status, plain.status);
    EXPECT_EQ(overlapped.emptyInputRefused, plain.emptyInputRefused);
    EXPECT_EQ(overlapped.errors, plain.errors);
    EXPECT_EQ(overlapped.output, plain.output);
  }
}

TEST_F(OverlappedRunTest, MissingOrEmptyInputsAreReportedAfterReading) {
  const std::string good = writeFile("good.txt", checkFile(10, ""));
  const std::string bad = writeFile("bad.txt", checkFile(10, "CHECK: [[#\n"));
  const std::string empty = writeFile("empty.s", "");
  const std::string missing = directory_ + "/missing.s";
  RunSettings settings;
  settings.dump = computeDumpSettings({}, {}, {});
  for (const std::string *check : {&good, &bad}) {
    for (const std::string *input : {&empty, &missing}) {
      SCOPED_TRACE(*check + " " + *input);
      const Outcome plain = runOnce(settings, *check, *input, false);
      const Outcome overlapped = runOnce(settings, *check, *input, true);
      EXPECT_EQ(plain.status, 2);
      EXPECT_EQ(overlapped.status, plain.status);
      EXPECT_EQ(overlapped.emptyInputRefused, plain.emptyInputRefused);
      EXPECT_EQ(overlapped.errors, plain.errors);
    }
  }
}

} // namespace
} // namespace trovex
