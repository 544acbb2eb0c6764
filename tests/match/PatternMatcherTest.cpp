#include "match/PatternMatcher.h"

#include "check/CheckOptions.h"
#include "check/CheckPattern.h"
#include "check/NumericExpression.h"
#include "check/PatternStore.h"
#include "check/VariableTable.h"
#include "match/MatchRun.h"
#include "support/output/DiagnosticError.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"
#include "support/text/EditDistance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

namespace trovex {
namespace {

// Parses patterns from registered texts and matches them against registered
// inputs, with the notes captured.
struct PatternBench {
  SourceBuffers buffers;
  PatternStore store;
  VariableTable variables;
  CheckOptions options;
  std::string output;
  StringOutStream stream{output};
  // Made once @LINE exists; variables parsed later get room when set.
  std::unique_ptr<MatchRun> run;

  PatternBench() {
    variables.makeLinePseudoVariable();
    run = std::make_unique<MatchRun>(variables);
  }
  VariableValues &values() { return run->values(); }

  std::string_view text(std::string_view bytes, std::string_view name) {
    unsigned id = buffers.addBuffer(copyText(bytes, name));
    return buffers.bufferAt(id).text();
  }
  CheckPattern parse(std::string_view patternText,
                     DirectiveKind kind = DirectiveKind::Plain,
                     std::optional<uint64_t> line = 1) {
    CheckPattern pattern(DirectiveType{kind, 1, 0}, store, line);
    EXPECT_EQ(pattern.parsePatternText(text(patternText, "check.txt"), "CHECK",
                                       buffers, options, store, variables,
                                       &stream),
              ReadOutcome::Ok)
        << output;
    return pattern;
  }
  MatchResult match(const CheckPattern &pattern, std::string_view input) {
    return matchPattern(pattern, text(input, "input.txt"), buffers, *run);
  }
};

// Diagnostic messages held by an error, in order.
std::vector<std::string> messagesOf(const ErrorValue &error) {
  std::vector<std::string> messages;
  auto add = [&](const ErrorPayload &payload) {
    if (payload.kind() == ErrorKind::Diagnostic)
      messages.push_back(
          static_cast<const DiagnosticError &>(payload).message().message);
    else
      messages.push_back(payload.asText());
  };
  if (const ErrorGroup *group = error.as<ErrorGroup>())
    for (const auto &member : group->members())
      add(*member);
  else if (error)
    add(*error.payload());
  return messages;
}

TEST(PatternMatcherTest, EndOfFileMatchesAtTheEnd) {
  PatternBench bench;
  CheckPattern eof(DirectiveType{DirectiveKind::EndOfFile, 1, 0}, bench.store,
                   3);
  for (std::string_view input : {"", "abc\n"}) {
    MatchResult result = bench.match(eof, input);
    ASSERT_TRUE(result.match);
    EXPECT_EQ(result.match->offset, input.size());
    EXPECT_EQ(result.match->length, 0u);
    EXPECT_FALSE(result.error);
  }
}

TEST(PatternMatcherTest, FixedStringHonoursIgnoreCase) {
  PatternBench bench;
  CheckPattern exact = bench.parse("Foo");
  MatchResult missing = bench.match(exact, "xFOOy");
  EXPECT_FALSE(missing.match);
  EXPECT_EQ(missing.error.kind(), ErrorKind::NoMatch);

  bench.options.ignoreCase = true;
  CheckPattern folded = bench.parse("Foo");
  MatchResult found = bench.match(folded, "xFOOy");
  ASSERT_TRUE(found.match);
  EXPECT_EQ(found.match->offset, 1u);
  EXPECT_EQ(found.match->length, 3u);
}

TEST(PatternMatcherTest, SubstitutedStringValuesMatchLiterally) {
  PatternBench bench;
  std::string_view value = bench.text("a.b", "input.txt");
  bench.values().setStringValue("Y", value);
  CheckPattern pattern = bench.parse("ab[[Y]]cd");
  EXPECT_FALSE(bench.match(pattern, "abaxbcd").match);
  MatchResult result = bench.match(pattern, "--aba.bcd");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->offset, 2u);
  EXPECT_EQ(result.match->length, 7u);
}

TEST(PatternMatcherTest, ShiftsLaterInsertionPoints) {
  PatternBench bench;
  bench.values().setStringValue("A", bench.text("xyz", "input.txt"));
  bench.values().setStringValue("B", bench.text("wxyz", "input.txt"));
  // Insertion points 2 and 5 in "ab{c}de(f)" style: the values land at 2
  // and 2 + 3 + 3.
  CheckPattern pattern = bench.parse("ab[[A]]cde[[B]]f");
  MatchResult result = bench.match(pattern, "abxyzcdewxyzf");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->length, 13u);
}

TEST(PatternMatcherTest, EveryFailingSubstitutionIsReportedInOrder) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("[[FIRST]] and [[SECOND]]");
  MatchResult result = bench.match(pattern, "anything");
  EXPECT_FALSE(result.match);
  EXPECT_EQ(messagesOf(result.error),
            (std::vector<std::string>{"undefined variable: FIRST",
                                      "undefined variable: SECOND"}));
  const ErrorGroup *group = result.error.as<ErrorGroup>();
  ASSERT_NE(group, nullptr);
  const auto &first =
      static_cast<const DiagnosticError &>(*group->members()[0]);
  EXPECT_EQ(first.message().line, 1);
  EXPECT_EQ(first.message().column, 2); // at the name, 0-based
}

TEST(PatternMatcherTest, OverflowBecomesLocatedError) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("x[[#0xffffffffffffffff+1]]");
  MatchResult result = bench.match(pattern, "x1");
  EXPECT_FALSE(result.match);
  EXPECT_EQ(messagesOf(result.error),
            (std::vector<std::string>{"unable to substitute variable or "
                                      "numeric expression: overflow error"}));
}

TEST(PatternMatcherTest, CapturesStringVariables) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("[[X:a+]]b");
  MatchResult result = bench.match(pattern, "xaab");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->offset, 1u);
  EXPECT_EQ(result.match->length, 3u);
  EXPECT_EQ(bench.values().stringValue("X"), "aa");
}

TEST(PatternMatcherTest, EmptyDirectiveMatchStartsAfterItsLineFeed) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("", DirectiveKind::Empty);
  MatchResult result = bench.match(pattern, "\n\nx");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->offset, 1u);
  EXPECT_EQ(result.match->length, 0u);
}

TEST(PatternMatcherTest, UnreadableNumericCaptureKeepsTheMatch) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("v=[[#%X,N:]]");
  MatchResult result = bench.match(pattern, "v=FFFFFFFFFFFFFFFFFF");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->offset, 0u);
  EXPECT_EQ(messagesOf(result.error),
            (std::vector<std::string>{"unable to represent numeric value"}));

  MatchResult good = bench.match(pattern, "v=1F");
  ASSERT_TRUE(good.match);
  EXPECT_FALSE(good.error);
  NumericVariable *n = bench.variables.findNumericVariable("N");
  ASSERT_NE(n, nullptr);
  EXPECT_EQ(bench.values().numericValue(*n)->bits, 0x1Fu);
  EXPECT_EQ(bench.values().matchedText(*n), "1F");

  // A later unreadable capture keeps the earlier value, but the variable no
  // longer claims the earlier text: this match captured nothing for it.
  MatchResult bad = bench.match(pattern, "v=FFFFFFFFFFFFFFFFFF");
  ASSERT_TRUE(bad.match);
  EXPECT_TRUE(bad.error);
  EXPECT_EQ(bench.values().numericValue(*n)->bits, 0x1Fu);
  EXPECT_FALSE(bench.values().matchedText(*n));
  explainCaptures(pattern, bench.values(), bench.buffers, bench.stream,
                  MatchKind::ExpectedFound, nullptr);
  EXPECT_EQ(bench.output, "");
}

TEST(PatternMatcherTest, LineVariableIsSetOnlyForPatternsWithSubstitutions) {
  PatternBench bench;
  NumericVariable *line = bench.variables.lineVariable();
  CheckPattern plain = bench.parse("{{a}}", DirectiveKind::Plain, 7);
  (void)bench.match(plain, "a");
  EXPECT_FALSE(bench.values().numericValue(*line));
  CheckPattern uses = bench.parse("[[#@LINE]]", DirectiveKind::Plain, 7);
  MatchResult result = bench.match(uses, "line 7");
  ASSERT_TRUE(result.match);
  EXPECT_EQ(result.match->offset, 5u);
  EXPECT_EQ(bench.values().numericValue(*line)->bits, 7u);
}

TEST(PatternMatcherTest, NearestCandidateRules) {
  struct Case {
    std::string example;
    std::string text;
    size_t expected;
  };
  const Case cases[] = {
      {"world", "hello wrld", 6},
      {"world", "world is here", std::string_view::npos}, // best at 0
      {"abc", "xyz", std::string_view::npos},
      {"abc", "", std::string_view::npos},
      // Equal scores: the earlier position stays.
      {"abc", "zz abd abd", 3},
      // A line feed costs a hundredth: the same text one line down loses.
      {"abc", "zz abd\nabd", 3},
      // ...but a better match on a later line wins.
      {"abcdef", "zz abXXef\nabcdef", 10},
      // Blanks are never a candidate's start.
      {" ab", "x  ab", 3},
      // Leading blanks: the first examined position is not 0, so it may
      // get the note; with nothing but blanks no position is examined.
      {"world", "  wrld", 2},
      {"ab", " \t ", std::string_view::npos},
      // The window ends at position 4095; blanks before it are skipped.
      {"needle", "#" + std::string(4094, ' ') + "needle", 4095},
      {"needle", "#" + std::string(4095, ' ') + "needle",
       std::string_view::npos},
      // A score of 50 or more gives no note.
      {std::string(60, 'a'), "x" + std::string(5, 'a'),
       std::string_view::npos},
  };
  for (const Case &c : cases)
    EXPECT_EQ(findNearestCandidate(c.example, c.text), c.expected)
        << c.example << " in " << c.text;
}

// The plain ranking, without any cut-off, as a reference for the pruned
// search.
size_t referenceNearestCandidate(std::string_view example,
                                 std::string_view text) {
  bool examined = false;
  size_t best = 0;
  double bestScore = 0;
  unsigned lineFeeds = 0;
  for (size_t i = 0; i < std::min<size_t>(4096, text.size()); ++i) {
    if (text[i] == '\n')
      ++lineFeeds;
    if (text[i] == ' ' || text[i] == '\t')
      continue;
    std::string_view candidate = text.substr(i, example.size());
    candidate = candidate.substr(0, candidate.find('\n'));
    double score =
        double(EditDistance(candidate, example)) + double(lineFeeds) / 100;
    if (!examined || score < bestScore) {
      best = i;
      bestScore = score;
      examined = true;
    }
  }
  if (!examined || best == 0 || bestScore >= 50)
    return std::string_view::npos;
  return best;
}

TEST(PatternMatcherTest, PrunedCandidateSearchAgreesWithPlainRanking) {
  std::mt19937 random(12345);
  const char alphabet[] = "abcab \n\t";
  auto randomText = [&](size_t length) {
    std::string text;
    for (size_t i = 0; i < length; ++i)
      text += alphabet[random() % (sizeof alphabet - 1)];
    return text;
  };
  for (int round = 0; round < 400; ++round) {
    std::string example = randomText(1 + random() % (round < 300 ? 12 : 70));
    std::string text = randomText(random() % 300);
    EXPECT_EQ(findNearestCandidate(example, text),
              referenceNearestCandidate(example, text))
        << "example '" << example << "' text '" << text << "'";
  }
}

// The search as it was before its cost was bounded: whole examples, ranked
// with the full distance cut off by rows only. Kept to show that the bound
// changes no note for examples of up to kMaxFuzzyExample bytes.
size_t unboundedNearestCandidate(std::string_view example,
                                 std::string_view text) {
  if (text.empty())
    return std::string_view::npos;
  const size_t limit = std::min<size_t>(4096, text.size());
  const double noteLimit = 50.0;
  bool examined = false;
  size_t bestPosition = 0;
  double bestScore = 0;
  unsigned lineFeeds = 0;
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] == '\n')
      ++lineFeeds;
    if (text[i] == ' ' || text[i] == '\t')
      continue;
    std::string_view candidate = text.substr(i, example.size());
    candidate = candidate.substr(0, candidate.find('\n'));
    const double penalty = double(lineFeeds) / 100;
    if (!examined) {
      bestScore = double(EditDistance(candidate, example,
                                      static_cast<unsigned>(noteLimit))) +
                  penalty;
      bestPosition = i;
      examined = true;
      continue;
    }
    const double threshold = std::min(bestScore, noteLimit);
    double room = std::floor(threshold - penalty);
    while (room >= 0 && room + penalty >= threshold)
      room -= 1;
    if (room < 0)
      continue;
    const unsigned maxDistance = static_cast<unsigned>(room);
    if (example.size() - candidate.size() > maxDistance)
      continue;
    unsigned distance;
    if (maxDistance == 0)
      distance = candidate == example ? 0 : 1;
    else
      distance = EditDistance(candidate, example, maxDistance);
    if (distance > maxDistance)
      continue;
    const double score = double(distance) + penalty;
    if (score < bestScore) {
      bestScore = score;
      bestPosition = i;
    }
  }
  if (!examined || bestPosition == 0 || bestScore >= noteLimit)
    return std::string_view::npos;
  return bestPosition;
}

// Generated examples of up to 256 bytes against texts made of copies of the
// example with up to 70 edits (so scores fall on both sides of the note
// limit), noise, blanks and line feeds, some across the end of the
// 4096-byte window: the bounded search must pick the same position every
// time.
TEST(PatternMatcherTest, BoundedCandidateSearchKeepsEveryShortExampleNote) {
  std::mt19937 random(20261216);
  auto below = [&](size_t n) { return size_t(random() % n); };
  const std::string alphabets[] = {"ab", "abc", "abcdefghij"};
  size_t notes = 0, silent = 0;
  const int rounds = 96;
  for (int round = 0; round < rounds; ++round) {
    const std::string &letters = alphabets[round % 3];
    auto letter = [&] { return letters[below(letters.size())]; };
    const size_t length =
        round % 4 == 0 ? kMaxFuzzyExample : 1 + below(kMaxFuzzyExample);
    std::string example;
    for (size_t i = 0; i < length; ++i)
      example += below(40) == 0 ? ' ' : letter();
    std::string text;
    size_t size = below(1200);
    if (round % 16 == 0) {
      // Short lines up to near the end of the 4096-byte window (cheap to
      // rank), then the usual mix across the window's end.
      while (text.size() < 3700 + below(300)) {
        for (size_t n = 1 + below(30); n > 0; --n)
          text += letter();
        text += '\n';
      }
      size = text.size() + 600;
    }
    while (text.size() < size) {
      switch (below(4)) {
      case 0:
      case 1: { // a copy of the example with some edits
        std::string copy = example;
        const size_t edits = below(71);
        for (size_t e = 0; e < edits; ++e) {
          const size_t at = below(copy.size() + 1);
          const size_t kind = below(3);
          if (kind == 0 && at < copy.size())
            copy[at] = letter();
          else if (kind == 1 && at < copy.size())
            copy.erase(at, 1);
          else
            copy.insert(at, 1, letter());
        }
        text += copy;
        break;
      }
      case 2:
        for (size_t n = below(200); n > 0; --n)
          text += letter();
        break;
      default:
        text += "  \t\n"[below(4)];
        break;
      }
    }
    text.resize(size);
    const size_t expected = unboundedNearestCandidate(example, text);
    ASSERT_EQ(findNearestCandidate(example, text), expected)
        << "round " << round << " example '" << example << "' text '" << text
        << "'";
    ++(expected == std::string_view::npos ? silent : notes);
  }
  // Both outcomes must be common, or the table would prove little.
  EXPECT_GT(notes, size_t(rounds / 4));
  EXPECT_GT(silent, size_t(rounds / 10));
}

// A longer example is ranked by its first kMaxFuzzyExample bytes alone: the
// 2,000-byte example below scored 60 everywhere when compared whole (no
// note), and its start now finds its near copy.
TEST(PatternMatcherTest, LongExampleIsRankedByItsStart) {
  std::string example(2000, 'a');
  for (size_t k = 0; k < 60; ++k)
    example[k * 2000 / 60] = 'b';
  std::string start = example.substr(0, kMaxFuzzyExample);
  std::string text = "x" + std::string(300, 'c') + "\n" + start.substr(0, 250) +
                     "zz" + std::string(2000 - 252, 'a');
  EXPECT_EQ(unboundedNearestCandidate(example, text), std::string_view::npos);
  EXPECT_EQ(findNearestCandidate(example, text), 302u);
  EXPECT_EQ(findNearestCandidate(example, text),
            unboundedNearestCandidate(start, text));
}

TEST(PatternMatcherTest, NearestCandidateNoteAndRecord) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("world");
  std::string_view input = bench.text("hello wrld\n", "input.txt");
  MatchDiagList records;
  noteNearestCandidate(pattern, bench.buffers, bench.stream, input, &records);
  EXPECT_EQ(bench.output, "input.txt:1:7: note: possible intended match here\n"
                          "hello wrld\n"
                          "      ^\n");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].kind, MatchKind::FuzzyCandidate);
  EXPECT_EQ(records[0].startColumn, 7u);
  EXPECT_EQ(records[0].endColumn, 7u);
}

TEST(PatternMatcherTest, CapturesAreExplainedInInputOrder) {
  PatternBench bench;
  CheckPattern pattern = bench.parse("[[B:b+]] [[A:a+]]");
  std::string_view input = bench.text("bb aaa", "input.txt");
  MatchResult result = matchPattern(pattern, input, bench.buffers, *bench.run);
  ASSERT_TRUE(result.match);
  explainCaptures(pattern, bench.values(), bench.buffers, bench.stream,
                  MatchKind::ExpectedFound, nullptr);
  EXPECT_EQ(bench.output, "input.txt:1:1: note: captured var \"B\"\n"
                          "bb aaa\n"
                          "^~\n"
                          "input.txt:1:4: note: captured var \"A\"\n"
                          "bb aaa\n"
                          "   ^~~\n");
  MatchDiagList records;
  explainCaptures(pattern, bench.values(), bench.buffers, bench.stream,
                  MatchKind::ExcludedFound, &records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].note, "captured var \"B\"");
  EXPECT_EQ(records[1].kind, MatchKind::ExcludedFound);
  EXPECT_EQ(records[1].startColumn, 4u);
  EXPECT_EQ(records[1].endColumn, 7u);
}

TEST(PatternMatcherTest, SubstitutionsAreExplainedEscaped) {
  PatternBench bench;
  // The value shown is the text inserted into the expression, so the
  // point carries its escaping backslash.
  bench.values().setStringValue("V", bench.text("a\t\"b\".", "input.txt"));
  CheckPattern pattern = bench.parse("[[V]] [[UNDEF]] [[#2+3]]");
  std::string_view input = bench.text("text", "input.txt");
  explainSubstitutions(pattern, bench.values(), bench.buffers, bench.stream,
                       input.data(), MatchKind::ExpectedNotFound, nullptr);
  EXPECT_EQ(bench.output,
            "input.txt:1:1: note: with \"V\" equal to \"a\\t\\\"b\\\"\\\\.\"\n"
            "text\n"
            "^\n"
            "input.txt:1:1: note: with \"2+3\" equal to \"5\"\n"
            "text\n"
            "^\n");
}

} // namespace
} // namespace trovex
