// Tests for reading check files: the directive list, NOT/DAG bookkeeping,
// implicit patterns, the end-of-file pseudo-directive and reader errors
// with their rendered diagnostics.
#include "check/CheckEngine.h"

#include "check/CheckPrefixes.h"
#include "check/VariableTable.h"
#include "support/output/OutStream.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// One directive as "NAME Lline pattern-dump [dag/not dumps]".
std::string dumpDirectives(const DirectiveList &directives) {
  std::string out;
  for (const CheckDirective &d : directives) {
    out += describeDirectiveType(d.pattern.type(), d.prefix());
    out += " L" + std::to_string(d.pattern.lineNumber().value_or(0)) + " ";
    out += d.pattern.type().kind == DirectiveKind::EndOfFile
               ? "-"
               : d.pattern.debugDump();
    if (!d.dagNotPatterns().empty()) {
      out += " [";
      for (size_t i = 0; i < d.dagNotPatterns().size(); ++i) {
        if (i)
          out += "; ";
        out += describeDirectiveType(d.dagNotPatterns()[i].type(), "") + " " +
               d.dagNotPatterns()[i].debugDump();
      }
      out += "]";
    }
    out += "\n";
  }
  return out;
}

class CheckEngineTest : public ::testing::Test {
protected:
  // Builds the engine from options_, registers text as "check.txt" and reads
  // it. Diagnostics land in errors_.
  ReadOutcome readOutcome(std::string_view text) {
    engine_ = std::make_unique<CheckEngine>(options_);
    engine_->setDiagnosticStream(&stream_);
    regex_ = buildPrefixRegex(engine_->options());
    checkId_ = buffers_.addBuffer(copyText(text, "check.txt"));
    checkText_ = buffers_.bufferAt(checkId_).text();
    return engine_->readDirectives(buffers_, checkText_, *regex_, &range_);
  }
  // As readOutcome; true on failure.
  bool read(std::string_view text) {
    return readOutcome(text) != ReadOutcome::Ok;
  }
  std::string dump() const { return dumpDirectives(engine_->directives()); }

  CheckOptions options_;
  SourceBuffers buffers_;
  std::unique_ptr<CheckEngine> engine_;
  std::unique_ptr<RegexMatcher> regex_;
  unsigned checkId_ = 0;
  std::string_view checkText_;
  ImplicitBufferRange range_{7, 7};
  std::string errors_;
  StringOutStream stream_{errors_};
};

TEST_F(CheckEngineTest, AttachesNotAndDagPatternsToTheNextDirective) {
  options_.implicitCheckNot = {"imp"};
  ASSERT_FALSE(read("CHECK: a\nCHECK-NOT: b\nCHECK-DAG: w\nCHECK: d\n"))
      << errors_;
  EXPECT_EQ(dump(), "CHECK L1 fixed \"a\" [-NOT fixed \"imp\"]\n"
                    "CHECK L4 fixed \"d\" [-NOT fixed \"imp\"; -NOT fixed "
                    "\"b\"; -DAG fixed \"w\"]\n"
                    // The implicit patterns stand before every directive,
                    // so they are always left for the end.
                    "implicit EOF L5 - [-NOT fixed \"imp\"]\n");
  EXPECT_EQ(errors_, "");
}

// Every directive held its own copies of all implicit patterns: 1,000
// implicit patterns over 10,000 directives took 640 MiB. The lists now
// share one set.
TEST_F(CheckEngineTest, DirectivesShareTheImplicitPatterns) {
  options_.implicitCheckNot = {"i1", "i2"};
  ASSERT_FALSE(read("CHECK: a\nCHECK-NOT: b\nCHECK: c\nCHECK: d\n"))
      << errors_;
  const DirectiveList &directives = engine_->directives();
  ASSERT_EQ(directives.size(), 4u);
  const CheckPattern *shared = &directives[0].dagNotPatterns()[0];
  for (const CheckDirective &directive : directives) {
    ASSERT_GE(directive.dagNotPatterns().size(), 2u);
    EXPECT_EQ(&directive.dagNotPatterns()[0], shared);
    EXPECT_EQ(&directive.dagNotPatterns()[1], shared + 1);
  }
  EXPECT_EQ(directives[1].dagNotPatterns().size(), 3u);
  EXPECT_EQ(directives[1].dagNotPatterns()[2].fixedString(), "b");
  EXPECT_EQ(directives[2].dagNotPatterns().size(), 2u);
}

TEST_F(CheckEngineTest, ReadsKindsLinesAndPatternTexts) {
  ASSERT_FALSE(read("// RUN: tool | CHECK: nope\n"
                    "CHECK:    foo  \n"
                    "COM: CHECK: ignored\n"
                    "CHECK-NEXT: {{a}}b\n"
                    "CHECK-SAME: x\rCHECK-EMPTY:\n"
                    "CHECK-COUNT-2: c\n"
                    "CHECK-LABEL: {{.*}}lab\n"
                    "CHECK-LABEL: [[#N:]]\n"
                    "CHECK{LITERAL}: [[x]]\n"
                    "CHECK:"))
      << errors_;
  EXPECT_EQ(dump(), "CHECK L2 fixed \"foo\"\n"
                    "CHECK-NEXT L4 regex \"(a)b\"\n"
                    "CHECK-SAME L5 fixed \"x\"\n"
                    "CHECK-EMPTY L5 regex \"(\\n$)\"\n"
                    "CHECK-COUNT L6 fixed \"c\"\n"
                    "CHECK-LABEL L7 regex \"(.*)lab\"\n"
                    "CHECK-LABEL L8 regex \"([0-9]+)\" num={N:1}\n"
                    "CHECK{LITERAL} L9 fixed \"[[x]]\"\n"
                    "CHECK L10 fixed \":\"\n");
  const CheckDirective &first = engine_->directives().front();
  EXPECT_EQ(first.location(), checkText_.data() + checkText_.find("foo"));
  EXPECT_EQ(first.prefix().data(),
            checkText_.data() + checkText_.find("CHECK:    "));
}

TEST_F(CheckEngineTest, EveryDirectiveFindsItsPrefixAgain) {
  // Prefixes of different lengths in turn, with and without NOT patterns of
  // their own, and one whose pattern starts too far after it for the
  // distance to be kept with the pattern.
  options_.checkPrefixes = {"A", "LONGER"};
  const std::string far(70000, ' ');
  const std::string text = "A: one\nLONGER-NEXT: two\nA-NOT: no\nA: three\n"
                           "LONGER:" + far + "four\nLONGER-NOT: no\n"
                           "LONGER:" + far + "five\nA: six\n";
  ASSERT_FALSE(read(text)) << errors_;
  const std::vector<std::string> expected = {"A:", "LONGER-NEXT:", "A:",
                                             "LONGER:" + far, "LONGER:" + far,
                                             "A:"};
  ASSERT_EQ(engine_->directives().size(), expected.size());
  size_t from = 0;
  for (size_t i = 0; i < expected.size(); ++i) {
    const CheckDirective &directive = engine_->directives()[i];
    // The directive's own line, found by its pattern's place.
    const size_t line = checkText_.rfind('\n', size_t(directive.location() -
                                                      checkText_.data()));
    from = line == std::string_view::npos ? 0 : line + 1;
    ASSERT_EQ(checkText_.substr(from, expected[i].size()), expected[i]) << i;
    EXPECT_EQ(directive.prefix().data(), checkText_.data() + from) << i;
    EXPECT_EQ(directive.prefix(), i % 3 == 1 || i == 3 || i == 4
                                      ? std::string_view("LONGER")
                                      : std::string_view("A"))
        << i;
  }
}

TEST_F(CheckEngineTest, StrictWhitespaceWithFullLinesKeepsBlanks) {
  options_.strictWhitespace = true;
  options_.matchFullLines = true;
  ASSERT_FALSE(read("CHECK:  foo \n"));
  EXPECT_EQ(dump(), "CHECK L1 regex \"^  foo $\"\n");
}

TEST_F(CheckEngineTest, TrailingNotMakesEndOfFileDirective) {
  ASSERT_FALSE(read("CHECK: a\nCHECK-NOT: z\n\nXCHECK\ntail"));
  EXPECT_EQ(dump(), "CHECK L1 fixed \"a\"\n"
                    "implicit EOF L5 - [-NOT fixed \"z\"]\n");
  const CheckDirective &eof = engine_->directives().back();
  EXPECT_EQ(eof.prefix(), "CHECK");
  // The search ended after the skipped occurrence on line 4.
  EXPECT_EQ(eof.location(), checkText_.data() + checkText_.find("\ntail"));
}

TEST_F(CheckEngineTest, ImplicitPatternsGetCommandLineBuffers) {
  options_.implicitCheckNot = {"x y", "z"};
  ASSERT_FALSE(read("nothing here\n")) << errors_;
  // The check file was registered first.
  EXPECT_EQ(range_.first, checkId_ + 1);
  EXPECT_EQ(range_.end, checkId_ + 3);
  const TextBuffer &first = buffers_.bufferAt(range_.first);
  EXPECT_EQ(first.name(), "command line");
  EXPECT_EQ(first.text(), "-implicit-check-not='x y'");
  // With the default prefix and implicit patterns, no directive is needed.
  ASSERT_EQ(engine_->directives().size(), 1u);
  const CheckDirective &eof = engine_->directives().front();
  EXPECT_EQ(dump(), "implicit EOF L2 - [-NOT fixed \"x y\"; -NOT fixed \"z\"]\n");
  EXPECT_EQ(eof.dagNotPatterns()[0].location(), first.start() + 21);
  EXPECT_FALSE(eof.dagNotPatterns()[0].lineNumber().has_value());
}

TEST_F(CheckEngineTest, MalformedImplicitPatternDoesNotStopReading) {
  options_.implicitCheckNot = {"a{{b"};
  // Reading goes on to the end, but the read fails: verifying with the
  // half-parsed pattern would let a malformed option pass.
  ASSERT_TRUE(read("CHECK: x\n"));
  EXPECT_EQ(errors_,
            "command line:1:23: error: found start of regex string with no "
            "end '}}'\n"
            "-implicit-check-not='a{{b'\n"
            "                      ^\n");
  EXPECT_EQ(dump(), "CHECK L1 fixed \"x\" [-NOT regex \"a\"]\n"
                    "implicit EOF L2 - [-NOT regex \"a\"]\n");
}

TEST_F(CheckEngineTest, RangeStaysEmptyWithoutImplicitPatterns) {
  ASSERT_FALSE(read("CHECK: x\n"));
  EXPECT_EQ(range_.first, 0u);
  EXPECT_EQ(range_.end, 0u);
}

TEST_F(CheckEngineTest, ReportsLocatedErrors) {
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"CHECK-NOT: x\nCHECK-NEXT: y\n",
       "check.txt:2:1: error: found 'CHECK-NEXT' without previous 'CHECK: "
       "line\nCHECK-NEXT: y\n^\n"},
      {"CHECK-SAME: y\n",
       "check.txt:1:1: error: found 'CHECK-SAME' without previous 'CHECK: "
       "line\nCHECK-SAME: y\n^\n"},
      {"CHECK-EMPTY:\n",
       "check.txt:1:1: error: found 'CHECK-EMPTY' without previous 'CHECK: "
       "line\nCHECK-EMPTY:\n^\n"},
      {"x CHECK-LABEL: [[X]]\n",
       "check.txt:1:3: error: found 'CHECK-LABEL:' with variable definition "
       "or use\nx CHECK-LABEL: [[X]]\n  ^\n"},
      {"CHECK-LABEL: a[[X:b]]\n",
       "check.txt:1:1: error: found 'CHECK-LABEL:' with variable definition "
       "or use\nCHECK-LABEL: a[[X:b]]\n^\n"},
      {"CHECK-COUNT-x: a\n",
       "check.txt:1:13: error: invalid count in -COUNT specification on "
       "prefix 'CHECK'\nCHECK-COUNT-x: a\n            ^\n"},
      {"CHECK-COUNT-0: a\n",
       "check.txt:1:14: error: invalid count in -COUNT specification on "
       "prefix 'CHECK'\nCHECK-COUNT-0: a\n             ^\n"},
      {"CHECK-COUNT-0",
       "check.txt:1:6: error: invalid count in -COUNT specification on "
       "prefix 'CHECK'\nCHECK-COUNT-0\n     ^\n"},
      {"CHECK-NEXT-NOT: a\n",
       "check.txt:1:7: error: unsupported -NOT combo on prefix 'CHECK'\n"
       "CHECK-NEXT-NOT: a\n      ^\n"},
      {"CHECK: a\nCHECK-NEXT:\n",
       "check.txt:2:12: error: found empty check string with prefix "
       "'CHECK:'\nCHECK-NEXT:\n           ^\n"},
  };
  for (const auto &c : cases) {
    errors_.clear();
    EXPECT_TRUE(read(c.text)) << c.text;
    EXPECT_EQ(errors_, c.expected) << c.text;
  }
}

TEST_F(CheckEngineTest, UnusedPrefixes) {
  struct Case {
    std::vector<std::string_view> prefixes;
    bool allowUnused;
    std::string_view text;
    std::string expected; // empty when reading succeeds
  } cases[] = {
      {{}, false, "RUN: x\nCOM: CHECK: y\n",
       "error: no check strings found with prefix 'CHECK:'\n"},
      {{}, false, "", "error: no check strings found with prefix 'CHECK:'\n"},
      {{"A", "B"}, false, "A: x\n",
       "error: no check strings found with prefix 'B:'\n"},
      {{"A", "B"}, true, "A: x\n", ""},
      {{"A", "B"}, true, "nothing\n",
       "error: no check strings found with prefixes 'A:', 'B:'\n"},
      {{"C", "A", "B"}, false, "",
       "error: no check strings found with prefixes 'A:', 'B:', 'C:'\n"},
      // A prefix counts as used even by a NOT pattern.
      {{"A", "B"}, false, "A: x\nB-NOT: y\n", ""},
  };
  for (const auto &c : cases) {
    errors_.clear();
    options_.checkPrefixes = c.prefixes;
    options_.allowUnusedPrefixes = c.allowUnused;
    EXPECT_EQ(read(c.text), !c.expected.empty()) << c.text;
    EXPECT_EQ(errors_, c.expected) << c.text;
  }
}

TEST_F(CheckEngineTest, ImplicitPatternsNeedDefaultPrefixToStandAlone) {
  options_.checkPrefixes = {"FOO"};
  options_.implicitCheckNot = {"x"};
  EXPECT_TRUE(read("nothing\n"));
  EXPECT_EQ(errors_, "error: no check strings found with prefix 'FOO:'\n");
}

TEST_F(CheckEngineTest, GlobalDefinitionsComeFirst) {
  options_.globalDefines = {"FOO=bar"};
  ASSERT_FALSE(read("CHECK: [[FOO]]\n")) << errors_;
  EXPECT_EQ(engine_->variables().initialValues().stringValue("FOO"), "bar");
  EXPECT_NE(engine_->variables().lineVariable(), nullptr);

  errors_.clear();
  options_.globalDefines = {"1X=2"};
  EXPECT_TRUE(read("CHECK: x\n"));
  EXPECT_NE(errors_.find("invalid variable name"), std::string::npos)
      << errors_;
  EXPECT_TRUE(engine_->directives().empty());
}

// A check file whose directives cannot all be searched for (a line beyond
// the engine's offsets, small here) is refused, giving the line by number
// only: such a line is too long to show.
TEST_F(CheckEngineTest, UnsearchableCheckFileIsRefused) {
  engine_ = std::make_unique<CheckEngine>(options_);
  engine_->setDiagnosticStream(&stream_);
  regex_ = buildPrefixRegex(engine_->options());
  regex_->setOffsetLimit(32);
  const std::string text =
      "CHECK: a\n" + std::string(40, 'y') + "\nCHECK: b\n";
  checkId_ = buffers_.addBuffer(copyText(text, "check.txt"));
  EXPECT_EQ(engine_->readDirectives(
                buffers_, buffers_.bufferAt(checkId_).text(), *regex_, &range_),
            ReadOutcome::Failed);
  EXPECT_EQ(errors_, "check.txt:2: error: unable to search for directives: a "
                     "line of 40 bytes is longer than the 32 bytes the "
                     "regular-expression engine can search\n");
}

// A lone "]" stops the read where it stands, in the check file or in an
// implicit pattern: nothing after it is read or reported, and the outcome
// tells the caller to end with status 1 instead of 2.
TEST_F(CheckEngineTest, LoneClosingBracketStopsTheRead) {
  EXPECT_EQ(readOutcome("CHECK: a\nCHECK: [[X:b]c]]\nCHECK-NEXT:\n"),
            ReadOutcome::Stopped);
  EXPECT_EQ(errors_, "check.txt:2:13: error: missing closing \"]\" for regex "
                     "variable\n"
                     "CHECK: [[X:b]c]]\n"
                     "            ^\n");

  errors_.clear();
  options_.implicitCheckNot = {"[[X:]]]", "x[[Y:]y]]", "{{("};
  EXPECT_EQ(readOutcome("CHECK: [[X:b]c]]\n"), ReadOutcome::Stopped);
  // The second implicit pattern stops the read: the third one's error and
  // the check file's are never reported.
  EXPECT_EQ(errors_.find("{{("), std::string::npos) << errors_;
  EXPECT_EQ(errors_.find("check.txt"), std::string::npos) << errors_;
  EXPECT_NE(errors_.find("missing closing"), std::string::npos) << errors_;

  // A malformed pattern before it is an ordinary failure, status 2.
  errors_.clear();
  options_.implicitCheckNot = {};
  EXPECT_EQ(readOutcome("CHECK: {{(}}\nCHECK: [[X:b]c]]\n"),
            ReadOutcome::Failed);
}

} // namespace
} // namespace trovex
