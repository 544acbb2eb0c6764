// The lint of check files: which words are reported as misspelt directives
// (and what is suggested), which stay quiet, and the findings that come
// from RUN lines.
#include "suite/Linter.h"
#include "suite/MisspeltDirective.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex::suite {
namespace {

// "LINE:COL: MESSAGE" for each finding of text, one per line.
std::string lint(std::string_view text, const LintSettings &settings = {},
                 std::string_view path = "t.check") {
  std::string error;
  std::optional<std::vector<LintFinding>> findings =
      lintCheckFile(text, path, settings, &error);
  if (!findings)
    return "error: " + error;
  std::string out;
  for (const LintFinding &finding : *findings) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < finding.offset; ++i)
      if (text[i] == '\n') {
        ++line;
        lineStart = i + 1;
      }
    out += std::to_string(line) + ":" +
           std::to_string(finding.offset - lineStart + 1) + ": " +
           finding.message + "\n";
  }
  return out;
}

std::string misspelt(std::string_view word, std::string_view prefix = "CHECK") {
  return "'" + std::string(word) + "' looks like a directive of prefix '" +
         std::string(prefix) + "' but is read as plain text";
}
std::string misspelt(std::string_view word, std::string_view prefix,
                     std::string_view meant) {
  return misspelt(word, prefix) + "; did you mean '" + std::string(meant) +
         "'?";
}

struct ReportedRow {
  const char *line;
  int column;
  const char *word;
  const char *suggestion; // nullptr: none close enough
};

// Each line alone is a check file with the default prefixes.
TEST(LintTest, ReportsWordsTheCheckerSkipsAsText) {
  const ReportedRow rows[] = {
      {"CHECK-NXT: a", 1, "CHECK-NXT:", "CHECK-NEXT:"},
      {"CHECK-NOTT: a", 1, "CHECK-NOTT:", "CHECK-NOT:"},
      {"CHECK-next: a", 1, "CHECK-next:", "CHECK-NEXT:"},
      {"CHECK-Same: a", 1, "CHECK-Same:", "CHECK-SAME:"},
      {"CHECK-LABEL-NOT: a", 1, "CHECK-LABEL-NOT:", nullptr},
      {"CHECK-NOT-LABEL: a", 1, "CHECK-NOT-LABEL:", nullptr},
      {"CHECK : a", 1, "CHECK :", "CHECK:"},
      {"CHECK\t: a", 1, "CHECK\t:", "CHECK:"},
      {"CHECK-NEXT : a", 1, "CHECK-NEXT :", "CHECK-NEXT:"},
      {"CHECK-: a", 1, "CHECK-:", "CHECK:"},
      // A swap of neighbours is one edit.
      {"; CHECK-DGA: a", 3, "CHECK-DGA:", "CHECK-DAG:"},
      {"// CHECK-EMTPY:", 4, "CHECK-EMTPY:", "CHECK-EMPTY:"},
      {"CHECK-LABLE: a", 1, "CHECK-LABLE:", "CHECK-LABEL:"},
      {"CHECK-SAM: a", 1, "CHECK-SAM:", "CHECK-SAME:"},
      {"CHECK-NEXTT: a", 1, "CHECK-NEXTT:", "CHECK-NEXT:"},
      // Three letters allow one edit: FOO is two from NOT.
      {"CHECK-FOO: a", 1, "CHECK-FOO:", nullptr},
      {"CHECK-COUNT: a", 1, "CHECK-COUNT:", nullptr},
      {"CHECK-CONT-3: a", 1, "CHECK-CONT-3:", "CHECK-COUNT-3:"},
      {"CHECK-COUNT3: a", 1, "CHECK-COUNT3:", "CHECK-COUNT-3:"},
      {"CHECK{LITERAL} : a", 1, "CHECK{LITERAL} :", "CHECK{LITERAL}:"},
      {"CHECK{LITERL}: a", 1, "CHECK{LITERL}:", "CHECK{LITERAL}:"},
      {"CHECK-NXT{LITERAL}: a", 1, "CHECK-NXT{LITERAL}:",
       "CHECK-NEXT{LITERAL}:"},
      {"CHECK-NEXT{FOO}: a", 1, "CHECK-NEXT{FOO}:", nullptr},
      // Where a directive may start: after any character that is not part
      // of a name, anywhere on the line.
      {"//CHECK-NXT: a", 3, "CHECK-NXT:", "CHECK-NEXT:"},
      {"x (CHECK-NXT: a", 4, "CHECK-NXT:", "CHECK-NEXT:"},
      {"a.CHECK-NXT: a", 3, "CHECK-NXT:", "CHECK-NEXT:"},
  };
  for (const ReportedRow &row : rows) {
    SCOPED_TRACE(row.line);
    std::string expected =
        "1:" + std::to_string(row.column) + ": " +
        (row.suggestion ? misspelt(row.word, "CHECK", row.suggestion)
                        : misspelt(row.word)) +
        "\n";
    EXPECT_EQ(lint(row.line), expected);
  }
}

TEST(LintTest, StaysQuietOnTextAndValidDirectives) {
  const char *quiet[] = {
      // Not the shape of a directive.
      "CHECKS: a", "CHECKSUM: 0x1234", "CHECK-FOO without a colon",
      "CHECK_NXT: a", "CHECK-NXT", "CHECK -NEXT: a", "CHECK-\n: a",
      // Not a prefix: case matters, and a prefix inside a word is none.
      "check: a", "check-next: a", "XCHECK-FOO: a", "FOO-CHECK-NXT: a",
      "MYCHECK-NEXT: a", "CHECK1-NXT: a", "_CHECK-NXT: a",
      // Every valid directive.
      "CHECK: a", "CHECK-NEXT: a", "CHECK-SAME: a", "CHECK-NOT: a",
      "CHECK-DAG: a", "CHECK-LABEL: a", "CHECK-EMPTY:", "CHECK-COUNT-2: a",
      "CHECK{LITERAL}: a", "CHECK-NEXT{LITERAL}: a", "CHECK-DAG{ LITERAL }: a",
      "CHECK-COUNT-3{LITERAL}: a",
      // Directives the checker stops on: it reports them itself.
      "CHECK-NOT-NEXT: a", "CHECK-COUNT-0: a",
      // Comment lines, and the text of a pattern, are not examined.
      "COM: CHECK-NXT: a", "; RUN: echo CHECK-NXT: a",
      "CHECK: a CHECK-NXT: b", "CHECK-NEXT: CHECK : b",
  };
  for (const char *text : quiet) {
    SCOPED_TRACE(text);
    EXPECT_EQ(lint(text), "");
  }
}

TEST(LintTest, ReadsPastEveryWordAsTheCheckerDoes) {
  // After a skipped word the search goes on in the same line; after a
  // directive, at its line end.
  EXPECT_EQ(lint("CHECK-NXT: a CHECK-SAM: b\n"
                 "CHECK: c CHECK-SAM: d\n"
                 "x CHECK-NOTT:CHECK-DAGG: e\n"),
            "1:1: " + misspelt("CHECK-NXT:", "CHECK", "CHECK-NEXT:") + "\n" +
                "1:14: " + misspelt("CHECK-SAM:", "CHECK", "CHECK-SAME:") +
                "\n" + "3:3: " +
                misspelt("CHECK-NOTT:", "CHECK", "CHECK-NOT:") + "\n" +
                "3:14: " + misspelt("CHECK-DAGG:", "CHECK", "CHECK-DAG:") +
                "\n");
  // A carriage return ends a pattern without ending the line: the checker
  // searches on after it.
  EXPECT_EQ(lint("CHECK: a\rCHECK-NXT: b\n"),
            "1:10: " + misspelt("CHECK-NXT:", "CHECK", "CHECK-NEXT:") + "\n");
  EXPECT_EQ(lint("CHECK: a\r\nCHECK-NXT: b\r\n"),
            "2:1: " + misspelt("CHECK-NXT:", "CHECK", "CHECK-NEXT:") + "\n");
}

TEST(LintTest, UsesTheGivenPrefixes) {
  LintSettings settings;
  settings.checkPrefixes = {"A", "A-B"};
  // The longest prefix matching at a place is the checker's.
  EXPECT_EQ(lint("A-B-NXT: x", settings),
            "1:1: " + misspelt("A-B-NXT:", "A-B", "A-B-NEXT:") + "\n");
  EXPECT_EQ(lint("A-BC: x", settings),
            "1:1: " + misspelt("A-BC:", "A", "A-B:") + "\n");
  EXPECT_EQ(lint("A-B: x\nA: y\nA-B-NEXT: z\nCHECK-NXT: q\n", settings), "");

  // A word that is a directive of a shorter prefix is still skipped when a
  // longer prefix matches at the same place.
  settings.checkPrefixes = {"CHECK", "CHECK-N"};
  EXPECT_EQ(lint("CHECK-NEXT: x", settings),
            "1:1: 'CHECK-NEXT:' is read as plain text: the longer prefix "
            "'CHECK-N' matches at the same place and is taken instead\n");

  // Comment prefixes: their lines are not examined, and they take no
  // suffix, so no comment word is a misspelling.
  settings.checkPrefixes = {"CHECK"};
  settings.commentPrefixes = {"NOTE"};
  EXPECT_EQ(lint("NOTE: CHECK-NXT: a\nNOTE-NXT: b\nCOM: CHECK-NXT: c\n",
                 settings),
            "3:6: " + misspelt("CHECK-NXT:", "CHECK", "CHECK-NEXT:") + "\n");

  settings.checkPrefixes = {"1A"};
  EXPECT_EQ(lint("x", settings),
            "error: supplied check prefix must start with a letter and "
            "contain only alphanumeric characters, hyphens, and underscores: "
            "'1A'");
}

TEST(LintTest, SuggestsOnlyDirectivesOfTheRightPrefixInOrder) {
  LintSettings settings;
  settings.checkPrefixes = {"FOO", "BAR"};
  EXPECT_EQ(lint("FOO-NXT: a\nBAR-LABLE: b\nBAR : c\n", settings),
            "1:1: " + misspelt("FOO-NXT:", "FOO", "FOO-NEXT:") + "\n" +
                "2:1: " + misspelt("BAR-LABLE:", "BAR", "BAR-LABEL:") + "\n" +
                "3:1: " + misspelt("BAR :", "BAR", "BAR:") + "\n");
}

TEST(LintTest, SwapEditDistance) {
  struct Row {
    const char *a, *b;
    size_t distance;
  } rows[] = {{"", "", 0},         {"NEXT", "NEXT", 0}, {"NXT", "NEXT", 1},
              {"DGA", "DAG", 1},   {"NOTT", "NOT", 1},  {"FOO", "NOT", 2},
              {"ABC", "CA", 3},    {"", "ABC", 3},      {"LABLE", "LABEL", 1},
              {"CHECK :", "CHECK:", 1}};
  for (const Row &row : rows) {
    EXPECT_EQ(swapEditDistance(row.a, row.b), row.distance) << row.a << " " << row.b;
    EXPECT_EQ(swapEditDistance(row.b, row.a), row.distance) << row.b << " " << row.a;
  }
}

TEST(LintTest, PatternUsesVariable) {
  struct Row {
    const char *pattern;
    bool uses;
  } rows[] = {
      {"[[V]]", true},         {"a [[V]] b", true},      {"[[V:x+]]", false},
      {"[[VV]]", false},       {"[[#V]]", true},         {"[[#V+1]]", true},
      {"[[#N:V*2]]", true},    {"[[#V:]]", false},       {"[[#%x,V:]]", false},
      {"[[#%x,N:V]]", true},   {"{{[[V]]}}", true},      {"V", false},
      {"[[$V]]", false},       {"[[ V ]]", false},       {"[[#V2]]", false},
  };
  for (const Row &row : rows)
    EXPECT_EQ(patternUsesVariable(row.pattern, "V"), row.uses) << row.pattern;
  EXPECT_TRUE(patternUsesVariable("[[$V]]", "$V"));
  EXPECT_TRUE(patternUsesVariable("[[#%X,N:$V+1]]", "$V"));
  EXPECT_FALSE(patternUsesVariable("[[#%x,N:1]]", "x"));
}

} // namespace
} // namespace trovex::suite

namespace trovex::suite {
namespace {

const char kUnusedPrefix[] = " named on this RUN line is used by no "
                             "directive of the file\n";

TEST(LintRunLinesTest, PrefixesNamedOnRunLinesButUsedByNoDirective) {
  // Reported at the prefix's name on the RUN line, once per RUN line.
  EXPECT_EQ(lint("; RUN: trovex --check-prefixes=A,B %s < %s\n"
                 "; A: x\n"),
            std::string("1:34: prefix 'B'") + kUnusedPrefix);
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=A \\\n"
                 "; RUN:   --check-prefix=B %s\n"
                 "; RUN: cat %s | trovex --check-prefix=B %s\n"
                 "; A: x\n"),
            std::string("2:25: prefix 'B'") + kUnusedPrefix +
                "3:39: prefix 'B'" + kUnusedPrefix);
  // The file may be named as %s, %S/NAME or by its own name.
  EXPECT_EQ(lint("; RUN: trovex %S/t.check --check-prefix=A < in\n"
                 "; RUN: trovex t.check --check-prefix=B < in\n"
                 "; RUN: trovex sub/t.check --check-prefix=C < in\n"
                 "; RUN: trovex other.check --check-prefix=D < in\n"),
            std::string("1:41: prefix 'A'") + kUnusedPrefix +
                "2:38: prefix 'B'" + kUnusedPrefix);
  // The checker's default prefix, when the RUN line names none.
  EXPECT_EQ(lint("// RUN: cat %s | trovex %s\n// FOO: x\n"),
            "1:18: this RUN line checks with the default prefix 'CHECK', "
            "which no directive of the file uses\n");
  // Quiet when the run allows it, expects the check to fail, or checks
  // only implicit patterns with the default prefix.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefixes=A,B "
                 "--allow-unused-prefixes %s\n; A: x\n"),
            "");
  EXPECT_EQ(lint("; RUN: cat %s | not trovex --check-prefixes=A,B %s\n"
                 "; A: x\n"),
            "");
  EXPECT_EQ(lint("; RUN: cat %s | trovex --implicit-check-not=error %s\n"),
            "");
  // A comment directive uses no prefix; a misspelt one neither.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=A %s\n"
                 "; A-NXT: x\n"),
            "1:39: prefix 'A'" + std::string(kUnusedPrefix) + "2:3: " +
                misspelt("A-NXT:", "A", "A-NEXT:") + "\n");
}

TEST(LintRunLinesTest, DirectivesOfPrefixesNoRunLineNames) {
  // Once per prefix, at its first directive; plain "NAME:" words are too
  // common in text to be taken for directives.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=A %s\n"
                 "; A: x\n"
                 "; B-NEXT: y\n"
                 "; B-LABEL: z\n"
                 "; CHECK-NOT: w\n"
                 "; CHECKSUM: v\n"
                 "; NOTE: u\n"
                 "; C-COUNT-2: t\n"
                 "; D-DAG{LITERAL}: s\n"),
            "3:3: 'B-NEXT:' is a directive of prefix 'B', which no RUN line "
            "names: it checks nothing\n"
            "5:3: 'CHECK-NOT:' is a directive of prefix 'CHECK', which no RUN "
            "line names: it checks nothing\n"
            "8:3: 'C-COUNT-2:' is a directive of prefix 'C', which no RUN "
            "line names: it checks nothing\n"
            "9:3: 'D-DAG{LITERAL}:' is a directive of prefix 'D', which no "
            "RUN line names: it checks nothing\n");
  // Text the checker reads as a pattern or a comment is not looked at, nor
  // is a prefix inside a word; prefixes of any RUN line count as named.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=A %s\n"
                 "; RUN: cat %s | trovex --check-prefix=B %s\n"
                 "; A: x Z-NEXT: y\n"
                 "; COM: Z-NEXT: y\n"
                 "; B-NEXT: y\n"
                 "; XZ-NEXT{x}: y\n"),
            "");
  // Without checked RUN lines nothing is named: nothing is reported.
  EXPECT_EQ(lint("; RUN: trovex other.check --input-file data.txt\n"
                 "; B-NEXT: y\n"
                 "; CHECK: x\n"),
            "");
}

TEST(LintRunLinesTest, DefinedVariablesUsedByNoPattern) {
  EXPECT_EQ(lint("; RUN: cat %s | trovex %s -DUSED=1 -DUNUSED=2 "
                 "-D#NUM=3 -D#%x,HEX=4 -DLIT=5 -DDEF=6\n"
                 "; CHECK: [[USED]] [[#NUM+1]] [[DEF:x]]\n"
                 "; CHECK{LITERAL}: [[LIT]] [[#HEX]]\n"),
            "1:36: variable 'UNUSED' defined with -D on this RUN line is "
            "used by no pattern\n"
            "1:56: variable 'HEX' defined with -D on this RUN line is used "
            "by no pattern\n"
            "1:68: variable 'LIT' defined with -D on this RUN line is used "
            "by no pattern\n"
            "1:76: variable 'DEF' defined with -D on this RUN line is used "
            "by no pattern\n");
  // Only the patterns of the run's own prefixes count; an implicit pattern
  // on the RUN line itself does.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=A %s -DV=1\n"
                 "; RUN: cat %s | trovex --check-prefix=B %s -DW=1 "
                 "--implicit-check-not='[[W]]'\n"
                 "; A: x\n"
                 "; B: [[V]]\n"),
            "1:44: variable 'V' defined with -D on this RUN line is used by "
            "no pattern\n");
}

TEST(LintRunLinesTest, TypoPrefixesComeFromTheRunLines) {
  const char text[] = "; RUN: cat %s | trovex --check-prefix=A %s\n"
                      "; RUN: cat %s | trovex --check-prefix=B "
                      "--comment-prefixes=NB %s\n"
                      "; A: x\n"
                      "; B: y\n"
                      "; A-NXT: x\n"
                      "; B-SAM: y\n"
                      "; NB: B-NXT: a comment line of the second run\n"
                      "; CHECK-NXT: no prefix of these runs\n";
  EXPECT_EQ(lint(text),
            "5:3: " + misspelt("A-NXT:", "A", "A-NEXT:") + "\n" + "6:3: " +
                misspelt("B-SAM:", "B", "B-SAME:") + "\n");
  // The prefixes given replace them (the RUN-line findings stay).
  LintSettings settings;
  settings.checkPrefixes = {"CHECK"};
  EXPECT_EQ(lint(text, settings),
            "8:3: " + misspelt("CHECK-NXT:", "CHECK", "CHECK-NEXT:") + "\n");
  // A RUN line's invalid prefixes are a finding of their own.
  EXPECT_EQ(lint("; RUN: cat %s | trovex --check-prefix=1A %s\n; CHECK: x\n"),
            "1:3: the prefixes of this RUN line are invalid: supplied check "
            "prefix must start with a letter and contain only alphanumeric "
            "characters, hyphens, and underscores: '1A'\n");
}

} // namespace
} // namespace trovex::suite
