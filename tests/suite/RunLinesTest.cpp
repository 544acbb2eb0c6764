// RUN lines: finding and joining them, substitutions, pipeline stages and
// shell words, and the options of a checked run's trovex stage in each of
// the ways the checker accepts them.
#include "suite/RunLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex::suite {
namespace {

// Brackets each word and joins them with '|', so empty words and words holding spaces stay
// visible: {"a", "", "b c"} gives "[a]|[]|[b c]".
std::string join(const std::vector<std::string> &words) {
  std::string out;
  for (const std::string &word : words) {
    if (!out.empty())
      out += '|';
    out += '[' + word + ']';
  }
  return out;
}

// ---- Reading RUN commands ----

TEST(RunLinesTest, ReadsCommandsWithLeadersAndContinuations) {
  // Holds three commands: a continued one whose second line has no space after ";", a continued
  // one ending in CRLF, and an empty "# RUN:". The CHECK and XRUN lines are not commands, because
  // RUN is not at the start after a leader.
  std::string file = "; RUN: opt %s \\\n"
                     ";RUN:   -O2 | trovex %s\n"
                     "define i32 @f() {\n"
                     "// RUN: second\\\n"
                     "// RUN:third\r\n"
                     "# RUN:\n"
                     "; CHECK: RUN: not a command\n"
                     "XRUN: not a command either\n";
  std::vector<RunCommand> commands = readRunCommands(file);
  ASSERT_EQ(commands.size(), 3u);
  // The backslash and line break are replaced by one space, and the extra indentation of the
  // continuation line is dropped: "opt %s \" plus "  -O2 | trovex %s" gives "opt %s -O2 | trovex
  // %s".
  EXPECT_EQ(commands[0].text, "opt %s -O2 | trovex %s");
  // Line numbers count from zero and cover every line the command spans.
  EXPECT_EQ(commands[0].firstLine, 0u);
  EXPECT_EQ(commands[0].lastLine, 1u);
  // The leader comes from the command's first line, although the continuation line was written as
  // ";RUN:".
  EXPECT_EQ(commands[0].commentLeader, "; ");
  // A backslash with no space before it still joins with one space, and the carriage return of the
  // CRLF line is not part of the text.
  EXPECT_EQ(commands[1].text, "second third");
  EXPECT_EQ(commands[1].firstLine, 3u);
  EXPECT_EQ(commands[1].lastLine, 4u);
  EXPECT_EQ(commands[1].commentLeader, "// ");
  // A RUN line with nothing after it is still a command, with empty text.
  EXPECT_EQ(commands[2].text, "");
  EXPECT_EQ(commands[2].commentLeader, "# ");
}

TEST(RunLinesTest, ContinuationEndsAtALineWithoutRun) {
  std::vector<RunCommand> commands =
      readRunCommands("; RUN: a \\\nplain text\n; RUN: b\n");
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].text, "a");
  EXPECT_EQ(commands[0].lastLine, 0u);
  EXPECT_EQ(commands[1].text, "b");
  EXPECT_EQ(commands[1].firstLine, 2u);
}

// ---- Substitutions ----

TEST(RunLinesTest, SubstitutesTheBuiltInNamesAndAddedOnes) {
  // The first path is what %s stands for and gives %S its directory; the second is what %t stands
  // for.
  Substitutions subst("/src/tests/a.ll", "/tmp/x/a.ll.tmp");
  // "%cc" and "%c" are both defined, so the row "%cc x | %c" shows that the longer name is taken:
  // "%cc" becomes "gcc -O2", not "cat" followed by "c".
  ASSERT_TRUE(subst.add("%cc=gcc -O2"));
  ASSERT_TRUE(subst.add("%c=cat"));
  // An empty value is allowed and removes the name, as the "[%empty]" row shows.
  ASSERT_TRUE(subst.add("%empty="));
  struct Row {
    const char *command;
    const char *expected;
  } rows[] = {
      {"%s", "/src/tests/a.ll"},
      {"cd %S && ls", "cd /src/tests && ls"},
      {"%t.o", "/tmp/x/a.ll.tmp.o"},
      {"printf '%%d'", "printf '%d'"},
      {"%%s", "%s"},
      {"%cc x | %c", "gcc -O2 x | cat"},
      {"[%empty]", "[]"},
      {"no percent", "no percent"},
  };
  for (const Row &row : rows) {
    // Every row must substitute; "%%" gives a literal "%" and is never looked up as a name.
    std::optional<std::string> out = subst.apply(row.command);
    ASSERT_TRUE(out.has_value()) << row.command;
    EXPECT_EQ(*out, row.expected) << row.command;
  }
}

TEST(RunLinesTest, UnknownSubstitutionIsNamed) {
  Substitutions subst("a.ll", "/tmp/t");
  struct Row {
    const char *command;
    const char *unknown;
  } rows[] = {
      {"printf '%d\\n'", "%d"},
      {"run %foo_bar.x", "%foo_bar"},
      {"a %{x}", "%{"},
      {"ends in %", "%"},
  };
  for (const Row &row : rows) {
    // apply gives no value and puts the unknown name into this string. The name runs over letters
    // and underscores ("%foo_bar" stops at "."), and a lone "%" or "%{" is reported as it stands.
    std::string unknown;
    EXPECT_FALSE(subst.apply(row.command, &unknown).has_value())
        << row.command;
    EXPECT_EQ(unknown, row.unknown) << row.command;
  }
}

TEST(RunLinesTest, MalformedSubstitutionsAreRefused) {
  Substitutions subst("a.ll", "/tmp/t");
  // Refused: no '=', an empty name, a bare "=x", and a second '%' inside the name.
  EXPECT_FALSE(subst.add("%cc"));
  EXPECT_FALSE(subst.add("%=x"));
  EXPECT_FALSE(subst.add("=x"));
  EXPECT_FALSE(subst.add("%a%b=x"));
  // The sign may be left out: "cc=gcc" adds %cc.
  EXPECT_TRUE(subst.add("cc=gcc"));
  // value_or("?") makes a missing substitution show up as "?" instead of throwing.
  EXPECT_EQ(subst.apply("%cc").value_or("?"), "gcc");
  // A later entry replaces an earlier one, the built-in names included.
  EXPECT_TRUE(subst.add("%t=/other"));
  // The built-in %t is replaced like any added name.
  EXPECT_EQ(subst.apply("%t").value_or("?"), "/other");
}

// ---- Pipelines and shell words ----

TEST(RunLinesTest, SplitsPipelinesOutsideQuotesAndNesting) {
  // Each row gives the stages' texts and, for each stage, its words put through join.
  struct Row {
    const char *command;
    std::vector<std::string> stages; // each stage's text
    std::vector<std::string> words;  // each stage's words, joined
  } rows[] = {
      {"a | b", {"a", "b"}, {"[a]", "[b]"}},
      {"a || b | c", {"a || b", "c"}, {"[a]|[||]|[b]", "[c]"}},
      {"echo 'x | y' \"p|q\" | c", {"echo 'x | y' \"p|q\"", "c"},
       {"[echo]|[x | y]|[p|q]", "[c]"}},
      {"echo a\\|b|c", {"echo a\\|b", "c"}, {"[echo]|[a|b]", "[c]"}},
      {"x $(a | b) `c | d` | e", {"x $(a | b) `c | d`", "e"},
       {"[x]|[$(a | b)]|[`c | d`]", "[e]"}},
      {"(a | b) | c", {"(a | b)", "c"}, {"[(a | b)]", "[c]"}},
      {"cc 2>&1 |& t", {"cc 2>&1", "t"}, {"[cc]|[2>&1]", "[t]"}},
      {"t <in >out 2> err", {"t <in >out 2> err"},
       {"[t]|[<]|[in]|[>]|[out]|[2>]|[err]"}},
      {"a && b ; c", {"a && b ; c"}, {"[a]|[&&]|[b]|[;]|[c]"}},
      {"say \"a\\\"b\" 'c\\d' e\"f g\"h", {"say \"a\\\"b\" 'c\\d' e\"f g\"h"},
       {"[say]|[a\"b]|[c\\d]|[ef gh]"}},
      {"echo \"\" x", {"echo \"\" x"}, {"[echo]|[]|[x]"}},
  };
  for (const Row &row : rows) {
    std::vector<PipelineStage> stages = splitPipeline(row.command);
    // The sizes are compared with ASSERT so that the index below stays inside both vectors.
    ASSERT_EQ(stages.size(), row.stages.size()) << row.command;
    for (size_t i = 0; i < stages.size(); ++i) {
      // Stages split only at a single "|" or "|&" outside quotes, $(...), backquotes and
      // parentheses. "||" stays inside a stage as a word. Words are unquoted, with escapes
      // removed, so "a\|b" is the word "a|b".
      EXPECT_EQ(stages[i].text, row.stages[i]) << row.command;
      EXPECT_EQ(join(stages[i].words), row.words[i]) << row.command;
    }
  }
}

// ---- Checked runs ----

// The fields of a checked run in one line, for table comparisons.
std::string dump(const std::optional<CheckedRun> &run) {
  // Renders one run on one line; each flag and list is written only when it differs from its
  // default, so a row names only what the command changed.
  if (!run)
    return "not checked";
  std::string out = "producer=" + run->producer;
  // " |" marks that the producer's output is piped into the trovex stage, and not read from a
  // file.
  if (run->producerFeedsInput)
    out += " |";
  if (run->inputFile)
    out += " input=" + *run->inputFile;
  out += " prefixes=" + join(run->prefixes);
  if (!run->commentPrefixes.empty())
    out += " comments=" + join(run->commentPrefixes);
  if (!run->defines.empty())
    out += " defines=" + join(run->defines);
  if (!run->implicitCheckNot.empty())
    out += " not=" + join(run->implicitCheckNot);
  if (run->allowUnusedPrefixes)
    out += " allow-unused";
  if (run->matchFullLines)
    out += " full";
  if (run->strictWhitespace)
    out += " strict";
  if (run->ignoreCase)
    out += " nocase";
  if (run->enableVarScope)
    out += " scope";
  if (run->allowEmpty)
    out += " allow-empty";
  if (run->allowDeprecatedDagOverlap)
    out += " overlap";
  if (run->expectsFailure)
    out += " not";
  return out;
}

TEST(RunLinesTest, ReadsTheTrovexStageOfCheckedRuns) {
  // The checked stage must name the test file by one of these spellings; "/t/other.ll" matches
  // none and yields no run.
  std::vector<std::string> names = {"/t/a.ll", "a.ll"};
  struct Row {
    const char *command;
    const char *expected;
  } rows[] = {
      {"opt /t/a.ll | trovex /t/a.ll",
       "producer=opt /t/a.ll | prefixes=[CHECK]"},
      {"opt a.ll | /usr/bin/trovex a.ll", "producer=opt a.ll | prefixes=[CHECK]"},
      {"a | b | ./build/trovex /t/a.ll", "producer=a | b | prefixes=[CHECK]"},
      // Every spelling of an option with a value.
      {"x | trovex --check-prefix=A /t/a.ll", "producer=x | prefixes=[A]"},
      {"x | trovex -check-prefix=A /t/a.ll", "producer=x | prefixes=[A]"},
      {"x | trovex --check-prefix A /t/a.ll", "producer=x | prefixes=[A]"},
      {"x | trovex -check-prefix A /t/a.ll", "producer=x | prefixes=[A]"},
      {"x | trovex /t/a.ll --check-prefixes=A,B -check-prefix C",
       "producer=x | prefixes=[A]|[B]|[C]"},
      {"x | trovex -check-prefixes A,B /t/a.ll",
       "producer=x | prefixes=[A]|[B]"},
      {"x | trovex --comment-prefixes=NOTE,RUN /t/a.ll",
       "producer=x | prefixes=[CHECK] comments=[NOTE]|[RUN]"},
      {"x | trovex -DDIR=/t --D#N=3 -DEMPTY= /t/a.ll",
       "producer=x | prefixes=[CHECK] defines=[DIR=/t]|[#N=3]|[EMPTY=]"},
      {"x | trovex --implicit-check-not error -implicit-check-not=warn "
       "/t/a.ll",
       "producer=x | prefixes=[CHECK] not=[error]|[warn]"},
      // Boolean options, with and without a value.
      {"x | trovex --allow-unused-prefixes -match-full-lines "
       "--strict-whitespace=true -ignore-case=1 --enable-var-scope "
       "--allow-empty -allow-deprecated-dag-overlap /t/a.ll",
       "producer=x | prefixes=[CHECK] allow-unused full strict nocase scope "
       "allow-empty overlap"},
      {"x | trovex --match-full-lines=false /t/a.ll",
       "producer=x | prefixes=[CHECK]"},
      // Options that change nothing here still take their value.
      {"x | trovex --dump-input never -v --dump-input-context 3 /t/a.ll",
       "producer=x | prefixes=[CHECK]"},
      // The input from a file.
      {"trovex --input-file /t/out.txt /t/a.ll",
       "producer= input=/t/out.txt prefixes=[CHECK]"},
      {"trovex /t/a.ll --input-file=/t/out.txt",
       "producer= input=/t/out.txt prefixes=[CHECK]"},
      {"trovex /t/a.ll < /t/out.txt",
       "producer= input=/t/out.txt prefixes=[CHECK]"},
      {"trovex /t/a.ll </t/out.txt",
       "producer= input=/t/out.txt prefixes=[CHECK]"},
      {"trovex /t/a.ll --input-file - < /t/out.txt",
       "producer= input=/t/out.txt prefixes=[CHECK]"},
      {"make-out && trovex --input-file=/t/o /t/a.ll",
       "producer=make-out input=/t/o prefixes=[CHECK]"},
      // Other redirections do not name the test or the input.
      {"x | trovex /t/a.ll 2>&1 > /dev/null", "producer=x | prefixes=[CHECK]"},
      {"x | trovex > a.ll /t/a.ll", "producer=x | prefixes=[CHECK]"},
      // Quoted arguments.
      {"x | trovex '--check-prefix=A B' \"/t/a.ll\"",
       "producer=x | prefixes=[A B]"},
      // not, and environment settings in front.
      {"not trovex /t/a.ll < /t/o", "producer= input=/t/o prefixes=[CHECK] not"},
      {"not x 2>&1 | trovex /t/a.ll", "producer=not x 2>&1 | prefixes=[CHECK]"},
      {"x | TROVEX_OPTS= trovex /t/a.ll", "producer=x | prefixes=[CHECK]"},
      {"x | trovex -- /t/a.ll", "producer=x | prefixes=[CHECK]"},
      // Not checked runs.
      {"x | trovex /t/other.ll", "not checked"},
      {"x | trovex --input-file /t/a.ll other.ll", "not checked"},
      {"x | trovex > /t/a.ll", "not checked"},
      {"trovex /t/a.ll | cat", "not checked"},
      {"x | trovex-suite update /t/a.ll", "not checked"},
      {"x | mytrovex /t/a.ll", "not checked"},
      {"", "not checked"},
  };
  for (const Row &row : rows)
    EXPECT_EQ(dump(readCheckedRun(row.command, names)), row.expected)
        << row.command;
}

TEST(RunLinesTest, CheckSettingsFollowTheRunLine) {
  // The test file's only spelling here is "a.ll".
  std::optional<CheckedRun> run = readCheckedRun(
      "x | trovex --check-prefixes=A,B -DV=1 --strict-whitespace a.ll",
      {"a.ll"});
  ASSERT_TRUE(run);
  // Prefixes, -D definitions and strict whitespace are carried into the checker's settings;
  // match-full-lines, absent from the command, stays off.
  CheckSettings settings = checkSettingsOf(*run);
  EXPECT_EQ(settings.checkPrefixes, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(settings.defines, (std::vector<std::string>{"V=1"}));
  EXPECT_TRUE(settings.strictWhitespace);
  EXPECT_FALSE(settings.matchFullLines);
  // A check with those settings behaves as the RUN line's would.
  EXPECT_TRUE(trovex::check("A: x  [[V]]\nB: y\n", "x  1\ny\n", settings)
                  .passed());
  // Here the pattern has one space and the input two; strict whitespace stops the single space
  // from matching both, so the check fails.
  EXPECT_FALSE(trovex::check("A: x [[V]]\n", "x  1\n", settings).passed());
}

} // namespace
} // namespace trovex::suite
