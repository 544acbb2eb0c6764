// The cases of the library's thread stress test: a table of check texts,
// inputs and settings that together reach every outcome a check can have
// (passes, failures with a dump, checks that cannot run, empty inputs,
// unreadable files), each in several output settings (colour, verbosity,
// dump modes and filters), and a few check texts parsed once and run
// against many inputs. Also the comparison of two results, field by field.
//
// Every case owns its texts; results own theirs.
#pragma once

#include "trovex/Check.h"

#include <memory>
#include <string>
#include <vector>

namespace trovex::testing {

// One call of trovex::check.
struct StressCase {
  std::string name;
  // The texts, or the paths of the files that hold them when checkIsFile or
  // inputIsFile is set.
  std::string checkText;
  std::string input;
  bool checkIsFile = false;
  bool inputIsFile = false;
  CheckSettings settings;
  // The status every run must give.
  int expectedStatus = 0;

  CheckResult run() const;
};

// Every case, each base case once per output setting and per seed. The
// seed goes into the texts (numbers, words, names), so that no two cases of
// one base give the same variables and messages: a value leaking from one
// run into another shows up as a difference. Cases that read their texts
// from files write them into fileDir, an existing folder.
std::vector<StressCase> makeStressCases(unsigned seeds,
                                        const std::string &fileDir);

// A check text parsed once, and the inputs to run it against.
struct SharedCheck {
  std::string name;
  std::string checkText;
  CheckSettings settings;
  std::shared_ptr<const ParsedCheck> parsed;
  std::vector<std::string> inputs;
  // The status of the run against inputs[i].
  std::vector<int> expectedStatuses;
};

// The shared checks, parsed.
std::vector<SharedCheck> makeSharedChecks(unsigned seeds);

// An empty text when the two results are equal in every field; otherwise a
// description of the first field that differs, with both values.
std::string describeDifference(const CheckResult &expected,
                               const CheckResult &actual);

} // namespace trovex::testing
