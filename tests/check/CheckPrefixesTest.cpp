// Tests for prefix validation, the combined prefix expression and the
// directive search with its suffix decoding.
#include "check/CheckPrefixes.h"

#include "support/output/OutStream.h"
#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

struct ValidationCase {
  std::vector<std::string_view> checkPrefixes;
  std::vector<std::string_view> commentPrefixes;
  std::string expectedError; // empty when valid
};

// Every case starts from fresh options and sets only the two prefix lists. The diagnostic text is
// compared exactly, so a message printed on success or a silent failure both show up.
TEST(CheckPrefixesTest, ValidationMessages) {
  const std::string uniqueComment =
      "error: supplied comment prefix must be unique among check and comment "
      "prefixes: ";
  const std::string uniqueCheck =
      "error: supplied check prefix must be unique among check and comment "
      "prefixes: ";
  const std::string letter =
      "error: supplied check prefix must start with a letter and contain only "
      "alphanumeric characters, hyphens, and underscores: ";
  // An empty check list stands for the default CHECK, and an empty comment list for COM and RUN.
  // So comment prefix CHECK clashes with the default check prefix, and check prefix RUN with a
  // default comment prefix. Only the first problem is reported: with 1A and 2B, only the
  // check-prefix message appears.
  const ValidationCase cases[] = {
      {{}, {}, ""},
      {{"A-1_b"}, {}, ""},
      {{}, {"CHECK"}, uniqueComment + "'CHECK'\n"},
      {{"FOO"}, {"CHECK"}, ""},
      {{"A", "A"}, {}, uniqueCheck + "'A'\n"},
      {{"1ABC"}, {}, letter + "'1ABC'\n"},
      {{"_X"}, {}, letter + "'_X'\n"},
      {{"A.B"}, {}, letter + "'A.B'\n"},
      {{""}, {}, "error: supplied check prefix must not be the empty string\n"},
      {{"RUN"}, {}, uniqueCheck + "'RUN'\n"},
      {{"X"}, {"X"}, uniqueComment + "'X'\n"},
      // Comment prefixes are validated only when the check prefixes pass.
      {{"1A"}, {"2B"}, letter + "'1A'\n"},
      {{"A"},
       {"B", ""},
       "error: supplied comment prefix must not be the empty string\n"},
  };
  for (const ValidationCase &c : cases) {
    CheckOptions options;
    options.checkPrefixes = c.checkPrefixes;
    options.commentPrefixes = c.commentPrefixes;
    std::string errors;
    StringOutStream stream(errors);
    // validatePrefixes returns true only when the options pass, and writes each error as one line
    // on the stream.
    bool valid = validatePrefixes(options, &stream);
    EXPECT_EQ(valid, c.expectedError.empty()) << c.expectedError;
    EXPECT_EQ(errors, c.expectedError);
  }
}

// completePrefixesAndJoin fills the defaults into the options it is given and returns check
// prefixes, then comment prefixes, joined by '|'.
TEST(CheckPrefixesTest, DefaultsAndExpressionText) {
  CheckOptions defaults;
  EXPECT_EQ(completePrefixesAndJoin(defaults), "CHECK|COM|RUN");
  EXPECT_TRUE(defaults.defaultCheckPrefixInUse);
  EXPECT_EQ(defaults.checkPrefixes, std::vector<std::string_view>{"CHECK"});
  EXPECT_EQ(defaults.commentPrefixes,
            (std::vector<std::string_view>{"COM", "RUN"}));

  CheckOptions custom;
  custom.checkPrefixes = {"A", "B"};
  custom.commentPrefixes = {"C"};
  // Building the expression also completes the options: with check prefixes given,
  // defaultCheckPrefixInUse stays false and no default comment prefix is added to C.
  std::unique_ptr<RegexMatcher> regex = buildPrefixRegex(custom);
  EXPECT_TRUE(regex->isCompiled());
  EXPECT_FALSE(custom.defaultCheckPrefixInUse);
  EXPECT_EQ(completePrefixesAndJoin(custom), "A|B|C");
}

// The name of kind as written in DirectiveType.h.
std::string_view kindName(DirectiveKind kind) {
  // Every enumerator is named, so the fallback is reached only for a value outside the
  // enumeration.
  switch (kind) {
  case DirectiveKind::None:
    return "None";
  case DirectiveKind::Plain:
    return "Plain";
  case DirectiveKind::Next:
    return "Next";
  case DirectiveKind::Same:
    return "Same";
  case DirectiveKind::Not:
    return "Not";
  case DirectiveKind::Dag:
    return "Dag";
  case DirectiveKind::Label:
    return "Label";
  case DirectiveKind::Empty:
    return "Empty";
  case DirectiveKind::Comment:
    return "Comment";
  case DirectiveKind::EndOfFile:
    return "EndOfFile";
  case DirectiveKind::BadNot:
    return "BadNot";
  case DirectiveKind::BadCount:
    return "BadCount";
  }
  return "unknown kind";
}

// The outcome of one search, written compactly for comparison.
std::string describe(const FoundDirective &found) {
  // An empty prefix marks no directive found; the other fields are then not shown.
  if (found.prefix.empty())
    return "none";
  return std::string(found.prefix) + " kind=" +
         std::string(kindName(found.type.kind)) +
         " count=" + std::to_string(found.type.count) +
         (found.type.isLiteral() ? " literal" : "") + " after=\"" +
         std::string(found.afterSuffix) + "\"";
}

struct SearchCase {
  std::string_view text;
  std::string expected;
};

class DirectiveSearchTest : public ::testing::Test {
protected:
  // The fixture's comment prefixes are passed along so that RUN and COM occurrences decode as
  // Comment directives; line is advanced in place.
  FoundDirective search(std::string_view text, uint64_t &line) {
    return findFirstDirective(text, *regex_, line, options_.commentPrefixes);
  }
  // Built from default options, so every search here looks for CHECK, COM and RUN.
  void SetUp() override { regex_ = buildPrefixRegex(options_); }
  CheckOptions options_;
  std::unique_ptr<RegexMatcher> regex_;
};

TEST_F(DirectiveSearchTest, RecognizesSuffixes) {
  // A count is accepted from 1 up to 2147483647; anything else is BadCount with count 1. The after
  // text shows where decoding stopped: past the digits for 0, -1 and 2147483648, but at the digits
  // for the twenty-digit number and at the x. BadNot leaves the text after "CHECK-". A prefix
  // counts only at a word start, where a hyphen joins a word but "//" and ";" do not. Comment
  // prefixes take no suffix or modifier.
  const SearchCase cases[] = {
      {"CHECK: a", "CHECK kind=Plain count=1 after=\" a\""},
      {"CHECK-NEXT: a", "CHECK kind=Next count=1 after=\" a\""},
      {"CHECK-SAME:a", "CHECK kind=Same count=1 after=\"a\""},
      {"CHECK-NOT: a", "CHECK kind=Not count=1 after=\" a\""},
      {"CHECK-DAG: a", "CHECK kind=Dag count=1 after=\" a\""},
      {"CHECK-LABEL: a", "CHECK kind=Label count=1 after=\" a\""},
      {"CHECK-EMPTY:", "CHECK kind=Empty count=1 after=\"\""},
      {"CHECK-COUNT-3: a", "CHECK kind=Plain count=3 after=\" a\""},
      {"CHECK-COUNT-2147483647: a", "CHECK kind=Plain count=2147483647 after=\" a\""},
      {"CHECK-COUNT-3{LITERAL}: a", "CHECK kind=Plain count=3 literal after=\" a\""},
      {"CHECK-COUNT-0: a", "CHECK kind=BadCount count=1 after=\": a\""},
      {"CHECK-COUNT--1: a", "CHECK kind=BadCount count=1 after=\": a\""},
      {"CHECK-COUNT-2147483648: a", "CHECK kind=BadCount count=1 after=\": a\""},
      {"CHECK-COUNT-99999999999999999999: a",
       "CHECK kind=BadCount count=1 after=\"99999999999999999999: a\""},
      {"CHECK-COUNT-x: a", "CHECK kind=BadCount count=1 after=\"x: a\""},
      {"CHECK-COUNT-3 a", "CHECK kind=BadCount count=1 after=\" a\""},
      {"CHECK-NEXT-NOT: a", "CHECK kind=BadNot count=1 after=\"NEXT-NOT: a\""},
      {"CHECK-NOT-EMPTY: a", "CHECK kind=BadNot count=1 after=\"NOT-EMPTY: a\""},
      {"CHECK-DAG-NOT:", "CHECK kind=BadNot count=1 after=\"DAG-NOT:\""},
      {"CHECK-NOT-NEXT x", "none"},
      {"CHECK{LITERAL}: a", "CHECK kind=Plain count=1 literal after=\" a\""},
      {"CHECK{ LITERAL }: a", "CHECK kind=Plain count=1 literal after=\" a\""},
      {"CHECK{LITERAL,LITERAL}: a", "CHECK kind=Plain count=1 literal after=\" a\""},
      {"CHECK-NEXT{LITERAL}:a", "CHECK kind=Next count=1 literal after=\"a\""},
      {"CHECK{LITERAL} : a", "none"},
      {"CHECK{FOO}: a", "none"},
      {"CHECK{LITERAL", "none"},
      {"XCHECK: a", "none"},
      {"CHECK_1: a", "none"},
      {"FOO-CHECK: a", "none"},
      {"CHECKER: a", "none"},
      {"CHECK-NEXTX: a", "none"},
      {"CHECK", "none"},
      {"//CHECK: a", "CHECK kind=Plain count=1 after=\" a\""},
      {";CHECK: a", "CHECK kind=Plain count=1 after=\" a\""},
      {"RUN: x", "RUN kind=Comment count=1 after=\" x\""},
      {"COM:x", "COM kind=Comment count=1 after=\"x\""},
      {"RUN-NEXT: x", "none"},
      {"COM{LITERAL}: x", "none"},
      // A skipped occurrence does not hide a later directive.
      {"CHECKER CHECK{FOO}: CHECK: b", "CHECK kind=Plain count=1 after=\" b\""},
  };
  for (const SearchCase &c : cases) {
    // Each case is one line, so line is reset but not checked.
    uint64_t line = 1;
    EXPECT_EQ(describe(search(c.text, line)), c.expected) << c.text;
  }
}

TEST_F(DirectiveSearchTest, MovesTextAndCountsLines) {
  std::string_view text = "a\nb\nCHECK: x\nXCHECK\n\nCHECK-NOT: y\n";
  uint64_t line = 1;
  // The text view is moved to the start of the found prefix, and line counts the newlines passed
  // on the way.
  FoundDirective first =
      findFirstDirective(text, *regex_, line, options_.commentPrefixes);
  EXPECT_EQ(line, 3u);
  EXPECT_TRUE(text.starts_with("CHECK: x"));
  EXPECT_EQ(first.prefix.data(), text.data());

  text = first.afterSuffix;
  FoundDirective second =
      findFirstDirective(text, *regex_, line, options_.commentPrefixes);
  EXPECT_EQ(second.type.kind, DirectiveKind::Not);
  EXPECT_EQ(line, 6u);

  text = second.afterSuffix;
  // With no occurrence left, line keeps 6 although a newline still follows "y".
  FoundDirective none =
      findFirstDirective(text, *regex_, line, options_.commentPrefixes);
  EXPECT_TRUE(none.prefix.empty());
  EXPECT_EQ(line, 6u);
}

TEST_F(DirectiveSearchTest, SkippedOccurrenceAtEndLeavesTextAfterIt) {
  // The only occurrence sits inside a word: the search counts lines up to it and leaves the text
  // past it, here empty.
  std::string_view text = "x\nXCHECK-FOO";
  uint64_t line = 1;
  FoundDirective none =
      findFirstDirective(text, *regex_, line, options_.commentPrefixes);
  EXPECT_TRUE(none.prefix.empty());
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(line, 2u);
}

// The observer hears of the occurrences read as text at a word start, in
// order, and of nothing inside a word or forming a directive; the search
// itself finds the same directive with or without it.
TEST_F(DirectiveSearchTest, ObserverHearsSkippedOccurrencesAtWordStarts) {
  // Each report keeps the prefix plus the four bytes after it in the surrounding text, enough to
  // tell the occurrences apart: "CHECK" plus "-NXT", "CHECK" plus " : c", "RUN" plus "-X: ".
  struct Collector : SkippedPrefixObserver {
    std::vector<std::string> heard;
    void skippedPrefix(std::string_view prefix) override {
      heard.emplace_back(prefix.data(), prefix.size() + 4);
    }
  } collector;
  // XCHECK is inside a word and goes unreported; CHECK-NXT, "CHECK :" and RUN-X start words but
  // form no directive; COM: e is a Comment directive and ends the first search.
  const std::string_view whole =
      "XCHECK-NXT: a CHECK-NXT: b\n(CHECK : c RUN-X: d COM: e\nCHECK-DAG: f";
  std::string_view text = whole;
  uint64_t line = 1;
  FoundDirective comment = findFirstDirective(
      text, *regex_, line, options_.commentPrefixes, /*finder=*/nullptr,
      &collector);
  EXPECT_EQ(comment.type.kind, DirectiveKind::Comment);
  EXPECT_EQ(collector.heard,
            (std::vector<std::string>{"CHECK-NXT", "CHECK : c", "RUN-X: "}));
  text = comment.afterSuffix;
  // Nothing is skipped between "COM:" and CHECK-DAG, so the list keeps its three entries.
  FoundDirective dag =
      findFirstDirective(text, *regex_, line, options_.commentPrefixes,
                         /*finder=*/nullptr, &collector);
  EXPECT_EQ(dag.type.kind, DirectiveKind::Dag);
  EXPECT_EQ(collector.heard.size(), 3u);

  // Without an observer, the search over the whole text stops at the same COM directive.
  std::string_view again = whole;
  line = 1;
  EXPECT_EQ(findFirstDirective(again, *regex_, line, options_.commentPrefixes)
                .prefix.data(),
            comment.prefix.data());
}

// Both prefixes match at the same place; AB is taken, so "AB:" is a Plain directive rather than A
// followed by an unknown suffix.
TEST(CheckPrefixesSearchTest, LongestPrefixWinsAtSamePlace) {
  CheckOptions options;
  options.checkPrefixes = {"A", "AB"};
  std::unique_ptr<RegexMatcher> regex = buildPrefixRegex(options);
  std::string_view text = "AB: x";
  uint64_t line = 1;
  FoundDirective found =
      findFirstDirective(text, *regex, line, options.commentPrefixes);
  EXPECT_EQ(found.prefix, "AB");
  EXPECT_EQ(found.type.kind, DirectiveKind::Plain);
}

// About 5,000 prefixes used to fail with a message calling itself a bug:
// the one alternation that searches for all prefixes has a size limit.
TEST(CheckPrefixesTest, TooManyPrefixesIsAClearError) {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i)
    names.push_back("P" + std::to_string(i));
  CheckOptions options;
  // With the two default comment prefixes: 5001, the most that fit.
  options.checkPrefixes.assign(names.begin(), names.end() - 1);
  std::string errors;
  StringOutStream stream(errors);
  EXPECT_TRUE(validatePrefixes(options, &stream));
  EXPECT_EQ(errors, "");

  // Fresh options bring back the two default comment prefixes: 5000 plus 2 is 5002, one over the
  // 5001 that fit.
  options = CheckOptions();
  options.checkPrefixes.assign(names.begin(), names.end());
  EXPECT_FALSE(validatePrefixes(options, &stream));
  EXPECT_EQ(errors, "error: too many check and comment prefixes: 5002 given "
                    "(with the defaults), at most 5001 can be searched for\n");

  // A few prefixes of millions of bytes are too long rather than too many.
  const std::string huge(2500000, 'A');
  const std::string alsoHuge(2499999, 'B');
  options = CheckOptions();
  // Two prefixes are well under the count limit, but 2500000 plus 2499999 bytes, plus 3 each for
  // COM and RUN, make the 5000005 bytes the message gives.
  options.checkPrefixes = {huge, alsoHuge};
  errors.clear();
  EXPECT_FALSE(validatePrefixes(options, &stream));
  EXPECT_EQ(errors, "error: check and comment prefixes too long: 5000005 "
                    "bytes in all, more than can be searched for\n");
}

// A search for directives that cannot be carried out is no "no directive":
// a line beyond the engine's offsets (small here) stops the search.
TEST(CheckPrefixesTest, UnsearchableTextIsAFailure) {
  CheckOptions options;
  std::unique_ptr<RegexMatcher> regex = buildPrefixRegex(options);
  // With offsets limited to 16, the short lines can still be searched but the 40-byte line cannot.
  regex->setOffsetLimit(16);
  const std::string check =
      "CHECK: a\nxx\nCHECK: b\n" + std::string(40, 'y') + "\nCHECK: c\n";
  std::string_view text = check;
  uint64_t line = 1;
  FoundDirective found =
      findFirstDirective(text, *regex, line, options.commentPrefixes);
  EXPECT_EQ(found.prefix, "CHECK");
  // The first two directives lie within the limit, so no failure is set.
  EXPECT_FALSE(found.failure.isFailure());
  text = found.afterSuffix;
  found = findFirstDirective(text, *regex, line, options.commentPrefixes);
  EXPECT_EQ(found.prefix, "CHECK");
  EXPECT_EQ(line, 3u);
  text = found.afterSuffix;
  found = findFirstDirective(text, *regex, line, options.commentPrefixes);
  // Failing to search is kept apart from finding nothing: the prefix is empty, yet the failure is
  // set.
  EXPECT_TRUE(found.prefix.empty());
  ASSERT_TRUE(found.failure.isFailure());
  EXPECT_EQ(found.failure.reason(), RegexOutcome::LineTooLong);
  // The offset counts from the start of the text passed to this call. It lands 21 bytes into the
  // check text (9 for "CHECK: a" and its newline, 3 for "xx", 9 for "CHECK: b"), where the 40-byte
  // line begins.
  EXPECT_EQ(text.data() + found.failure.offset(), check.data() + 21);
}

} // namespace
} // namespace trovex
