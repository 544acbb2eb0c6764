// Tests of the value readers: limits of the unsigned readers (their radix
// rules are the shared number reader's, tested with it), the accepted bool
// texts, tri-state booleans, enumerated values, and the exact
// message of every reader failure.
#include "tests/support/options/OptionTestSupport.h"

#include <gtest/gtest.h>

namespace trovex::cl {
namespace {

using testing::parseWith;

// 4294967295 is the largest uint32_t value and fits the uint reader. 4294967296 needs the 64-bit
// ulong reader.
TEST(ValueReaderTest, UintAndUlongLimits) {
  setting<uint32_t> small("small-n");
  setting<uint64_t> big("big-n");
  auto outcome = parseWith({"-small-n=4294967295", "-big-n=4294967296"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(small.getValue(), 4294967295u);
  EXPECT_EQ(big.getValue(), 4294967296u);

  // All failures of one parse are reported in argument order. The failed first -small-n still
  // counts as an occurrence, so the third argument is rejected by the at-most-once rule rather
  // than for its value "08".
  outcome = parseWith({"-small-n=4294967296", "-big-n=0x", "-small-n=08"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: for the --small-n option: '4294967296' value invalid for "
            "uint argument!\n"
            "prog: for the --big-n option: '0x' value invalid for ulong "
            "argument!\n"
            "prog: for the --small-n option: may only occur zero or one "
            "times!\n");
}

TEST(ValueReaderTest, BoolTexts) {
  // AnyNumber lets each case follow a leading -flag=0. Every case therefore starts from false, and
  // the later occurrence decides the value. An empty text after "=" counts as true.
  setting<bool> flag("flag", AnyNumber);
  struct Case {
    const char *arg;
    bool value;
  } cases[] = {{"-flag", true},        {"-flag=", true},
               {"-flag=1", true},      {"-flag=true", true},
               {"-flag=TRUE", true},   {"-flag=True", true},
               {"-flag=0", false},     {"-flag=false", false},
               {"-flag=FALSE", false}, {"-flag=False", false}};
  for (const Case &c : cases) {
    auto outcome = parseWith({"-flag=0", c.arg});
    EXPECT_TRUE(outcome.ok) << c.arg << outcome.errors;
    EXPECT_EQ(flag.getValue(), c.value) << c.arg;
  }
  // A word outside the tested spellings, such as yes, fails with the hint to use 0 or 1.
  auto outcome = parseWith({"-flag=yes"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors, "prog: for the --flag option: 'yes' is invalid "
                            "value for boolean argument! Try 0 or 1\n");
}

// With initial(TriUnset), an absent option stays TriUnset, which is distinct from an explicit
// false. A bare -tri gives TriTrue.
TEST(ValueReaderTest, TriBoolTellsUnsetFromFalse) {
  setting<TriBool> tri("tri", initial(TriUnset));
  EXPECT_TRUE(parseWith({}).ok);
  EXPECT_EQ(tri.getValue(), TriUnset);
  EXPECT_TRUE(parseWith({"-tri=false"}).ok);
  EXPECT_EQ(tri.getValue(), TriFalse);
  EXPECT_TRUE(parseWith({"-tri"}).ok);
  EXPECT_EQ(tri.getValue(), TriTrue);
  // The tri-state reader rejects "2" with the same message as the plain boolean reader.
  auto outcome = parseWith({"-tri=2"});
  EXPECT_EQ(outcome.errors, "prog: for the --tri option: '2' is invalid value "
                            "for boolean argument! Try 0 or 1\n");
}

enum class Speed { Slow = 1, Fast = 2 };

// A named enumerated option needs a value, which may come as the next argument. An unknown value
// text is reported as an option name that cannot be found.
TEST(ValueReaderTest, EnumeratedNamedOption) {
  setting<Speed> speed("speed", choices(entry("slow", Speed::Slow, "S"),
                                        entry("fast", Speed::Fast, "F")));
  EXPECT_EQ(speed.effectiveValueRule(), ValueNeeded);
  auto outcome = parseWith({"-speed", "fast"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(speed.getValue(), Speed::Fast);
  outcome = parseWith({"-speed=medium"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: for the --speed option: Cannot find option named "
            "'medium'!\n");
}

// An unnamed enumerated option takes no value. Each entry name works as its own flag, choosing
// that entry and counting one occurrence of the option.
TEST(ValueReaderTest, EnumeratedUnnamedOptionIsSelectedByEntryNames) {
  setting<Speed> speed(choices(entry("slowly", Speed::Slow, "S"),
                               entry("quickly", Speed::Fast, "F")),
                       help("Pick a speed"));
  EXPECT_EQ(speed.effectiveValueRule(), ValueDisallowed);
  auto outcome = parseWith({"-quickly"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(speed.getValue(), Speed::Fast);
  EXPECT_EQ(speed.occurrences(), 1u);

  // The report names the entry as the option, and a double dash is accepted like a single one.
  outcome = parseWith({"--slowly=x"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors, "prog: for the --slowly option: does not allow a "
                            "value! 'x' specified.\n");

  // collectExtraNames() appends the entry names in declaration order.
  std::vector<std::string_view> names;
  speed.collectExtraNames(names);
  EXPECT_EQ(names, (std::vector<std::string_view>{"slowly", "quickly"}));
}

// parseArguments is called directly so the test owns the argument text. The text is overwritten
// with x characters before the check, so the stored value must be a copy.
TEST(ValueReaderTest, StringValuesAreCopies) {
  setting<std::string> text("text");
  {
    std::string word = "-text=temporary";
    const char *argv[] = {"prog", word.c_str()};
    OptionRegistry::get().resetForNextParse();
    std::string errors;
    StringOutStream stream(errors);
    EXPECT_TRUE(parseArguments(2, argv, {}, &stream));
    word.assign(word.size(), 'x');
  }
  EXPECT_EQ(text.getValue(), "temporary");
}

} // namespace
} // namespace trovex::cl
