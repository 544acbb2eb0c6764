// The NOT and DAG loop of the engine against a plain reference: a direct,
// unoptimised transcription of the rules for DAG groups with NOT guards,
// run on small generated check files and inputs from a fixed seed. Both
// sides describe a run as its list of records (which pattern matched or
// failed where), so the verdict and every DAG and NOT position are
// compared. The reference lives here only; the engine never calls it.
//
// The rules transcribed: a DAG pattern takes its earliest match after the
// group start that does not overlap an earlier match of its group; when the
// match it finds overlaps one, it searches again from the end of the
// earliest-starting match it overlaps. A group ends at a DAG pattern that
// is last or followed by a NOT pattern; the NOT patterns met before it are
// then matched against the text from the group start to the group's
// earliest match, and the next group starts at the end of this group's last
// match. NOT patterns after the last group guard the text from there to the
// directive's own match. Everything works on copies of the texts; nothing
// keeps views beyond a call.
#include "MatchHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::testing {
namespace {

// A pattern of the generated check files: a sequence of single-character
// positions, each a set of allowed bytes (a fixed string is one letter per
// position; "{{[ab]}}" and "{{.}}" are the regular pieces). Every pattern
// has a fixed, nonzero length, so its leftmost match is unique.
struct RefPattern {
  DirectiveKind kind = DirectiveKind::Plain;
  std::vector<std::string> positions; // "" in a position: any but '\n'
  std::string text;                   // as written in the check file
  unsigned line = 0;                  // 1-based line in the check file
};

struct RefRange {
  size_t start = 0;
  size_t end = 0;
};

bool matchesAt(const RefPattern &pattern, std::string_view input,
               size_t at) {
  for (size_t i = 0; i < pattern.positions.size(); ++i) {
    const char c = input[at + i];
    const std::string &allowed = pattern.positions[i];
    if (allowed.empty() ? c == '\n' : allowed.find(c) == std::string::npos)
      return false;
  }
  return true;
}

// The leftmost match of pattern lying wholly inside [from, to) of input.
std::optional<RefRange> findIn(const RefPattern &pattern,
                               std::string_view input, size_t from,
                               size_t to) {
  const size_t length = pattern.positions.size();
  for (size_t at = from; at + length <= to; ++at)
    if (matchesAt(pattern, input, at))
      return RefRange{at, at + length};
  return std::nullopt;
}

bool overlap(RefRange a, RefRange b) {
  return a.start < b.end && b.start < a.end;
}

// A positive directive (or the end of the input, kind EndOfFile) with the
// NOT and DAG patterns written before it.
struct RefDirective {
  RefPattern pattern;
  std::vector<RefPattern> dagNots;
};

// The reference run; records in the harness's summary format.
class ReferenceRun {
public:
  ReferenceRun(std::string_view input, bool veryVerbose)
      : input_(input), veryVerbose_(veryVerbose) {}

  // True when every directive passed.
  bool run(const std::vector<RefDirective> &directives) {
    size_t position = 0;
    for (const RefDirective &directive : directives)
      if (!matchDirective(directive, position))
        return false;
    return true;
  }

  std::string records;

private:
  std::string place(size_t offset) const {
    size_t line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
      if (input_[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
  }

  void record(const char *kind, RefRange range, const RefPattern &pattern) {
    records += std::string(kind) + " " + place(range.start) + "-" +
               place(range.end) + " @" + std::to_string(pattern.line) + "\n";
  }

  // Matches every NOT pattern in [from, to); true when none was found.
  bool notsAbsent(const std::vector<const RefPattern *> &nots, size_t from,
                  size_t to) {
    bool absent = true;
    for (const RefPattern *pattern : nots) {
      if (std::optional<RefRange> found = findIn(*pattern, input_, from, to)) {
        record("ExcludedFound", *found, *pattern);
        absent = false;
      } else if (veryVerbose_) {
        record("ExcludedNotFound", {from, to}, *pattern);
      }
    }
    return absent;
  }

  // Matches directive in the input from position; on success moves
  // position past its match.
  bool matchDirective(const RefDirective &directive, size_t &position) {
    const size_t end = input_.size();
    size_t groupStart = position;
    std::vector<RefRange> group; // the accepted matches of the current group
    std::vector<const RefPattern *> nots;
    for (size_t index = 0; index < directive.dagNots.size(); ++index) {
      const RefPattern &pattern = directive.dagNots[index];
      if (pattern.kind == DirectiveKind::Not) {
        nots.push_back(&pattern);
        continue;
      }
      size_t search = groupStart;
      while (true) {
        std::optional<RefRange> found = findIn(pattern, input_, search, end);
        if (!found) {
          record("ExpectedNotFound", {search, end}, pattern);
          return false;
        }
        // The earliest-starting earlier match that this one overlaps.
        std::optional<RefRange> overlapped;
        for (RefRange earlier : group)
          if (overlap(earlier, *found) &&
              (!overlapped || earlier.start < overlapped->start))
            overlapped = earlier;
        if (!overlapped) {
          group.push_back(*found);
          record("ExpectedFound", *found, pattern);
          break;
        }
        if (veryVerbose_)
          record("Discarded", *found, pattern);
        search = overlapped->end;
      }
      const bool endsGroup =
          index + 1 == directive.dagNots.size() ||
          directive.dagNots[index + 1].kind == DirectiveKind::Not;
      if (!endsGroup)
        continue;
      size_t earliest = group.front().start;
      size_t latest = group.front().end;
      for (RefRange match : group) {
        earliest = std::min(earliest, match.start);
        latest = std::max(latest, match.end);
      }
      if (!notsAbsent(nots, groupStart, earliest))
        return false;
      nots.clear();
      groupStart = latest;
      group.clear();
    }

    const size_t dagEnd = groupStart;
    RefRange match{end, end};
    if (directive.pattern.kind != DirectiveKind::EndOfFile) {
      std::optional<RefRange> found =
          findIn(directive.pattern, input_, dagEnd, end);
      if (!found) {
        record("ExpectedNotFound", {dagEnd, end}, directive.pattern);
        return false;
      }
      match = *found;
    }
    if (directive.pattern.kind != DirectiveKind::EndOfFile || veryVerbose_)
      record("ExpectedFound", match, directive.pattern);
    if (!notsAbsent(nots, dagEnd, match.start))
      return false;
    position = match.end;
    return true;
  }

  std::string_view input_;
  bool veryVerbose_;
};

// A generated case: the check text, the same directives for the reference,
// and the input.
struct NotDagCase {
  std::string check;
  std::vector<RefDirective> directives;
  std::string input;
};

RefPattern generatePattern(std::mt19937 &random, DirectiveKind kind,
                           unsigned line) {
  RefPattern pattern;
  pattern.kind = kind;
  pattern.line = line;
  const unsigned length = "11223"[random() % 5] - '0';
  for (unsigned i = 0; i < length; ++i) {
    switch (random() % 12) {
    case 0:
      pattern.positions.push_back("ab");
      pattern.text += "{{[ab]}}";
      break;
    case 1:
      pattern.positions.push_back("");
      pattern.text += "{{.}}";
      break;
    default: {
      const char letter = "aabbc"[random() % 5];
      pattern.positions.push_back(std::string(1, letter));
      pattern.text += letter;
    }
    }
  }
  return pattern;
}

NotDagCase generateCase(std::mt19937 &random) {
  NotDagCase generated;
  RefDirective pending;
  const unsigned lines = 1 + random() % 7;
  for (unsigned line = 1; line <= lines; ++line) {
    const unsigned choice = random() % 8;
    const DirectiveKind kind = choice < 4   ? DirectiveKind::Dag
                               : choice < 6 ? DirectiveKind::Not
                                            : DirectiveKind::Plain;
    RefPattern pattern = generatePattern(random, kind, line);
    generated.check += kind == DirectiveKind::Dag   ? "CHECK-DAG: "
                       : kind == DirectiveKind::Not ? "CHECK-NOT: "
                                                    : "CHECK: ";
    generated.check += pattern.text + "\n";
    if (kind == DirectiveKind::Plain) {
      pending.pattern = std::move(pattern);
      generated.directives.push_back(std::move(pending));
      pending = RefDirective();
    } else {
      pending.dagNots.push_back(std::move(pattern));
    }
  }
  // NOT and DAG patterns after the last positive directive are settled
  // before the end of the input.
  if (!pending.dagNots.empty()) {
    pending.pattern.kind = DirectiveKind::EndOfFile;
    pending.pattern.line = lines; // reading ends on the last line
    generated.directives.push_back(std::move(pending));
  }

  const unsigned length = 6 + random() % 30;
  for (unsigned i = 0; i < length; ++i)
    generated.input += "aabbc \n"[random() % 7];
  return generated;
}

// The engine's records without the fuzzy suggestions, which belong to the
// not-found report and not to this loop.
std::string engineRecords(const MatchHarness &harness) {
  std::string kept;
  const std::string all = harness.recordSummary();
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\n', start) + 1;
    const std::string_view line(all.data() + start, end - start);
    if (line.substr(0, 14) != "FuzzyCandidate")
      kept += line;
    start = end;
  }
  return kept;
}

std::string describe(const NotDagCase &c) {
  std::string input;
  for (char ch : c.input)
    input += ch == '\n' ? std::string("\\n") : std::string(1, ch);
  return "check:\n" + c.check + "input: \"" + input + "\"";
}

// The reference itself, on cases worked out by hand.
TEST(NotDagReferenceTest, ReferenceFollowsTheRules) {
  auto fixed = [](const char *text, DirectiveKind kind, unsigned line) {
    RefPattern pattern;
    pattern.kind = kind;
    pattern.line = line;
    for (const char *c = text; *c; ++c)
      pattern.positions.push_back(std::string(1, *c));
    return pattern;
  };
  const auto dag = DirectiveKind::Dag;
  const auto no = DirectiveKind::Not;
  RefDirective end;
  end.pattern.kind = DirectiveKind::EndOfFile;
  end.pattern.line = 3; // reading ends on the last check line

  // The second "ab" overlaps the first one's match and searches again after
  // it; "b" then takes the b between them.
  RefDirective twice = end;
  twice.dagNots = {fixed("ab", dag, 1), fixed("ab", dag, 2),
                   fixed("b", dag, 3)};
  ReferenceRun overlapping("ab b ab", /*veryVerbose=*/true);
  EXPECT_TRUE(overlapping.run({twice}));
  EXPECT_EQ(overlapping.records, "ExpectedFound 1:1-1:3 @1\n"
                                 "Discarded 1:1-1:3 @2\n"
                                 "ExpectedFound 1:6-1:8 @2\n"
                                 "Discarded 1:2-1:3 @3\n"
                                 "ExpectedFound 1:4-1:5 @3\n"
                                 "ExpectedFound 1:8-1:8 @3\n");

  // Greedy, not "some assignment exists": "a" takes the a of "ab", so "ab"
  // finds no other place although a-then-ab would fit.
  RefDirective greedy = end;
  greedy.dagNots = {fixed("a", dag, 1), fixed("ab", dag, 2)};
  ReferenceRun stuck("ab a", /*veryVerbose=*/false);
  EXPECT_FALSE(stuck.run({greedy}));
  EXPECT_EQ(stuck.records, "ExpectedFound 1:1-1:2 @1\n"
                           "ExpectedNotFound 1:2-1:5 @2\n");

  // A NOT before a group guards up to its earliest match only; a NOT
  // between groups guards the gap after the first group.
  RefDirective guarded = end;
  guarded.dagNots = {fixed("c", no, 1), fixed("b", dag, 2),
                     fixed("a", dag, 3), fixed("c", no, 4),
                     fixed("b", dag, 5)};
  ReferenceRun between("a c b b", /*veryVerbose=*/false);
  EXPECT_TRUE(between.run({guarded}));
  ReferenceRun gap("a b c b", /*veryVerbose=*/false);
  EXPECT_FALSE(gap.run({guarded}));
  EXPECT_EQ(gap.records, "ExpectedFound 1:3-1:4 @2\n"
                         "ExpectedFound 1:1-1:2 @3\n"
                         "ExpectedFound 1:7-1:8 @5\n"
                         "ExcludedFound 1:5-1:6 @4\n");
}

// The engine against the reference on generated cases, once with the
// records of a verbose run (placed matches and failures) and once with
// those of a very verbose run (every attempt, discarded DAG matches and
// NOT patterns not found).
TEST(NotDagReferenceTest, EngineAgreesWithReferenceOnGeneratedCases) {
  constexpr unsigned kCases = 4000;
  std::mt19937 random(2112);
  unsigned failures = 0;
  unsigned passed = 0;
  unsigned notFound = 0;
  unsigned excluded = 0;
  unsigned discarded = 0;
  unsigned groupsWithNots = 0;
  for (unsigned i = 0; i < kCases; ++i) {
    const NotDagCase c = generateCase(random);
    for (const bool veryVerbose : {false, true}) {
      MatchHarness harness;
      harness.options.verbose = true;
      harness.options.veryVerbose = veryVerbose;
      ASSERT_TRUE(harness.read(c.check)) << describe(c) << harness.diagnostics;
      const bool enginePassed = harness.verify(c.input);
      ReferenceRun reference(c.input, veryVerbose);
      const bool referencePassed = reference.run(c.directives);
      const std::string records = engineRecords(harness);
      if ((enginePassed != referencePassed || records != reference.records) &&
          ++failures <= 10) {
        ADD_FAILURE() << "case " << i << (veryVerbose ? " (very verbose)" : "")
                      << "\n"
                      << describe(c) << "\nengine "
                      << (enginePassed ? "passed" : "failed") << ":\n"
                      << records << "reference "
                      << (referencePassed ? "passed" : "failed") << ":\n"
                      << reference.records;
      }
      if (!veryVerbose) {
        passed += referencePassed;
        notFound += countOf(reference.records, "ExpectedNotFound");
        excluded += countOf(reference.records, "ExcludedFound");
      } else {
        discarded += countOf(reference.records, "Discarded") > 0;
      }
    }
    for (size_t d = 0; d < c.directives.size(); ++d) {
      const std::vector<RefPattern> &list = c.directives[d].dagNots;
      for (size_t k = 1; k < list.size(); ++k)
        groupsWithNots += list[k - 1].kind == DirectiveKind::Not &&
                          list[k].kind == DirectiveKind::Dag;
    }
  }
  EXPECT_EQ(failures, 0u);
  // The generated cases reach every outcome of the loop often.
  EXPECT_GT(passed, kCases / 5);
  EXPECT_GT(notFound, kCases / 5);
  EXPECT_GT(excluded, kCases / 20);
  EXPECT_GT(discarded, kCases / 20);
  EXPECT_GT(groupsWithNots, kCases / 10);
  std::cout << kCases << " cases, each verbose and very verbose: " << passed
            << " pass, " << notFound << " expected patterns not found, "
            << excluded << " excluded patterns found, " << discarded
            << " with discarded DAG matches\n";
}

} // namespace
} // namespace trovex::testing
