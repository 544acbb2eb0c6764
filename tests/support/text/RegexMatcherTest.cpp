// Tests of RegexMatcher and escapeRegex: compiling, groups, flags, slices
// of larger buffers, the literal-brace rule, failures that are not "no
// match", and the search in windows of texts beyond the engine's offsets
// (reached with small offset limits).
#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

#include <regex.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace trovex {
namespace {

TEST(RegexMatcherTest, MatchesWithinExactlyTheSlice) {
  const char buffer[] = "foobar";
  RegexMatcher regex("o$");
  ASSERT_TRUE(regex.isCompiled());
  EXPECT_TRUE(regex.match(std::string_view(buffer, 3)));
  EXPECT_FALSE(regex.match(std::string_view(buffer, 4)));
  RegexMatcher bar("bar");
  EXPECT_FALSE(bar.match(std::string_view(buffer, 5)));
  EXPECT_TRUE(bar.match(std::string_view(buffer, 6)));
}

TEST(RegexMatcherTest, NewlineSensitiveAnchors) {
  const std::string text = "abc\nfoo\nxyz";
  EXPECT_TRUE(RegexMatcher("^foo$", NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("^foo$").match(text));
  // Dot and negated lists skip newlines only with the flag.
  EXPECT_TRUE(RegexMatcher("c.f").match(text));
  EXPECT_FALSE(RegexMatcher("c.f", NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("c[^x]f", NewlineSensitive).match(text));
}

TEST(RegexMatcherTest, CaseInsensitive) {
  EXPECT_FALSE(RegexMatcher("HeLLo").match("hello"));
  EXPECT_TRUE(RegexMatcher("HeLLo", CaseInsensitive).match("hello"));
}

TEST(RegexMatcherTest, InvalidPatternReportsAndNeverMatches) {
  RegexMatcher regex("(");
  std::string error;
  EXPECT_FALSE(regex.isCompiled());
  EXPECT_FALSE(regex.isCompiled(error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(error.find('\0'), std::string::npos);
  std::vector<std::string_view> groups = {"untouched"};
  EXPECT_FALSE(regex.match("(", &groups));
  EXPECT_FALSE(regex.match(""));
  ASSERT_EQ(groups.size(), 1u);
  EXPECT_EQ(groups[0], "untouched");
}

TEST(RegexMatcherTest, ValidPatternLeavesErrorTextAlone) {
  std::string error = "kept";
  EXPECT_TRUE(RegexMatcher("a+").isCompiled(error));
  EXPECT_EQ(error, "kept");
}

TEST(RegexMatcherTest, GroupThatDidNotTakePartIsNullSlice) {
  RegexMatcher regex("b(x)?c");
  ASSERT_EQ(regex.groupCount(), 1u);
  const std::string text = "abc";
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match(text, &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0], "bc");
  EXPECT_EQ(groups[0].data(), text.data() + 1);
  EXPECT_EQ(groups[1].data(), nullptr);
  EXPECT_EQ(groups[1].size(), 0u);
}

TEST(RegexMatcherTest, EmptyGroupHasNonNullStart) {
  RegexMatcher regex("a(x*)b");
  const std::string text = "ab";
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match(text, &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1].data(), text.data() + 1);
  EXPECT_EQ(groups[1].size(), 0u);
  // An empty match of an empty view still has a start.
  std::vector<std::string_view> empty;
  ASSERT_TRUE(RegexMatcher("x*").match(std::string_view(), &empty));
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_NE(empty[0].data(), nullptr);
}

TEST(RegexMatcherTest, MoreGroupsThanLocalSlots) {
  RegexMatcher regex("(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)");
  ASSERT_EQ(regex.groupCount(), 10u);
  std::vector<std::string_view> groups;
  ASSERT_TRUE(regex.match("xxabcdefghijyy", &groups));
  ASSERT_EQ(groups.size(), 11u);
  EXPECT_EQ(groups[0], "abcdefghij");
  for (size_t i = 1; i <= 10; ++i)
    EXPECT_EQ(groups[i], std::string(1, char('a' + i - 1)));
}

TEST(RegexMatcherTest, GroupsReplacedOnMatch) {
  std::vector<std::string_view> groups = {"old", "old", "old"};
  ASSERT_TRUE(RegexMatcher("(o)k").match("ok", &groups));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1], "o");
}

// A "{" that cannot start a repetition count is an ordinary character.
TEST(RegexMatcherTest, LiteralBraceRule) {
  struct Case {
    const char *pattern;
    const char *text;
    bool compiles;
    bool matches;
  };
  const Case cases[] = {
      {"{.*", "{x", true, true},
      {"{.*", "x", true, false},
      {"a{1}b", "ab", true, true},
      {"a{1}b", "a{1}b", true, false},
      {"a{2,3}", "aa", true, true},
      {"a{,2}", "a{,2}", true, true},
      {"a{,2}", "aa", true, false},
      {"x{}", "x{}", true, true},
      {"[{]", "{", true, true},
      {"[]{]x", "{x", true, true},
      {"[^]{]", "{", true, false},
      {"[[:alpha:]{]", "{", true, true},
      {"\\{", "{", true, true},
      {"\\{1}", "{1}", true, true},
      {"{{1}", "{", true, true},
      {"attributes #0 = {.* noreturn .*}", "attributes #0 = { cold noreturn }",
       true, true},
      {"{ i64, i16 }", "{ i64, i16 }", true, true},
      {"{", "{", true, true},
      {"{1}", "", false, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.pattern);
    RegexMatcher regex(c.pattern);
    EXPECT_EQ(regex.isCompiled(), c.compiles);
    EXPECT_EQ(regex.match(c.text), c.matches);
  }
}

TEST(RegexMatcherTest, LiteralBraceRuleKeepsGroupCount) {
  EXPECT_EQ(RegexMatcher("({)(x{2})[(]\\(").groupCount(), 2u);
}

// The engine takes NUL-terminated patterns, yet every byte given counts.
TEST(RegexMatcherTest, NulBytesInThePattern) {
  using namespace std::string_literals;
  const std::string text = "xa\0bz\n\0"s;
  EXPECT_TRUE(RegexMatcher("a\0b"s).match(text));
  EXPECT_TRUE(RegexMatcher("a\\\0b.$"s).match(text.substr(0, 5)));
  EXPECT_TRUE(RegexMatcher("^\0$"s, NewlineSensitive).match(text));
  EXPECT_FALSE(RegexMatcher("a\0c"s).match(text));
  EXPECT_FALSE(RegexMatcher("a\0b"s).match("ab"));
  EXPECT_TRUE(RegexMatcher("^" + escapeRegex(text) + "$").match(text));
  // A NUL inside a bracket expression is refused rather than cut silently.
  EXPECT_FALSE(RegexMatcher("[a\0]b"s).isCompiled());
}

TEST(EscapeRegexTest, Cases) {
  EXPECT_EQ(escapeRegex("a.b*c"), "a\\.b\\*c");
  EXPECT_EQ(escapeRegex("x{1}"), "x\\{1\\}");
  EXPECT_EQ(escapeRegex("plain -/,= text"), "plain -/,= text");
  EXPECT_EQ(escapeRegex("()^$|*+?.[]\\{}"),
            "\\(\\)\\^\\$\\|\\*\\+\\?\\.\\[\\]\\\\\\{\\}");
  EXPECT_EQ(escapeRegex(std::string_view("a\0b", 3)),
            std::string("a\\\0b", 4));
  EXPECT_EQ(escapeRegex(""), "");
}

TEST(EscapeRegexTest, EscapedTextMatchesItself) {
  const std::string text = "a+b (c) [d] {e} ^$|?.\\*";
  RegexMatcher regex("^" + escapeRegex(text) + "$");
  ASSERT_TRUE(regex.isCompiled());
  EXPECT_TRUE(regex.match(text));
  EXPECT_FALSE(regex.match("aab (c) [d] {e} ^$|?.\\*"));
}

TEST(RegexMatcherTest, RefusesExpressionsTooBigForTheEngine) {
  auto repeat = [](std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
      out += piece;
    return out;
  };
  // Each of these once exhausted the stack inside the engine or took
  // gigabytes; they are refused before compiling.
  for (const std::string &pattern :
       {repeat("(", 100000) + "a" + repeat(")", 100000), repeat("a*", 100000),
        std::string("(a?){30000}x"), std::string("((a*){200}){200}x"),
        std::string("(()){32000}x"), repeat("a|", 200000) + "a"}) {
    RegexMatcher regex(pattern);
    std::string error;
    EXPECT_FALSE(regex.isCompiled(error)) << pattern.substr(0, 20);
    EXPECT_EQ(error, "Regular expression too big");
    EXPECT_FALSE(regex.match("aaaa"));
  }
  // Copying repetitions stacked on an operand that can match the empty
  // text, four with an anchor in it, eight without: the engine took from
  // seconds to minutes on each of these.
  for (const std::string &pattern :
       {std::string("(^)+++++"), std::string("($)++++"),
        std::string("(^)+*+*+*+"), std::string("(((((^)+)+)+)+)+"),
        std::string("(^|a)+++++"), std::string("(\\b)++++"),
        std::string("x(\\<){1,2}+{2}+y"), std::string("a*?++++++++"),
        std::string("(a*)++++++++++"), std::string("(a?|b){2}+{2}+{2}+{2}+")}) {
    RegexMatcher regex(pattern);
    std::string error;
    EXPECT_FALSE(regex.isCompiled(error)) << pattern;
    EXPECT_EQ(error, "Regular expression too big") << pattern;
  }
  // The same operators on operands that consume text, or fewer of them,
  // or repetitions that copy nothing, stay as they were.
  for (const std::string &pattern :
       {std::string("(^)+++"), std::string("(a^)+++++"),
        std::string("a+++++++"), std::string("(^)*****"),
        std::string("()+++++"), std::string("(a*)+++++"),
        std::string("x(^)+y(^)+z(^)+w(^)+v(^)+"), std::string("\\^++++"),
        std::string("a*?+++++++"), std::string("(a*)+++++++"),
        std::string("[^a]+++++++++")}) {
    RegexMatcher regex(pattern);
    EXPECT_TRUE(regex.isCompiled()) << pattern;
  }
  // Large but reasonable expressions still compile and match.
  for (const std::string &pattern :
       {repeat("(", 1000) + "a" + repeat(")", 1000), repeat("a?", 2000),
        std::string("[0-9]{1,3}(\\.[0-9]{1,3}){3}"), repeat("x", 100000) + "a*",
        std::string("(ab|cd){100}")}) {
    RegexMatcher regex(pattern);
    EXPECT_TRUE(regex.isCompiled()) << pattern.substr(0, 20);
  }
}

// The same match and the same groups, as positions in the text.
void expectSameGroups(const std::vector<std::string_view> &expected,
                      const std::vector<std::string_view> &found,
                      const std::string &context) {
  ASSERT_EQ(found.size(), expected.size()) << context;
  for (size_t g = 0; g < found.size(); ++g) {
    EXPECT_EQ(found[g].data(), expected[g].data()) << context << " group " << g;
    EXPECT_EQ(found[g].size(), expected[g].size()) << context << " group " << g;
  }
}

// Windows of whole lines cut where the engine's offsets end: anchors, word
// boundaries, empty matches at window ends, back-references and groups all
// come out as in one search of the whole text; a search that cannot be
// windowed fails (never answers "no match"), and only for the reasons that
// forbid windows.
TEST(RegexMatcherTest, WindowedSearchAgreesWithOneSearch) {
  const char *expressions[] = {
      "b",        "ab",       "a+b?",     "^",        "$",       "^$",
      "x*",       "\\bab",    "ab\\b",    "\\<a",     "b\\>",    "\\Bb",
      "^ab$",     "^a",       "c$",       "(a|b)(c)?", "(a+)\\1", "a|$",
      "[a-c]+",   "[^x\n]b", "(^|c)a",   "b($|x)",   "\\`a",    "c\\'",
      "a.b",      "[^x]b",    "\n",      "b\nc",    "(x|^)(a*)", "c*$",
  };
  const char *pieces[] = {"a", "b", "c", "ab", "\n", " ", "abc", "\n\n", "x",
                          "ca", "bb"};
  std::mt19937 random(16);
  size_t windowed = 0;
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = 1 + int(random() % 16);
    for (int i = 0; i < count; ++i)
      text += pieces[random() % (sizeof pieces / sizeof *pieces)];
    const size_t begin = random() % 3 == 0 ? random() % text.size() : 0;
    for (const char *expression : expressions) {
      for (unsigned flags : {unsigned(NewlineSensitive), unsigned(NoRegexFlags)}) {
        RegexMatcher whole(expression, flags);
        ASSERT_TRUE(whole.isCompiled()) << expression;
        std::vector<std::string_view> expected;
        const RegexOutcome want =
            whole.searchWithin(text, begin, text.size(), &expected);
        ASSERT_FALSE(want.isFailure());
        for (uint64_t limit : {2, 3, 4, 6, 9}) {
          RegexMatcher cut(expression, flags);
          cut.setOffsetLimit(limit);
          std::vector<std::string_view> found;
          const RegexOutcome got =
              cut.searchWithin(text, begin, text.size(), &found);
          std::string context = std::string(expression) + " flags " +
                                std::to_string(flags) + " limit " +
                                std::to_string(limit) + " from " +
                                std::to_string(begin) + " in [" + text + "]";
          if (got.isFailure()) {
            if (got.reason() == RegexOutcome::TextTooLarge) {
              EXPECT_FALSE(cut.neverSpansLines()) << context;
              continue;
            }
            ASSERT_EQ(got.reason(), RegexOutcome::LineTooLong) << context;
            // Only a line too long for a window stops the search, and no
            // match before it was passed over.
            const size_t at = size_t(got.offset());
            size_t lineEnd = text.find('\n', at);
            if (lineEnd == std::string::npos)
              lineEnd = text.size();
            EXPECT_GT(lineEnd + 1 - at, limit - (at > 0 ? 1 : 0)) << context;
            if (want.isMatch()) {
              EXPECT_GE(expected[0].data(), text.data() + at) << context;
            }
            continue;
          }
          if (text.size() - begin + (begin > 0) > limit)
            ++windowed;
          ASSERT_EQ(got.kind(), want.kind()) << context;
          if (want.isMatch())
            expectSameGroups(expected, found, context);
        }
      }
    }
  }
  // The windows were really used, many times over.
  EXPECT_GT(windowed, 5000u);
}

TEST(RegexMatcherTest, WindowedSearchFailsRatherThanMissingAMatch) {
  // A match in a window before a line too long for any window is found;
  // the search stops at that line otherwise.
  RegexMatcher bad("BAD|QQQ", NewlineSensitive);
  bad.setOffsetLimit(8);
  const std::string text = "xx\nBAD\n" + std::string(20, 'x') + "\nBAD\n";
  std::vector<std::string_view> groups;
  ASSERT_TRUE(bad.searchWithin(text, 0, text.size(), &groups).isMatch());
  EXPECT_EQ(groups[0].data(), text.data() + 3);
  RegexOutcome stopped = bad.searchWithin(text, 7, text.size(), &groups);
  ASSERT_TRUE(stopped.isFailure());
  EXPECT_EQ(stopped.reason(), RegexOutcome::LineTooLong);
  EXPECT_EQ(stopped.offset(), 7u);
  EXPECT_FALSE(stopped.isOutOfMemory());
  EXPECT_EQ(stopped.failureText(),
            "a line of 20 bytes is longer than the 8 bytes the "
            "regular-expression engine can search");
  // A window may also start after the long line: the match after it.
  EXPECT_TRUE(bad.searchWithin(text, 28, text.size(), &groups).isMatch());
  EXPECT_EQ(groups[0].data(), text.data() + 28);

  // An expression whose matches may span lines is not cut at all.
  RegexMatcher spanning("a[^x]b", NoRegexFlags);
  spanning.setOffsetLimit(8);
  EXPECT_FALSE(spanning.neverSpansLines());
  RegexOutcome whole = spanning.search("a\nb" + std::string(20, 'y'));
  ASSERT_TRUE(whole.isFailure());
  EXPECT_EQ(whole.reason(), RegexOutcome::TextTooLarge);
  EXPECT_EQ(whole.failureText(),
            "the text of 23 bytes is longer than the 8 bytes the "
            "regular-expression engine can search, and the expression may "
            "match across lines");
  // Within the limit the same search is one call, as always.
  EXPECT_TRUE(spanning.search("a\nb").isMatch());
  EXPECT_TRUE(RegexMatcher("a[^x]b", NewlineSensitive).neverSpansLines());
}

// A range that fits the limit but lies beyond it is searched from just
// before its start: the engine still sees the byte before it.
TEST(RegexMatcherTest, ShiftedSearchSeesThePrecedingByte) {
  const std::string inWord = "xxxxxxxxxxab ab";
  const std::string afterBreak = "xxxxxxxxx\nab ab";
  for (const char *expression : {"\\<ab", "\\bab", "^ab"}) {
    RegexMatcher near(expression, NewlineSensitive);
    near.setOffsetLimit(6);
    std::vector<std::string_view> groups;
    const RegexOutcome found =
        near.searchWithin(inWord, 10, inWord.size(), &groups);
    if (expression[0] == '^') {
      EXPECT_FALSE(found.isMatch());
    } else {
      ASSERT_TRUE(found.isMatch()) << expression;
      EXPECT_EQ(groups[0].data() - inWord.data(), 13) << expression;
    }
    ASSERT_TRUE(
        near.searchWithin(afterBreak, 10, afterBreak.size(), &groups).isMatch())
        << expression;
    EXPECT_EQ(groups[0].data() - afterBreak.data(), 10) << expression;
  }
}

TEST(RegexMatcherTest, FailuresAreNotNoMatch) {
  RegexMatcher invalid("(");
  RegexOutcome outcome = invalid.search("(");
  ASSERT_TRUE(outcome.isFailure());
  EXPECT_EQ(outcome.reason(), RegexOutcome::NotCompiled);
  EXPECT_FALSE(outcome.isOutOfMemory());
  std::string error;
  invalid.isCompiled(error);
  EXPECT_EQ(outcome.failureText(), error);

  RegexMatcher big("(a?){30000}x");
  EXPECT_TRUE(big.isTooBig());
  EXPECT_EQ(big.search("x").failureText(), "Regular expression too big");
  EXPECT_FALSE(RegexMatcher("(").isTooBig());

  EXPECT_TRUE(RegexOutcome::engineFailure(RegexOutcome::EngineError, REG_ESPACE)
                  .isOutOfMemory());
  EXPECT_TRUE(RegexOutcome::engineFailure(RegexOutcome::NotCompiled, REG_ESPACE)
                  .isOutOfMemory());
  EXPECT_FALSE(RegexOutcome::noMatch().isFailure());
  EXPECT_EQ(RegexOutcome::noMatch().failureText(), "");
}

TEST(RegexMatcherTest, SizeCheckWithoutCompiling) {
  std::string error;
  EXPECT_FALSE(isRegexTooBig("(a?){1000}x", &error));
  EXPECT_EQ(error, "");
  // Two blocks that pass alone are too big together, and one more group
  // around the deepest nesting allowed is too deep.
  EXPECT_TRUE(isRegexTooBig("((a?){1000}x)((b?){1000}y)", &error));
  EXPECT_EQ(error, "Regular expression too big");
  EXPECT_FALSE(isRegexTooBig(std::string(1000, '(') + "a" + std::string(1000, ')')));
  EXPECT_TRUE(isRegexTooBig(std::string(1001, '(') + "a" + std::string(1001, ')')));
  // The same rewriting as compiling: a brace that opens no bound is a byte.
  EXPECT_FALSE(isRegexTooBig(std::string(5000, '{')));
  // Every "+" copies its operand, so stacked ones double it; stacked
  // bounds multiply. Each of these alone passes.
  EXPECT_TRUE(isRegexTooBig("a" + std::string(40, '+')));
  EXPECT_TRUE(isRegexTooBig("(a+)" + std::string(40, '+')));
  EXPECT_FALSE(isRegexTooBig("a" + std::string(8, '+')));
  EXPECT_FALSE(isRegexTooBig(std::string(2000, 'a') + "+" + std::string(1000, 'b') + "+"));
  EXPECT_TRUE(isRegexTooBig("a{1000}{1000}{1000}"));
  EXPECT_FALSE(isRegexTooBig("a{1000}b{1000}c{1000}"));
}

// Stacked "+" that would take the engine gigabytes is refused before it is
// compiled.
TEST(RegexMatcherTest, StackedRepetitionIsTooBig) {
  RegexMatcher stacked("a" + std::string(40, '+'), NewlineSensitive);
  EXPECT_TRUE(stacked.isTooBig());
  RegexMatcher fine("a" + std::string(8, '+') + "b", NewlineSensitive);
  ASSERT_FALSE(fine.isTooBig());
  EXPECT_TRUE(fine.match("xaaab"));
}

#if defined(__SANITIZE_ADDRESS__)
#define TROVEX_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TROVEX_ADDRESS_SANITIZER 1
#endif
#endif

// When memory runs out while groups are placed, the engine can answer "no
// match"; the matcher must report the failure instead. Run in a child
// process whose address space is capped just above what it uses.
TEST(RegexMatcherTest, EngineOutOfMemoryIsAFailure) {
#ifdef TROVEX_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer cannot run under an address-space "
                  "limit";
#else
  const std::string text = std::string(10000000, 'a') + "END\n";
  RegexMatcher regex("(a+)END", NewlineSensitive);
  ASSERT_TRUE(regex.isCompiled());
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(statm, "%ld", &pages) != 1)
        pages = 0;
      std::fclose(statm);
    }
    if (pages == 0)
      _exit(3);
    const rlim_t cap = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) +
                       (40u << 20);
    const struct rlimit limit = {cap, cap};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
      _exit(3);
    std::vector<std::string_view> groups;
    groups.reserve(4);
    const RegexOutcome outcome = regex.search(text, &groups);
    _exit(outcome.isOutOfMemory() ? 0 : outcome.isMatch() ? 1 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  // 1 would mean the engine found room after all: the case proves nothing.
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "2: a failure of the engine came back as no match";
#endif
}

// A window deep into a text is searched with the byte before it still in
// view: anchors and word boundaries at the window start answer as in a
// search of the whole text, and the groups point into the text.
TEST(RegexMatcherTest, WindowKeepsTheByteBeforeIt) {
  const std::string text = "xx ab\ncd ef";
  struct Case {
    const char *pattern;
    size_t begin, end;
    bool matches;
  };
  const Case cases[] = {
      {"^cd", 6, 11, true},     // after a line feed
      {"^ab", 3, 6, false},     // after a space
      {"\\`cd", 6, 11, false}, // not the start of the whole text
      {"\\bab", 3, 6, true},   // word start after a space
      {"\\Bb", 4, 6, true},    // inside a word
      {"\\<b", 4, 6, false},
      {"d\\>", 6, 8, true},    // word end at a space
      {"d$", 6, 11, false},     // a space follows
      {"d$", 6, 8, true},       // the window end counts as the text end
  };
  // With the default limit the engine sees the whole text; with a limit
  // below the text's size it is handed only the window and the byte before.
  for (uint64_t limit : {uint64_t(0), uint64_t(8)}) {
    for (const Case &c : cases) {
      RegexMatcher matcher(c.pattern, NewlineSensitive);
      ASSERT_TRUE(matcher.isCompiled()) << c.pattern;
      if (limit != 0)
        matcher.setOffsetLimit(limit);
      std::vector<std::string_view> groups;
      EXPECT_EQ(matcher.matchWithin(text, c.begin, c.end, &groups), c.matches)
          << c.pattern << " from " << c.begin << " limit " << limit;
      if (c.matches) {
        EXPECT_GE(groups[0].data(), text.data() + c.begin) << c.pattern;
        EXPECT_LE(groups[0].data() + groups[0].size(), text.data() + c.end);
      }
    }
  }
}

} // namespace
} // namespace trovex
