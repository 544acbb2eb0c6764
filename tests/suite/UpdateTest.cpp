// The pieces of `trovex-suite update`: merging runs' lines and choosing
// prefixes, test files as lines and their directives, finding and
// rebuilding blocks, diffs and atomic writes, running commands, and whole
// updates of generated files (no collateral edits, idempotence, stable
// names).
#include "suite/BlockPlan.h"
#include "suite/FileRewrite.h"
#include "suite/LineAlignment.h"
#include "suite/ShellRunner.h"
#include "suite/TestFile.h"
#include "suite/TestUpdater.h"
#include "trovex/Check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace trovex::suite {
namespace {

// Builds a check line from its directive suffix ("" or "-NEXT") and its pattern.
CheckLine line(const std::string &suffix, const std::string &pattern) {
  return CheckLine{suffix, pattern};
}

// Renders each merged line with the prefix "P", followed by the indices of the runs that share it,
// e.g. "P-NEXT: ret 0 {13}".
std::string dump(const std::vector<AlignedLine> &merged) {
  std::string out;
  for (const AlignedLine &l : merged) {
    out += l.line.render("P") + " {";
    for (size_t r : l.runs)
      out += std::to_string(r);
    out += "}\n";
  }
  return out;
}

// ---- Merging runs' lines ----

TEST(UpdateAlignmentTest, MergesCommonAndDifferingLines) {
  // Run 2 has no such block, so index 2 must appear in no merged line.
  std::vector<std::optional<std::vector<CheckLine>>> lists = {
      std::vector<CheckLine>{line("", "define"), line("-NEXT", "alloca"),
                             line("-NEXT", "ret"), line("-NEXT", "}")},
      std::vector<CheckLine>{line("", "define"), line("-NEXT", "ret 0"),
                             line("-NEXT", "}")},
      std::nullopt,
      std::vector<CheckLine>{line("", "define"), line("-NEXT", "alloca"),
                             line("-NEXT", "ret 0"), line("-NEXT", "}")},
  };
  // Between "alloca" and "}" the order is free: the line of two runs
  // comes first.
  EXPECT_EQ(dump(alignRuns(lists)), "P: define {013}\n"
                                    "P-NEXT: alloca {03}\n"
                                    "P-NEXT: ret 0 {13}\n"
                                    "P-NEXT: ret {0}\n"
                                    "P-NEXT: } {013}\n");
}

TEST(UpdateAlignmentTest, FreeOrderPutsWiderLinesFirstThenEarlierRuns) {
  // The three runs agree only on "head" and "tail"; each has lines of its own in between, and "ab"
  // is shared by runs 0 and 1 at different places.
  std::vector<std::optional<std::vector<CheckLine>>> lists = {
      std::vector<CheckLine>{line("", "head"), line("-NEXT", "only a"),
                             line("-NEXT", "ab"), line("-NEXT", "tail")},
      std::vector<CheckLine>{line("", "head"), line("-NEXT", "ab"),
                             line("-NEXT", "only b"), line("-NEXT", "tail")},
      std::vector<CheckLine>{line("", "head"), line("-NEXT", "only c"),
                             line("-NEXT", "tail")},
  };
  // "only a" must stay before "ab" (run 0's order); "only c" is free and
  // comes after the lines of runs 0 and 1.
  EXPECT_EQ(dump(alignRuns(lists)), "P: head {012}\n"
                                    "P-NEXT: only a {0}\n"
                                    "P-NEXT: ab {01}\n"
                                    "P-NEXT: only b {1}\n"
                                    "P-NEXT: only c {2}\n"
                                    "P-NEXT: tail {012}\n");
}

// Every run sees exactly its own list, in order, in the merge: checked on
// random lists over a small alphabet (many repeats, as in real outputs).
TEST(UpdateAlignmentTest, EachRunSeesItsOwnListInOrder) {
  // A fixed seed makes every round reproducible when a failure message names it.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    // One to four runs, each list 0 to 11 lines long over only four letters, so equal lines repeat
    // often.
    size_t runs = 1 + random() % 4;
    std::vector<std::optional<std::vector<CheckLine>>> lists(runs);
    for (auto &list : lists) {
      // About one run in seven has no block, and is left as nullopt.
      if (random() % 7 == 0)
        continue; // a run without this block
      list.emplace();
      size_t length = random() % 12;
      for (size_t i = 0; i < length; ++i)
        list->push_back(line(i ? "-NEXT" : "", std::string(1, char('a' + random() % 4))));
    }
    // Keeping the merged lines that list run r must give back run r's list exactly, and an empty
    // list for a run without the block.
    std::vector<AlignedLine> merged = alignRuns(lists);
    for (size_t r = 0; r < runs; ++r) {
      std::vector<CheckLine> seen;
      for (const AlignedLine &l : merged)
        if (std::find(l.runs.begin(), l.runs.end(), r) != l.runs.end())
          seen.push_back(l.line);
      EXPECT_EQ(seen, lists[r].value_or(std::vector<CheckLine>{}))
          << "round " << round << " run " << r;
    }
  }
}

TEST(UpdateAlignmentTest, MergesBlockKeyOrders) {
  // Keys of all the lists are merged into one order: "b" and "c" both come between "a" and "d",
  // and "e", which shares no key, comes last.
  EXPECT_EQ(mergeKeyOrders({{"a", "b", "d"}, {"a", "c", "d"}, {"e"}}),
            (std::vector<std::string>{"a", "b", "c", "d", "e"}));
}

TEST(UpdateAlignmentTest, ChoosesThePrefixOfExactlyTheLinesRuns) {
  // Each merged line lists the runs that produce it; the prefix chosen must be named by exactly
  // those runs and by no other.
  std::vector<AlignedLine> merged = {
      {line("", "all"), {0, 1, 2}},
      {line("-NEXT", "zero one"), {0, 1}},
      {line("-NEXT", "two"), {2}},
      {line("-NEXT", "one"), {1}},
  };
  // CHECK and ALL are both named by every run: the first in RUN-line order
  // wins. "zero one" has AB, which only runs 0 and 1 name.
  PrefixAssignment assigned = assignPrefixes(
      merged, {{"CHECK", "ALL", "AB", "A"}, {"CHECK", "ALL", "AB", "B"},
               {"ALL", "CHECK", "C"}});
  ASSERT_FALSE(assigned.conflict);
  std::string out;
  for (const PrefixedLine &l : assigned.lines)
    out += l.line.render(l.prefix) + "\n";
  // Run 1 alone is chosen by B, not CHECK, because CHECK is also named by runs 0 and 2. "two" gets
  // C for the same reason.
  EXPECT_EQ(out, "CHECK: all\nAB-NEXT: zero one\nC-NEXT: two\nB-NEXT: one\n");
}

TEST(UpdateAlignmentTest, ReportsALineThatNoPrefixFits) {
  // Line "y" belongs to runs 0 and 2, but CHECK is named by all three, A only by run 0 and C only
  // by run 2.
  std::vector<AlignedLine> merged = {{line("", "x"), {0, 1, 2}},
                                     {line("-NEXT", "y"), {0, 2}}};
  PrefixAssignment assigned =
      assignPrefixes(merged, {{"CHECK", "A"}, {"CHECK", "B"}, {"CHECK", "C"}});
  ASSERT_TRUE(assigned.conflict);
  // The conflict gives the merged line's index, its runs and the line itself, and no lines are
  // assigned at all.
  EXPECT_EQ(assigned.conflict->position, 1u);
  EXPECT_EQ(assigned.conflict->runs, (std::vector<size_t>{0, 2}));
  EXPECT_EQ(assigned.conflict->line, line("-NEXT", "y"));
  EXPECT_TRUE(assigned.lines.empty());
}

// ---- Test files as lines ----

TEST(UpdateTestFileTest, GivesBackEveryByte) {
  // Covers empty input, no final break, CRLF, mixed breaks and blank-only files; render must give
  // back the exact bytes in each case.
  for (std::string bytes :
       {std::string(""), std::string("a"), std::string("a\n"),
        std::string("a\r\nb\r\n"), std::string("a\r\nb"),
        std::string("\n\n"), std::string("a\nb\r\nc")}) {
    TestFile file(bytes);
    EXPECT_EQ(file.render(), bytes);
  }
  // The file's line break is the first line's break, and "\n" when the text has none.
  EXPECT_EQ(TestFile("a\r\nb\n").lineBreak, "\r\n");
  EXPECT_EQ(TestFile("a\nb\r\n").lineBreak, "\n");
  // With no break in the file, the default is "\n".
  EXPECT_EQ(TestFile("no break").lineBreak, "\n");
}

TEST(UpdateTestFileTest, FindsDirectivesAsTheCheckerDoes) {
  // "CHECK-A" is a prefix that starts with another prefix, to test the longest-match rule.
  std::vector<std::string> prefixes = {"CHECK", "CHECK-A", "X"};
  struct Row {
    const char *line;
    const char *expected; // "word|pattern" or "-" for none
  } rows[] = {
      {"; CHECK: a b ", "CHECK|a b"},
      {"CHECK-NEXT:x", "CHECK-NEXT|x"},
      {"// CHECK-LABEL: f", "CHECK-LABEL|f"},
      {"; CHECK-A: longest prefix", "CHECK-A|longest prefix"},
      {"; CHECK-A-NEXT: y", "CHECK-A-NEXT|y"},
      {"; CHECK-COUNT-3: z", "CHECK-COUNT-3|z"},
      {"; CHECK{LITERAL}: [[", "CHECK{LITERAL}|[["},
      {"; CHECK-NEXT{LITERAL}: q", "CHECK-NEXT{LITERAL}|q"},
      {"; CHECK-EMPTY:", "CHECK-EMPTY|"},
      {"; XCHECK: no", "-"},
      {"; CHECK-NXT: misspelt", "-"},
      {"; CHECK-COUNT-0: bad", "-"},
      {"; CHECK-NEXT-NOT: bad", "-"},
      {"; CHECKS: no", "-"},
      {"; check: lower", "-"},
      {"; RUN: CHECK: in a comment", "-"},
      {"; COM: CHECK: in a comment", "-"},
      {"; CHECKER: X: later", "X|later"},
  };
  for (const Row &row : rows) {
    // A directive is found after any leading text ("CHECKER:" is skipped and "X:" found), but not
    // when the word is misspelt, forbidden (COUNT-0, NEXT-NOT) or inside a RUN or COM comment.
    std::optional<Directive> d = findDirective(row.line, prefixes);
    std::string got = d ? d->word + "|" + d->pattern : "-";
    EXPECT_EQ(got, row.expected) << row.line;
  }
  std::optional<Directive> label = findDirective("CHECK-LABEL: f", prefixes);
  ASSERT_TRUE(label);
  EXPECT_TRUE(label->isLabel);
  // prefixIndex is the position of the matched prefix in the list given.
  EXPECT_EQ(label->prefixIndex, 0u);
  // Other comment prefixes replace COM and RUN.
  EXPECT_FALSE(findDirective("NOTE: CHECK: x", prefixes, {"NOTE"}));
  EXPECT_TRUE(findDirective("COM: CHECK: x", prefixes, {"NOTE"}));
}

// ---- Blocks ----

ScanSettings scanSettings() {
  ScanSettings s;
  // OTHER is a prefix that is not updated; its lines are kept in place but counted as check lines.
  s.prefixes = {"CHECK"};
  s.otherPrefixes = {"OTHER"};
  s.commentLeaders = {"; "};
  s.reservedLines = {0};
  return s;
}

// Prints each block as a half-open range [begin,end), then its header, comment and directive line
// indices.
std::string dumpScan(const BlockScan &scan) {
  std::string out;
  for (const ExistingBlock &b : scan.blocks) {
    out += "[" + std::to_string(b.begin) + "," + std::to_string(b.end) + ")";
    out += " header";
    for (size_t l : b.headerLines)
      out += " " + std::to_string(l);
    out += " comments";
    for (size_t l : b.commentLines)
      out += " " + std::to_string(l);
    out += " lines";
    for (size_t l : b.directiveLines)
      out += " " + std::to_string(l);
    out += "\n";
  }
  return out;
}

// The trailing numbers are the zero-based line indices used by the expected scans.
constexpr const char *kBlocks = "; RUN: x | trovex %s\n" // 0
                                "; CHECK: head\n"        // 1
                                "\n"                     // 2
                                "; About f.\n"           // 3
                                "; More about f.\n"      // 4
                                "; CHECK-LABEL: f\n"     // 5
                                "code\n"                 // 6
                                "; CHECK-NEXT: f1\n"     // 7
                                "; OTHER: other\n"       // 8
                                "; CHECK-LABEL: g\n"     // 9
                                "; CHECK-NEXT: g1\n";    // 10

TEST(UpdateBlockTest, ScansBlocksHeadersAndComments) {
  TestFile file(kBlocks);
  BlockScan scan = scanBlocks(file, scanSettings());
  EXPECT_TRUE(scan.hasLabels);
  EXPECT_EQ(dumpScan(scan), "[1,2) header comments lines 1\n"
                            "[3,8) header 5 comments 3 4 lines 5 7\n"
                            "[9,11) header 9 comments lines 9 10\n");
  EXPECT_EQ(scan.kinds[6], LineKind::Other);
  EXPECT_EQ(scan.kinds[8], LineKind::Check);
  EXPECT_EQ(scan.kinds[2], LineKind::Blank);
  EXPECT_EQ(scan.kinds[3], LineKind::Comment);
  // LABEL lines of two prefixes on consecutive lines open one block.
  ScanSettings two = scanSettings();
  two.prefixes = {"A", "B"};
  BlockScan pair = scanBlocks(
      TestFile("; RUN: x\n; A-LABEL: f\n; B-LABEL: f\n; A: x\n; B-LABEL: g\n"),
      two);
  EXPECT_EQ(dumpScan(pair), "[1,4) header 1 2 comments lines 1 2 3\n"
                            "[4,5) header 4 comments lines 4\n");
}

std::string assemble(const std::string &text,
                     const std::vector<PlannedBlock> &plan) {
  TestFile file(text);
  // The file is scanned with the shared settings and the plan applied; a refused reorder becomes
  // an "error: " string, so each result can be compared as text.
  AssembledFile out = assembleFile(file, scanBlocks(file, scanSettings()), plan);
  if (out.reorderError)
    return "error: " + *out.reorderError;
  TestFile result("");
  // Rendering the new lines through an empty TestFile gives back each line with its own break.
  result.lines = out.lines;
  return result.render();
}

TEST(UpdateBlockTest, KeepsRegeneratesInsertsAndRemoves) {
  // Head kept, f regenerated (its comments and the code inside stay), g
  // removed, a new block after f.
  std::vector<PlannedBlock> plan = {
      {0, true, {}},
      {1, false, {"; CHECK-LABEL: f", "; CHECK-NEXT: f2"}},
      {std::nullopt, false, {"; CHECK-LABEL: h", "; CHECK-NEXT: h1"}},
  };
  // f's new directives go right after its comments, and the code line inside follows them. g is
  // dropped, and the new h block follows f after a blank line, ahead of the OTHER line.
  EXPECT_EQ(assemble(kBlocks, plan), "; RUN: x | trovex %s\n"
                                     "; CHECK: head\n"
                                     "\n"
                                     "; About f.\n"
                                     "; More about f.\n"
                                     "; CHECK-LABEL: f\n"
                                     "; CHECK-NEXT: f2\n"
                                     "code\n"
                                     "\n"
                                     "; CHECK-LABEL: h\n"
                                     "; CHECK-NEXT: h1\n"
                                     "; OTHER: other\n");
}

TEST(UpdateBlockTest, MovesBlocksOnlyWhenTheyStandTogether) {
  std::string together = "; RUN: x\n"
                         "; About a.\n"
                         "; CHECK-LABEL: a\n"
                         "; CHECK: a1\n"
                         "\n"
                         "; CHECK-LABEL: b\n"
                         "; CHECK: b1\n";
  // Each entry names an existing block by index; true keeps it as it is. Listing block 1 first
  // reverses the order.
  std::vector<PlannedBlock> swapped = {{1, true, {}}, {0, true, {}}};
  // With only a blank line between the two blocks they are swapped, and "About a." moves with a.
  EXPECT_EQ(assemble(together, swapped), "; RUN: x\n"
                                         "; CHECK-LABEL: b\n"
                                         "; CHECK: b1\n"
                                         "\n"
                                         "; About a.\n"
                                         "; CHECK-LABEL: a\n"
                                         "; CHECK: a1\n");
  std::string apart = "; RUN: x\n"
                      "; CHECK-LABEL: a\n"
                      "int a;\n"
                      "; CHECK-LABEL: b\n";
  // "int a;" stands between the blocks, so swapping them is refused; the error names the 1-based
  // line of that text.
  EXPECT_EQ(assemble(apart, swapped),
            "error: the blocks' order changed and other text stands between "
            "them (line 3)");
  // In the same order, blocks apart are rewritten in place.
  std::vector<PlannedBlock> inPlace = {{0, false, {"; CHECK-LABEL: a", "; CHECK: 2"}},
                                       {1, true, {}}};
  // Kept in the same order, block a is rewritten where it stands and "int a;" stays between the
  // blocks.
  EXPECT_EQ(assemble(apart, inPlace), "; RUN: x\n"
                                      "; CHECK-LABEL: a\n"
                                      "; CHECK: 2\n"
                                      "int a;\n"
                                      "; CHECK-LABEL: b\n");
}

TEST(UpdateBlockTest, WithoutLabelsReplacesTheSpanOrAppends) {
  // With no block index, the lines form a new block.
  std::vector<PlannedBlock> fresh = {{std::nullopt, false, {"; CHECK: new"}}};
  // Appended after a blank line; the final-newline state stays.
  EXPECT_EQ(assemble("; RUN: x\ncode\n", fresh),
            "; RUN: x\ncode\n\n; CHECK: new\n");
  // The file had no final break, so the appended checks end without one too.
  EXPECT_EQ(assemble("; RUN: x\ncode", fresh), "; RUN: x\ncode\n\n; CHECK: new");
  // A file already ending in a blank line gets no second blank line before the appended checks.
  EXPECT_EQ(assemble("; RUN: x\n\n", fresh), "; RUN: x\n\n; CHECK: new\n");
  // The span from the first to the last directive: other lines inside it
  // stay, after the new lines; CRLF stays.
  std::vector<PlannedBlock> replace = {{0, false, {"; CHECK: n1", "; CHECK: n2"}}};
  // The new lines take the first directive's place; "b" from inside the old span follows them,
  // while "a" and "c" outside it stay put. Every new line ends in CRLF.
  EXPECT_EQ(assemble("; RUN: x\r\na\r\n; CHECK: o1\r\nb\r\n; CHECK: o2\r\nc",
                     replace),
            "; RUN: x\r\na\r\n; CHECK: n1\r\n; CHECK: n2\r\nb\r\nc");
}

// ---- Diffs and writes ----

TEST(UpdateFileRewriteTest, WritesUnifiedDiffs) {
  // Equal texts give an empty diff.
  EXPECT_EQ(unifiedDiff("f", "same\n", "same\n"), "");
  EXPECT_EQ(unifiedDiff("f", "a\nb\nc\n", "a\nB\nc\n"),
            "--- a/f\n+++ b/f\n@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n");
  // The old text lacks a final newline, so its line is removed with the "No newline" marker and
  // added back with a break.
  EXPECT_EQ(unifiedDiff("f", "a", "a\n"),
            "--- a/f\n+++ b/f\n@@ -1 +1 @@\n-a\n\\ No newline at end of file\n"
            "+a\n");
  // An empty old file gives the hunk start "-0,0".
  EXPECT_EQ(unifiedDiff("f", "", "x\n"), "--- a/f\n+++ b/f\n@@ -0,0 +1 @@\n+x\n");
  // Changes far apart make two hunks.
  std::string before, after;
  for (int i = 0; i < 20; ++i) {
    before += std::to_string(i) + "\n";
    after += (i == 2 || i == 17 ? "x" : std::to_string(i)) + "\n";
  }
  EXPECT_EQ(unifiedDiff("f", before, after),
            "--- a/f\n+++ b/f\n"
            "@@ -1,6 +1,6 @@\n 0\n 1\n-2\n+x\n 3\n 4\n 5\n"
            "@@ -15,6 +15,6 @@\n 14\n 15\n 16\n-17\n+x\n 18\n 19\n");
}

class UpdateFolderTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place and creates a new directory, so each test gets its own
    // folder.
    char templ[] = "/tmp/trovex-suite-test.XXXXXX";
    ASSERT_TRUE(::mkdtemp(templ));
    folder_ = templ;
  }
  void TearDown() override {
    // The folder is removed with everything the test left in it.
    std::string command = "rm -rf '" + folder_ + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
  // Writes the bytes in binary mode, so CRLF is kept as written, and returns the full path.
  std::string put(const std::string &name, const std::string &bytes) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string get(const std::string &path) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path, bytes)) << path;
    return bytes;
  }
  // Counts the folder's entries, leaving out "." and "..".
  size_t entries() {
    size_t count = 0;
    DIR *dir = ::opendir(folder_.c_str());
    while (dirent *entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      count += name != "." && name != "..";
    }
    ::closedir(dir);
    return count;
  }
  std::string folder_;
};

TEST_F(UpdateFolderTest, AtomicWriteKeepsTheModeAndLeavesNothingBehind) {
  std::string path = put("t.ll", "old\n");
  // An unusual mode, so the test can see whether the rewritten file keeps it.
  ASSERT_EQ(::chmod(path.c_str(), 0751), 0);
  // An empty string means success; a non-empty one is the error message, as with the missing
  // directory below.
  EXPECT_EQ(writeFileAtomically(path, "new\r\nbytes"), "");
  EXPECT_EQ(get(path), "new\r\nbytes");
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0751u);
  // Only t.ll is left in the folder: the write leaves no temporary file behind.
  EXPECT_EQ(entries(), 1u);
  EXPECT_NE(writeFileAtomically(folder_ + "/missing/t.ll", "x"), "");
}

// ---- Running commands ----

TEST_F(UpdateFolderTest, RunsCommandsInTheFolderWithPipefailAndNot) {
  put("data.txt", "in the folder\n");
  // The command runs in the folder (data.txt is found by its relative name); standard output and
  // standard error are captured apart, and the last argument is the time limit.
  ShellResult result = runShellCommand("cat data.txt; echo err >&2", folder_, 10);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.standardOutput, "in the folder\n");
  EXPECT_EQ(result.standardError, "err\n");
  // Status 1 comes from "false", although "cat" ends the pipeline with 0: a failure anywhere in
  // the pipeline decides the status.
  EXPECT_EQ(runShellCommand("false | cat", folder_, 10).status, 1);
  EXPECT_EQ(runShellCommand("exit 7", folder_, 10).status, 7);
  // "not" turns the exit status 3 into 0 while the output still passes through the pipe.
  ShellResult inverted = runShellCommand("not sh -c 'echo out; exit 3' | cat",
                                         folder_, 10);
  EXPECT_EQ(inverted.status, 0);
  EXPECT_EQ(inverted.standardOutput, "out\n");
  EXPECT_EQ(runShellCommand("not true", folder_, 10).status, 1);
  // Standard input is /dev/null: cat ends at once.
  EXPECT_EQ(runShellCommand("cat", folder_, 10).standardOutput, "");
  // With a limit of 1, "sleep 30" is stopped, and the run is marked as timed out with a non-zero
  // status.
  ShellResult slow = runShellCommand("sleep 30", folder_, 1);
  EXPECT_TRUE(slow.timedOut);
  EXPECT_NE(slow.status, 0);
}

TEST(UpdateShellTest, KeepsTheLastLines) {
  // The last line's break is dropped, and a count above the number of lines keeps them all.
  EXPECT_EQ(lastLines("a\nb\nc\n", 2), "b\nc");
  EXPECT_EQ(lastLines("a\nb\nc", 5), "a\nb\nc");
  EXPECT_EQ(lastLines("", 3), "");
  EXPECT_EQ(lastLines("only\n", 1), "only");
}

// ---- Whole updates ----

// The lines of text that are not directives of the prefixes, in order.
std::vector<std::string> otherLines(const std::string &text,
                                    const std::vector<std::string> &prefixes) {
  // Each kept line ends with its own break, so the comparisons below also see CRLF and a missing
  // final break.
  std::vector<std::string> out;
  TestFile file(text);
  for (const FileLine &l : file.lines)
    if (!findDirective(l.text, prefixes))
      out.push_back(l.text + l.brk);
  return out;
}

std::string randomOutputLine(std::mt19937 &random) {
  // Words such as "[[x]]", "{{" and "CHECK:" look like pattern syntax or directives, so the
  // generated checks must treat them as literal text.
  static const char *words[] = {"define", "%1", "=", "add", "i32", "ret",
                                "[[x]]",  "{{", "}}", "store", "#0", "!7",
                                "  ",     "call", "@f", "CHECK:"};
  std::string out;
  // Zero to five words, so an output line may be empty.
  size_t count = random() % 6;
  for (size_t i = 0; i < count; ++i) {
    if (i)
      out += ' ';
    out += words[random() % (sizeof words / sizeof *words)];
  }
  return out;
}

// Random files with source code, comments, blank lines, another prefix's
// lines and stale checks, with LF or CRLF and with or without a final line
// break: every line that is not a replaced directive stays, the new file
// passes on the output, and a second update changes nothing.
TEST_F(UpdateFolderTest, NoCollateralEditsAndIdempotent) {
  // A fixed seed keeps the 40 rounds reproducible.
  std::mt19937 random(11);
  for (int round = 0; round < 40; ++round) {
    std::string brk = random() % 2 ? "\r\n" : "\n";
    std::string output;
    size_t outputLines = 1 + random() % 8;
    for (size_t i = 0; i < outputLines; ++i)
      output += (i % 3 == 0 ? "define @f" + std::to_string(i) + " {"
                            : randomOutputLine(random)) +
                "\n";
    put("out.txt", output);
    bool labels = random() % 2;
    std::string text = "; RUN: cat %S/out.txt | trovex %s" + brk;
    static const char *filler[] = {"source line", "; a comment", "",
                                   "; OTHER: another prefix",
                                   "; CHECK: stale", "; CHECK-NEXT: stale"};
    size_t fileLines = random() % 8;
    for (size_t i = 0; i < fileLines; ++i)
      text += std::string(filler[random() % 6]) + brk;
    // The text always holds the RUN line, so dropping the final break never empties it.
    if (random() % 2 && !text.empty())
      text.resize(text.size() - brk.size());
    std::string path = put("t.ll", text);
    UpdateSettings settings;
    if (labels)
      settings.labels = {"^define "};
    // labels is set in only about half the rounds, so both the block and the single-span updates
    // are covered.
    UpdateReport report = updateTestFile(path, settings);
    ASSERT_NE(report.outcome, UpdateOutcome::Failed)
        << report.reason << "\n" << report.details << "\n" << text;
    std::string updated = get(path);
    std::vector<std::string> before = otherLines(text, {"CHECK"});
    std::vector<std::string> after = otherLines(updated, {"CHECK"});
    // The options line is the one line update may add.
    after.erase(std::remove_if(after.begin(), after.end(),
                               [](const std::string &l) {
                                 // The options line written by update contains "trovex-suite:" and
                                 // is the only new line allowed.
                                 return l.find("trovex-suite:") !=
                                        std::string::npos;
                               }),
                after.end());
    // A blank line may be added before appended checks, and the last line
    // may gain a break when checks are appended after it.
    auto strip = [](std::vector<std::string> lines) {
      // Breaks are stripped and empty lines dropped, because update may add a blank line or a
      // break before appended checks.
      std::vector<std::string> out;
      for (std::string l : lines) {
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r'))
          l.pop_back();
        if (!l.empty())
          out.push_back(l);
      }
      return out;
    };
    EXPECT_EQ(strip(after), strip(before)) << text << "\n---\n" << updated;
    // When the file had checks (nothing appended), the other lines are
    // byte for byte, line ends included; only the last line's break follows
    // the file's final-newline state. (Blank lines separate new blocks.)
    if (text.find("; CHECK") != std::string::npos) {
      // The stricter comparison drops blank lines and only the last line's break; every other line
      // must match byte for byte.
      auto lastWithoutBreak = [](std::vector<std::string> lines) {
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const std::string &l) {
                                     return l == "\n" || l == "\r\n" ||
                                            l.empty();
                                   }),
                    lines.end());
        if (!lines.empty())
          while (!lines.back().empty() && (lines.back().back() == '\n' ||
                                           lines.back().back() == '\r'))
            lines.back().pop_back();
        return lines;
      };
      EXPECT_EQ(lastWithoutBreak(after), lastWithoutBreak(before))
          << text << "\n---\n" << updated;
    }
    bool endedWithBreak = text.empty() || text.back() == '\n';
    bool endsWithBreak = updated.back() == '\n';
    // (When the new last line is a blank line of the file, it keeps its
    // break: a blank last line without one would be no line at all.)
    if (!before.empty() && before.back() != "\n" && before.back() != "\r\n") {
      EXPECT_EQ(endsWithBreak, endedWithBreak) << text << "\n---\n" << updated;
    }
    // The rewritten checks must pass on the very output they were made from.
    EXPECT_TRUE(trovex::check(updated, output).passed()) << updated;
    // A second update with default settings must find nothing to change and leave the bytes as
    // they are.
    UpdateReport again = updateTestFile(path, UpdateSettings());
    EXPECT_EQ(again.outcome, UpdateOutcome::Unchanged)
        << again.reason << "\n" << updated;
    EXPECT_EQ(get(path), updated);
  }
}

// Renumbering the values of one function changes only that function's
// block, even when every block is written anew.
TEST_F(UpdateFolderTest, StableNamesAcrossBlocks) {
  std::string path = put("t.ll", "; RUN: cat %S/out.txt | trovex %s\n");
  // Only @f's numbers depend on base: output(3) uses %3 and %4, output(40) uses %40 and %41; @g is
  // the same every time.
  auto output = [](int base) {
    return "define @f() {\n  %" + std::to_string(base) + " = add i32 %" +
           std::to_string(base + 1) + ", 1\n  ret i32 %" +
           std::to_string(base) + "\n}\ndefine @g() {\n  %1 = load i32, ptr %0\n"
                                  "  ret i32 %1\n}\n";
  };
  put("out.txt", output(3));
  UpdateSettings settings;
  settings.ruleSets = {"ir"};
  settings.labels = {"^define "};
  ASSERT_EQ(updateTestFile(path, settings).outcome, UpdateOutcome::Updated);
  std::string first = get(path);
  put("out.txt", output(40));
  settings.regenerateAll = true;
  // Even with every block written anew, the renumbered output gives the same file: with the "ir"
  // rules the numbers are not written literally.
  ASSERT_EQ(updateTestFile(path, settings).outcome, UpdateOutcome::Unchanged);
  EXPECT_EQ(get(path), first);
  // Without the variable rules the numbers are literal: only @f's block
  // changes.
  settings.ruleSets.clear();
  // Without the rules, the literal numbers make this update change the file.
  ASSERT_EQ(updateTestFile(path, settings).outcome, UpdateOutcome::Updated);
  std::string literal = get(path);
  put("out.txt", output(7));
  ASSERT_EQ(updateTestFile(path, settings).outcome, UpdateOutcome::Updated);
  std::string renumbered = get(path);
  // Cuts a block from its LABEL line up to the next LABEL line, or to the end of the text.
  auto block = [](const std::string &text, const std::string &label) {
    size_t at = text.find("CHECK-LABEL: " + label);
    size_t end = text.find("CHECK-LABEL:", at + 1);
    return text.substr(at, end == std::string::npos ? std::string::npos
                                                    : end - at);
  };
  // Only @f's numbers changed, so @g's block text must stay the same while @f's differs.
  EXPECT_EQ(block(renumbered, "define @g"), block(literal, "define @g"));
  EXPECT_NE(block(renumbered, "define @f"), block(literal, "define @f"));
}

} // namespace
} // namespace trovex::suite
