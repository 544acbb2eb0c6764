// Properties of generated check lines, checked with the real engine through
// the public library: they pass on the output they came from (round trip),
// writing them twice gives the same bytes, a change of one literal
// character of the output makes them fail (sensitivity, sampled), and
// renumbering the values of one LABEL block changes no line of another.
// The outputs are seeded random texts full of check-language syntax, g++'s
// assembly of a few functions, and the bundled examples.
#include "suite/CheckWriter.h"

#include "support/text/RegexMatcher.h"

#include <trovex/Check.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace trovex::suite {
namespace {

// One writing setup: name tags failures and misses, and prefix must agree with
// settings.checkPrefixes because the rendering and the checker both use it, as the FOO setup
// shows.
struct WriteCase {
  const char *name;
  WriteSettings settings;
  std::string prefix = "CHECK";
};

// Adds each named rule set and the label regexes to default settings; an unknown set fails the
// test but writing continues.
WriteSettings rulesAndLabels(std::vector<std::string> sets,
                             std::vector<std::string> labels) {
  WriteSettings settings;
  for (const std::string &set : sets)
    EXPECT_TRUE(addRuleSet(set, settings.variables));
  settings.labelRegexes = std::move(labels);
  return settings;
}

// The option sets the random texts are written under, in turn.
std::vector<WriteCase> setups() {
  // The order here fixes which random text is written under which setup, because RandomTexts picks
  // all[n % all.size()].
  std::vector<WriteCase> out;
  out.push_back({"defaults", WriteSettings{}});
  out.push_back({"rules+labels", rulesAndLabels({"ir", "asm", "hex"}, {"^define "})});
  WriteSettings full;
  full.matchFullLines = true;
  out.push_back({"match-full-lines", full});
  WriteSettings strict;
  strict.strictWhitespace = true;
  out.push_back({"strict-whitespace", strict});
  // Copies the full-lines settings, then adds strict whitespace and only the variables of the ir
  // set, with no labels.
  WriteSettings both = full;
  both.strictWhitespace = true;
  both.variables = rulesAndLabels({"ir"}, {}).variables;
  out.push_back({"strict+full", both});
  WriteSettings icase = rulesAndLabels({"ir"}, {"^define "});
  icase.ignoreCase = true;
  out.push_back({"ignore-case", icase});
  WriteSettings scoped = rulesAndLabels({"ir", "hex"}, {"^define "});
  scoped.enableVarScope = true;
  scoped.defines = {{"TMP", "/tmp/w1"}, {"$SRC", "/src"}};
  out.push_back({"var-scope+defines", scoped});
  WriteSettings other = rulesAndLabels({"asm"}, {"^define "});
  // The prefix is set here for the writer and again as the WriteCase prefix for rendering and
  // checking.
  other.checkPrefixes = {"FOO"};
  out.push_back({"prefix FOO", other, "FOO"});
  WriteSettings strictBlanks = rulesAndLabels({"ir"}, {"^ *$", "^define "});
  strictBlanks.strictWhitespace = true;
  out.push_back({"strict, labels on lines of spaces", strictBlanks});
  WriteSettings icaseBlanks = rulesAndLabels({"ir", "hex"}, {"^ *$", "^define "});
  icaseBlanks.ignoreCase = true;
  out.push_back({"ignore-case, labels on lines of spaces", icaseBlanks});
  WriteSettings emptyLabels = rulesAndLabels({"ir"}, {"^[ \t]*$", "^define "});
  out.push_back({"labels on empty and blank lines", emptyLabels});
  // The copy already pushed keeps matchFullLines false, so the last setup repeats the previous one
  // with full lines.
  emptyLabels.matchFullLines = true;
  out.push_back({"labels on empty and blank lines, full lines", emptyLabels});
  return out;
}

CheckSettings checkSettingsOf(const WriteCase &setup) {
  CheckSettings check;
  check.checkPrefixes = {setup.prefix};
  for (const auto &[name, value] : setup.settings.defines)
    check.defines.push_back(name + "=" + value);
  check.strictWhitespace = setup.settings.strictWhitespace;
  check.matchFullLines = setup.settings.matchFullLines;
  check.ignoreCase = setup.settings.ignoreCase;
  check.enableVarScope = setup.settings.enableVarScope;
  check.dumpInput = InputDumpMode::Never;
  return check;
}

// A random output made of the pieces that are hard to write checks for.
std::string randomOutput(std::mt19937 &random) {
  // The tokens mix check-language syntax, check and comment prefixes, values the ir, asm and hex
  // rules match, -D values, pairs that differ only in case, control bytes and a multi-byte UTF-8
  // word.
  static const char *const kTokens[] = {
      "foo", "bar_1", "x", "=", "(", ")", ",", ";", "[[", "]]", "{{", "}}",
      "[[#N]]", "[[X:a]]", "{", "}", "[", "]", "\\", "CHECK:", "CHECK-NEXT:",
      "RUN:", "COM:", "CHECK-NXT:", "check:", "CHECK{LITERAL}:", "%1", "%12",
      "%0", "!7", "#3", ".LBB0_3", ".Ltmp4", "0x7ffe12345678", "deadbeef01",
      "@LINE", "$x", "^", "$", ".*", "/tmp/w1", "/src/a.c", "Ab", "aB", "\t",
      "\r", "\x01", "caf\xc3\xa9"};
  // Returns a value in [0, n) as the engine's output modulo n.
  auto pick = [&](size_t n) { return size_t(random() % n); };
  std::string out;
  // Each output has from 1 to 14 lines.
  size_t lines = 1 + pick(14);
  // About one output in six ends every line with "\r\n" instead of "\n".
  bool crlf = pick(6) == 0;
  for (size_t l = 0; l < lines; ++l) {
    // Of 20 kinds, 0 is an empty line and 1 a line of blanks; 2 is a lone carriage return only in
    // CRLF outputs and otherwise falls through to a define line like 3 and 4; every other kind is
    // a token line.
    size_t kind = pick(20);
    std::string line;
    if (kind == 0) {
      // empty
    } else if (kind == 1) {
      static const char *const kBlanks[] = {" ", "\t", "  \t", "   "};
      line = kBlanks[pick(4)];
    } else if (kind == 2 && crlf) {
      line = "\r"; // a line of a carriage return alone
    } else if (kind <= 4) {
      // A define line such as "define @f1(%2) {", written "DEFINE" one time in five and given a
      // trailing blank one time in four.
      line = std::string(pick(5) == 0 ? "DEFINE" : "define") + " @f" +
             std::to_string(pick(3)) + "(%" + std::to_string(pick(4)) + ") {" +
             (pick(4) == 0 ? " " : "");
    } else {
      if (pick(3) == 0)
        line += std::string(1 + pick(3), ' ');
      size_t tokens = 1 + pick(7);
      for (size_t t = 0; t < tokens; ++t) {
        static const char *const kGlue[] = {"", " ", " ", "  ", "\t", " \t "};
        if (t > 0)
          line += kGlue[pick(6)];
        line += kTokens[pick(sizeof kTokens / sizeof *kTokens)];
      }
      // A trailing backslash is added one time in eight, and blanks may still follow it.
      if (pick(8) == 0)
        line += "\\";
      if (pick(6) == 0)
        line += std::string(1 + pick(2), ' ');
    }
    out += line;
    // Every line but the last gets a line end; the last gets one three times in four, so some
    // outputs lack a final newline and some are empty.
    if (l + 1 < lines || pick(4) != 0)
      out += crlf ? "\r\n" : "\n";
  }
  return out;
}

// Which bytes of line a writer may have generalized: rule matches, -D
// values and bytes written as blocks.
std::vector<bool> generalizedBytes(std::string_view line, const WriteSettings &settings) {
  // These bytes are left out of the mutation sample, because the written checks match them by
  // pattern and a change there need not fail.
  std::vector<bool> marks(line.size(), false);
  auto mark = [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end && i < marks.size(); ++i)
      marks[i] = true;
  };
  std::vector<std::string_view> groups;
  for (const VariableRule &rule : settings.variables) {
    // Each rule is compiled case-insensitively when ignoreCase is set.
    RegexMatcher matcher(rule.regex, settings.ignoreCase ? unsigned(CaseInsensitive) : 0u);
    for (size_t from = 0; from < line.size();) {
      // groups[0] is the whole match; its offset in line is recovered from its data pointer.
      if (!matcher.searchWithin(line, from, line.size(), &groups).isMatch())
        break;
      size_t s = size_t(groups[0].data() - line.data());
      mark(s, s + groups[0].size());
      // The next search starts one byte past the start of the match rather than at its end, so
      // overlapping matches are marked too.
      from = s + 1;
    }
  }
  // Every occurrence of each define value is marked, overlapping ones included, since the search
  // resumes one byte after each hit.
  for (const auto &define : settings.defines)
    for (size_t at = line.find(define.second); at != std::string_view::npos;
         at = line.find(define.second, at + 1))
      mark(at, at + define.second.size());
  // Carriage returns and NULs inside a line are marked because they are written as blocks.
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '\r' || line[i] == '\0')
      marks[i] = true;
  return marks;
}

// Lowers ASCII letters only; every other byte is returned unchanged.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Totals across every output of one test; misses keeps at most five descriptions of mutations the
// checks did not catch.
struct Tally {
  size_t outputs = 0, lines = 0, mutations = 0, caught = 0;
  std::vector<std::string> misses;
};

// Like visible in CheckWriterTest, but each feed is shown as "\n" and then a real line break.
std::string describe(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n')
      out += "\\n\n";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\t')
      out += "\\t";
    else
      out += c;
  }
  return out;
}

// Runs the properties on one output; failures are reported as test
// failures, mutation results go to tally.
void checkOutput(const std::string &output, const WriteCase &setup,
                 std::mt19937 &random, size_t mutationsPerOutput, Tally &tally) {
  // The checks are written and parsed once, and the parsed form is reused for the round trip and
  // for every mutation.
  std::string text = renderBlocks(writeChecks(output, setup.settings), setup.prefix);
  ++tally.outputs;
  std::vector<std::string_view> lines = splitOutputLines(output);
  tally.lines += lines.size();
  CheckSettings check = checkSettingsOf(setup);
  std::shared_ptr<const ParsedCheck> parsed = ParsedCheck::parse(text, check);
  CheckResult result = parsed->run(output);
  // An ASSERT here returns only from checkOutput, so each caller checks HasFatalFailure
  // afterwards.
  ASSERT_EQ(0, result.status) << setup.name << "\noutput:\n" << describe(output)
                              << "\nchecks:\n" << text << "\n" << result.stderrText;
  // Writing is deterministic: a second write of the same output must give the same bytes.
  ASSERT_EQ(text, renderBlocks(writeChecks(output, setup.settings), setup.prefix))
      << "writing twice gave other bytes";

  // Where each line starts in output.
  std::vector<size_t> starts;
  // The lines are views into output, so their start offsets come from pointer differences and a
  // mutation can be placed in the whole text.
  for (std::string_view line : lines)
    starts.push_back(size_t(line.data() - output.data()));
  std::vector<std::pair<size_t, size_t>> candidates; // (line, byte in line)
  for (size_t l = 0; l < lines.size(); ++l) {
    std::vector<bool> marks = generalizedBytes(lines[l], setup.settings);
    // Only unmarked bytes that are not blanks become candidates.
    for (size_t i = 0; i < lines[l].size(); ++i) {
      char c = lines[l][i];
      if (!marks[i] && c != ' ' && c != '\t')
        candidates.emplace_back(l, i);
    }
  }
  // Draws up to mutationsPerOutput candidates at random, with repeats allowed, and stops at once
  // when there is none.
  for (size_t m = 0; m < mutationsPerOutput && !candidates.empty(); ++m) {
    auto [l, i] = candidates[random() % candidates.size()];
    char old = lines[l][i];
    char replacement;
    // The replacement is printable ASCII from '!' to '~', never the old byte, and under ignoreCase
    // never the same letter in the other case, so 'a' may not become 'A'.
    do {
      replacement = char('!' + random() % ('~' - '!' + 1));
    } while (replacement == old ||
             (setup.settings.ignoreCase && lower(replacement) == lower(old)));
    std::string mutated = output;
    mutated[starts[l] + i] = replacement;
    ++tally.mutations;
    // A nonzero status means the checks failed on the mutated output, which counts as caught.
    if (parsed->run(mutated).status != 0)
      ++tally.caught;
    else if (tally.misses.size() < 5)
      tally.misses.push_back(std::string(setup.name) + ": line " +
                             std::to_string(l + 1) + " byte " + std::to_string(i) +
                             " '" + old + "' -> '" + replacement + "'\noutput:\n" +
                             describe(output) + "checks:\n" + text);
  }
}

// Prints the totals and the recorded misses; with no mutations the rate is reported as 100%, and
// the counts are also recorded as test properties.
void report(const char *what, const Tally &tally) {
  double rate = tally.mutations ? 100.0 * double(tally.caught) / double(tally.mutations)
                                : 100.0;
  std::printf("[ figures  ] %s: %zu outputs, %zu lines, %zu mutations tried, "
              "%zu caught (%.2f%%)\n",
              what, tally.outputs, tally.lines, tally.mutations, tally.caught, rate);
  for (const std::string &miss : tally.misses)
    std::printf("[ missed   ] %s\n", miss.c_str());
  ::testing::Test::RecordProperty(std::string(what) + "_mutations", int(tally.mutations));
  ::testing::Test::RecordProperty(std::string(what) + "_caught", int(tally.caught));
}

// The fixed seed gives the same texts on every run; n still advances past empty outputs, so the
// rotation over the twelve setups stays tied to n.
TEST(GenerateProperties, RandomTexts) {
  std::mt19937 random(20261216);
  std::vector<WriteCase> all = setups();
  Tally tally;
  for (size_t n = 0; n < 1600; ++n) {
    std::string output = randomOutput(random);
    if (output.empty())
      continue; // refused by generate; its own case elsewhere
    checkOutput(output, all[n % all.size()], random, 4, tally);
    // Stops at the first fatal failure so that one broken output does not repeat across the rest.
    if (HasFatalFailure())
      return;
  }
  report("random texts", tally);
  // Every sampled mutation must make the checks fail.
  EXPECT_EQ(tally.mutations, tally.caught);
}

// Reads the whole file as binary; a file that cannot be opened yields an empty string, which
// callers assert against.
std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// Each example is written twice, once with default settings and once with its own rule sets and
// labels, and 60 mutations are sampled for each.
TEST(GenerateProperties, BundledExamples) {
  std::mt19937 random(7);
  struct Example {
    const char *file;
    std::vector<std::string> sets, labels;
  };
  const Example examples[] = {
      {"ir-functions.ll", {"ir"}, {"^define "}},
      {"asm-x86.s", {"asm"}, {"^[_a-zA-Z][_a-zA-Z0-9]*:"}},
      {"diagnostics.txt", {}, {"In function"}},
      {"failing.out", {"ir"}, {"^define "}},
  };
  Tally tally;
  for (const Example &example : examples) {
    // TROVEX_SOURCE_DIR is a string literal joined at compile time with the folder name.
    std::string output = readFile(std::string(TROVEX_SOURCE_DIR "/examples/") + example.file);
    ASSERT_FALSE(output.empty()) << example.file;
    for (bool plain : {true, false}) {
      WriteCase setup{example.file, plain ? WriteSettings{}
                                      : rulesAndLabels(example.sets, example.labels)};
      checkOutput(output, setup, random, 60, tally);
      if (HasFatalFailure())
        return;
    }
  }
  report("bundled examples", tally);
  EXPECT_EQ(tally.mutations, tally.caught);
}

TEST(GenerateProperties, CompilerOutput) {
  // The test is skipped when running g++ fails, not failed.
  if (std::system("g++ --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "g++ is not installed: no compiler output to write checks for";
  // mkdtemp replaces the trailing XXXXXX in place, so the name must be a writable array.
  char folder[] = "/tmp/trovex-gen-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(folder));
  std::string dir = folder;
  {
    std::ofstream source(dir + "/f.cpp");
    // The string with [[x]], {{y}} and a backslash puts check-language syntax into the generated
    // assembly.
    source << "#include <cstring>\n"
              "int add(int a, int b) { return a + b; }\n"
              "long sum(const long *v, int n) { long s = 0;\n"
              "  for (int i = 0; i < n; ++i) s += v[i] * (i & 1 ? 3 : 5); return s; }\n"
              "int pick(int k) { switch (k) { case 0: return 7; case 1: return 9;\n"
              "  case 2: return 11; case 5: return 2; default: return -1; } }\n"
              "const char *name(int k) { return k ? \"yes [[x]] {{y}}\" : \"no\\\\\"; }\n"
              "unsigned len(const char *s) { return unsigned(std::strlen(s)); }\n"
              "struct P { int x, y; };\n"
              "int dot(P a, P b) { return a.x * b.x + a.y * b.y; }\n";
  }
  std::string command = "g++ -S -O2 -o " + dir + "/f.s " + dir + "/f.cpp 2>" + dir + "/err";
  int status = std::system(command.c_str());
  std::string output = readFile(dir + "/f.s");
  // The folder is removed before the assertions, so a failed compile does not leave it behind.
  std::system(("rm -rf " + dir).c_str());
  ASSERT_EQ(0, status) << command;
  ASSERT_FALSE(output.empty());

  std::mt19937 random(11);
  Tally tally;
  WriteCase setups[] = {
      {"g++ -S -O2, plain", WriteSettings{}},
      {"g++ -S -O2, asm rules", rulesAndLabels({"asm"}, {"^[_a-zA-Z][_a-zA-Z0-9]*:"})},
  };
  // The asm setup also matches full lines.
  setups[1].settings.matchFullLines = true;
  for (const WriteCase &setup : setups) {
    checkOutput(output, setup, random, 150, tally);
    if (HasFatalFailure())
      return;
  }
  report("compiler output", tally);
  EXPECT_EQ(tally.mutations, tally.caught);
}

// Maps every number n of "%n" in lines [begin, end) to n * 7 + 100.
std::string renumber(const std::string &output, size_t begin, size_t end) {
  // Lines are joined back with "\n" whatever they ended with; inside [begin, end), "%3" becomes
  // "%121" (3 * 7 + 100).
  std::vector<std::string_view> lines = splitOutputLines(output);
  std::string out;
  for (size_t l = 0; l < lines.size(); ++l) {
    std::string line(lines[l]);
    if (l >= begin && l < end) {
      std::string changed;
      for (size_t i = 0; i < line.size(); ++i) {
        changed += line[i];
        if (line[i] != '%' || i + 1 >= line.size() || !isdigit((unsigned char)line[i + 1]))
          continue;
        size_t j = i + 1;
        while (j < line.size() && isdigit((unsigned char)line[j]))
          ++j;
        changed += std::to_string(std::stoul(line.substr(i + 1, j - i - 1)) * 7 + 100);
        // Jumps to the last digit so the loop's increment resumes after the number.
        i = j - 1;
      }
      line = changed;
    }
    out += line + "\n";
  }
  return out;
}

// For each label block k, renumbering only its lines must leave every other written block equal,
// and the renumbered checks must still pass on the changed output.
TEST(GenerateProperties, RenumberingOneBlockChangesNoOtherBlock) {
  std::string output =
      readFile(std::string(TROVEX_SOURCE_DIR "/examples/ir-functions.ll"));
  WriteSettings settings = rulesAndLabels({"ir"}, {"^define "});
  std::vector<std::string_view> lines = splitOutputLines(output);
  std::vector<size_t> labels = findLabelLines(lines, settings.labelRegexes);
  // At least three labels are needed so that each renumbering leaves other label blocks to
  // compare.
  ASSERT_GE(labels.size(), 3u);
  std::vector<std::vector<CheckLine>> before = writeChecks(output, settings);
  WriteCase setup{"renumbered", settings};
  for (size_t k = 0; k < labels.size(); ++k) {
    size_t end = k + 1 < labels.size() ? labels[k + 1] : lines.size();
    std::string changed = renumber(output, labels[k], end);
    ASSERT_NE(output, changed);
    std::vector<std::vector<CheckLine>> after = writeChecks(changed, settings);
    ASSERT_EQ(before.size(), after.size());
    // Block 0 holds the lines before the first label.
    for (size_t b = 0; b < before.size(); ++b)
      if (b != k + 1) {
        EXPECT_EQ(before[b], after[b]) << "renumbering block " << k + 1
                                       << " changed block " << b;
      }
    // The checks written from the renumbered output must pass on that output.
    EXPECT_EQ(0, check(renderBlocks(after, "CHECK"), changed, checkSettingsOf(setup)).status);
  }
  // A value added to one block renames nothing in the others.
  std::string added = output;
  // Inserts a new value line right after the first "entry:" line that follows the first "define ",
  // where 7 is the length of "entry:\n"; blocks from 2 on must not change.
  size_t at = added.find("entry:\n", added.find("define ")) + 7;
  added.insert(at, "  %99 = add i32 %0, %98\n");
  std::vector<std::vector<CheckLine>> after = writeChecks(added, settings);
  ASSERT_EQ(before.size(), after.size());
  for (size_t b = 2; b < before.size(); ++b)
    EXPECT_EQ(before[b], after[b]) << "adding a value to block 1 changed block " << b;
}

} // namespace
} // namespace trovex::suite
