// Tests of the argument parser: the ways of writing an option, occurrence
// and value rules, groups, suggestions, positional distribution, the
// environment variable, word splitting and response files.
#include "tests/support/options/OptionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <unistd.h>

namespace trovex::cl {
namespace {

using testing::parseWith;

// Each row lists the words after the program name and the values the two options must end with.
// The rows show that one dash and two dashes are the same, and that a value can follow "=" or come
// as the next word. "-name=" gives an empty value, and "-name -x" takes "-x" because a string
// option needs a value. In "-name=a=b" only the first "=" separates the name.
TEST(ArgumentParserTest, WaysOfWritingAValue) {
  setting<std::string> name("name");
  setting<std::string> n("n");
  struct Case {
    std::initializer_list<const char *> args;
    const char *name;
    const char *n;
  } cases[] = {
      {{"-name=v"}, "v", ""},      {{"-name", "v"}, "v", ""},
      {{"--name=v"}, "v", ""},     {{"--name", "v"}, "v", ""},
      {{"-name="}, "", ""},        {{"-name", "-x"}, "-x", ""},
      {{"-n=v", "-name=a=b"}, "a=b", "v"},
      {{"-n", "w"}, "", "w"},      {{"--n=w"}, "", "w"},
  };
  for (const Case &c : cases) {
    // Both values are cleared before each row, so an expected empty string checks that this row
    // set nothing.
    name = "";
    n = "";
    auto outcome = parseWith(c.args);
    EXPECT_TRUE(outcome.ok) << outcome.errors;
    // The first word of the row labels a failing row.
    EXPECT_EQ(name.getValue(), c.name) << *c.args.begin();
    EXPECT_EQ(n.getValue(), c.n) << *c.args.begin();
  }
}

TEST(ArgumentParserTest, OccurrenceRules) {
  setting<bool> once("once");
  setting<std::string> exact("exact", ExactlyOnce);
  setting_list<std::string> many("many", AtLeastOnce);

  // The three messages appear in the same order as the options are declared: two -once, two
  // -exact, and no -many.
  auto outcome = parseWith({"-once", "-once", "-exact=a", "-exact=b"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: for the --once option: may only occur zero or one times!\n"
            "prog: for the --exact option: must occur exactly one time!\n"
            "prog: for the --many option: must be specified at least once!\n");

  // Both required options are missing here, so the -exact message is searched for rather than
  // compared as the whole text.
  outcome = parseWith({});
  EXPECT_FALSE(outcome.ok);
  EXPECT_NE(outcome.errors.find("prog: for the --exact option: must be "
                                "specified at least once!\n"),
            std::string::npos);

  outcome = parseWith({"-exact=a", "-many=1", "-many=2"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(many.values(), (std::vector<std::string>{"1", "2"}));
  // Positions count words from 1 after the program name: -exact=a is 1, and the two -many words
  // are 2 and 3.
  EXPECT_EQ(many.positions(), (std::vector<unsigned>{2, 3}));
  EXPECT_EQ(exact.position(), 1u);
}

// The alias has no count of its own: an occurrence through it is counted on the target and
// reported under the target's name.
TEST(ArgumentParserTest, AliasCountsOnItsTarget) {
  setting<std::string> target("target-opt");
  alias other("other-name", aliasopt(target));
  auto outcome = parseWith({"-other-name=x"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(target.getValue(), "x");
  EXPECT_EQ(target.occurrences(), 1u);

  // One occurrence by the target's name plus one through the alias makes two, which breaks the
  // target's zero-or-one rule.
  outcome = parseWith({"-target-opt=a", "-other-name=b"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors, "prog: for the --target-opt option: may only "
                            "occur zero or one times!\n");
}

// Pieces split from the alias are added to the target in command-line order, before the later
// direct -pfx.
TEST(ArgumentParserTest, CommaSplitAliasAddsToItsTargetInOrder) {
  setting_list<std::string> prefix("pfx");
  alias prefixes("pfxs", aliasopt(prefix), CommaSplit);
  auto outcome = parseWith({"-pfxs=AA,BB", "-pfx=CC"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(prefix.values(), (std::vector<std::string>{"AA", "BB", "CC"}));
}

TEST(ArgumentParserTest, ValueRuleMessages) {
  setting<std::string> needs("needs");
  setting<bool> none("none", ValueDisallowed);
  setting<bool> multi("multi", ValueDisallowed, extra_values(2));

  // An empty value after "=" is still a value, so "-none=" fails like "-none=x". -multi fails on
  // its own modifiers with no value given. -needs is the last word, so there is no next word to
  // take.
  auto outcome = parseWith({"-none=", "-none=x", "-multi", "-needs"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: for the --none option: does not allow a value! '' "
            "specified.\n"
            "prog: for the --none option: does not allow a value! 'x' "
            "specified.\n"
            "prog: for the --multi option: multi-valued option specified "
            "with ValueDisallowed modifier!\n"
            "prog: for the --needs option: requires a value!\n");
}

TEST(ArgumentParserTest, MultiValueOption) {
  setting_list<std::string> pair("pair", extra_values(2));
  // Each occurrence takes two values. A value after "=" counts as the first, and the following
  // word is the second. A bare "-pair" takes the next two words.
  auto outcome = parseWith({"-pair=a", "b", "-pair", "c", "d"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(pair.values(), (std::vector<std::string>{"a", "b", "c", "d"}));
  // Occurrences count the times the option is named (2), not the values it got (4).
  EXPECT_EQ(pair.occurrences(), 2u);

  outcome = parseWith({"-pair=a"});
  EXPECT_EQ(outcome.errors,
            "prog: for the --pair option: not enough values!\n");
}

TEST(ArgumentParserTest, ValueAllowedNeverTakesTheNextWord) {
  setting<bool> v("v");
  setting_list<std::string> rest(PositionalArg, help("<rest>"));
  // A bool takes a value only after "="; the following "3" falls to the positional list.
  auto outcome = parseWith({"-v", "3"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(v.getValue());
  EXPECT_EQ(rest.values(), (std::vector<std::string>{"3"}));
}

TEST(ArgumentParserTest, DoubleDashAndLoneDashArePositional) {
  setting<bool> flag("flag");
  setting_list<std::string> rest(PositionalArg, help("<rest>"));
  // The lone "-" is positional. The first "--" ends option handling and is itself dropped, so
  // "-help", the second "--" and "-flag" after it are positional.
  auto outcome = parseWith({"-", "-flag", "--", "-help", "--", "-flag"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(flag.getValue());
  EXPECT_EQ(rest.values(),
            (std::vector<std::string>{"-", "-help", "--", "-flag"}));
  // The dropped "--" at word 3 gets no position; -flag holds word 2.
  EXPECT_EQ(rest.positions(), (std::vector<unsigned>{1, 4, 5, 6}));
}

TEST(ArgumentParserTest, CommaSplitCountsEveryPiece) {
  setting_list<std::string> list("list", CommaSplit);
  setting<std::string> single("single", CommaSplit);
  // A trailing comma gives an empty last piece, and every piece counts as one occurrence.
  auto outcome = parseWith({"-list=a,b,"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(list.values(), (std::vector<std::string>{"a", "b", ""}));
  EXPECT_EQ(list.occurrences(), 3u);

  // Two pieces on a single setting are two occurrences. The first piece is kept and the second
  // raises the zero-or-one error.
  outcome = parseWith({"-single=x,y"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(single.getValue(), "x");
  EXPECT_EQ(outcome.errors, "prog: for the --single option: may only occur "
                            "zero or one times!\n");
}

TEST(ArgumentParserTest, GroupedLetters) {
  setting<bool> p("p");
  setting<bool> q("q");
  setting<std::string> r("r");
  // A setting named by one letter is groupable without being told so.
  EXPECT_TRUE(p.hasArgFlag(Groupable));
  // In "-pqr" the last letter r needs a value, and it takes the next word.
  auto outcome = parseWith({"-pqr", "value"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(p.getValue());
  EXPECT_TRUE(q.getValue());
  EXPECT_EQ(r.getValue(), "value");
  EXPECT_EQ(p.position(), 0u); // group members before the last get 0
  EXPECT_EQ(r.position(), 1u);

  // Inside the group, r needs a value but is not last, so the group fails. The whole word is then
  // reported unknown, with r suggested.
  outcome = parseWith({"-prq"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: for the -r option: may not occur within a group!\n"
            "prog: Unknown command line argument '-prq'.  Try: 'prog "
            "--help'\n"
            "prog: Did you mean '-r'?\n");
  EXPECT_TRUE(p.getValue()); // handed over before the failure

  // Letters after the members that match nothing: members keep values.
  outcome = parseWith({"-pqz"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_TRUE(q.getValue());
  EXPECT_NE(outcome.errors.find("Unknown command line argument '-pqz'"),
            std::string::npos);
}

TEST(ArgumentParserTest, GluedValues) {
  setting_list<std::string> d("D", ValueAlwaysGlued);
  setting<std::string> inc("I", ValueGlued);
  auto outcome = parseWith({"-DFOO=bar", "-D=1", "-Ipath"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(d.values(), (std::vector<std::string>{"FOO=bar", "=1"}));
  EXPECT_EQ(inc.getValue(), "path");

  outcome = parseWith({"-I=dir"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(inc.getValue(), "dir");

  // A bare -D has nothing glued, so it errors. "next" is unknown because nothing takes positional
  // words.
  outcome = parseWith({"-D", "next"});
  EXPECT_EQ(outcome.errors, "prog: for the -D option: requires a value!\n"
                            "prog: Unknown command line argument 'next'.  "
                            "Try: 'prog --help'\n");
}

// Glued values, grouped letters and unknown words, each parsed alone: the
// option found, the values it got and every message (suggestions too).
// Finding the option tried every front part of the word, which made a long
// -D value cost the square of its length; only front parts up to the
// longest name are tried now, and the table pins that nothing else changed.
TEST(ArgumentParserTest, GluedFormsTable) {
  setting_list<std::string> d("D", ValueAlwaysGlued);
  setting_list<std::string> inc("I", ValueGlued);
  // An exact whole-word match on DX wins over D with the value "X".
  setting<bool> dx("DX"); // a bool named by more than one letter: not glued
  setting_list<std::string> dy("DY", ValueGlued);
  // Longer than every other name: a front part exactly as long as the
  // longest name must still be tried.
  setting_list<std::string> longest("glued-option-with-the-longest-name-here",
                                    ValueGlued);
  setting<bool> p("p");
  setting<bool> q("q");
  setting<std::string> r("r");
  setting_list<std::string> prefix("check-prefix");
  // Values are shown whole up to 20 bytes, longer ones by size.
  auto shown = [](const std::string &value) {
    return value.size() <= 20 ? value
                              : std::to_string(value.size()) + " bytes";
  };
  // Lists everything each option got, in a fixed order, so one string compares the whole parse
  // result.
  auto state = [&] {
    std::string dump;
    for (const std::string &v : d.values())
      dump += "D[" + shown(v) + "] ";
    for (const std::string &v : dy.values())
      dump += "DY[" + shown(v) + "] ";
    for (const std::string &v : longest.values())
      dump += "longest[" + shown(v) + "] ";
    for (const std::string &v : inc.values())
      dump += "I[" + shown(v) + "] ";
    for (const std::string &v : prefix.values())
      dump += "prefix[" + shown(v) + "] ";
    // Bools appear only if they occurred, as the bare name when true or as name=false.
    for (auto [option, name] : {std::pair{&dx, "DX"}, {&p, "p"}, {&q, "q"}})
      if (option->occurrences())
        dump += std::string(name) + (option->getValue() ? " " : "=false ");
    // r is shown only if it occurred, so an unset r is not mixed up with an empty value.
    if (r.occurrences())
      dump += "r[" + shown(r.getValue()) + "] ";
    return dump;
  };
  // The 5000-byte value is far longer than any name. The 300-letter word and the 321-byte
  // near-miss are longer than 256 bytes.
  const std::string longValue(5000, 'v');
  const std::string longWord = "-" + std::string(300, 'z');
  std::string nearLongName = "-";
  for (int i = 0; i < 8; ++i)
    nearLongName += "gxlued-option-with-the-longest-name-here";
  struct Case {
    std::vector<std::string> args;
    std::string state;
    std::string errors;
  } cases[] = {
      {{"-DX=1"}, "DX ", ""}, // the text before "=" names DX
      {{"-Dfoo"}, "D[foo] ", ""},
      {{"-D=1"}, "D[=1] ", ""},
      {{"-DFOO=bar=baz"}, "D[FOO=bar=baz] ", ""},
      {{"-D" + longValue}, "D[5000 bytes] ", ""},
      {{"-D", "next"}, "",
       "prog: for the -D option: requires a value!\n"
       "prog: Unknown command line argument 'next'.  Try: 'prog --help'\n"},
      {{"-DX"}, "DX ", ""},
      {{"-DXp"}, "D[Xp] ", ""},
      {{"-DYz"}, "DY[z] ", ""},
      {{"-DY=z"}, "DY[z] ", ""},
      {{"-DY" + longValue}, "DY[5000 bytes] ", ""},
      {{"-glued-option-with-the-longest-name-hereVALUE"}, "longest[VALUE] ",
       ""},
      {{"--glued-option-with-the-longest-name-here=" + longValue},
       "longest[5000 bytes] ", ""},
      {{"-glued-option-with-the-longest-name-her"}, "",
       "prog: Unknown command line argument "
       "'-glued-option-with-the-longest-name-her'.  Try: 'prog --help'\n"
       "prog: Did you mean '--glued-option-with-the-longest-name-here'?\n"},
      {{"-Ipath"}, "I[path] ", ""},
      {{"-I=dir"}, "I[dir] ", ""},
      {{"-Ifoo=bar"}, "I[foo=bar] ", ""},
      {{"-I", "dir"}, "I[dir] ", ""},
      {{"-pq"}, "p q ", ""},
      {{"-qp"}, "p q ", ""},
      {{"-pqr", "value"}, "p q r[value] ", ""},
      {{"-prq"}, "p ",
       "prog: for the -r option: may not occur within a group!\n"
       "prog: Unknown command line argument '-prq'.  Try: 'prog --help'\n"
       "prog: Did you mean '-r'?\n"},
      {{"-pp"}, "p ",
       "prog: for the -p option: may only occur zero or one times!\n"},
      // The suggestion is for the letters left after the group.
      {{"-pz"}, "p ",
       "prog: Unknown command line argument '-pz'.  Try: 'prog --help'\n"
       "prog: Did you mean '-D'?\n"},
      {{"-rvalue"}, "",
       "prog: for the -r option: may not occur within a group!\n"
       "prog: Unknown command line argument '-rvalue'.  Try: 'prog "
       "--help'\n"
       "prog: Did you mean '-r'?\n"},
      {{"-check-prefix=A"}, "prefix[A] ", ""},
      {{"-check-prefixA"}, "",
       "prog: Unknown command line argument '-check-prefixA'.  Try: 'prog "
       "--help'\n"
       "prog: Did you mean '--check-prefix'?\n"},
      {{"--check-prefx=FOO"}, "",
       "prog: Unknown command line argument '--check-prefx=FOO'.  Try: "
       "'prog --help'\n"
       "prog: Did you mean '--check-prefix=FOO'?\n"},
      {{"-zzz"}, "",
       "prog: Unknown command line argument '-zzz'.  Try: 'prog --help'\n"
       "prog: Did you mean '-D'?\n"},
      {{longWord}, "",
       "prog: Unknown command line argument '" + longWord +
           "'.  Try: 'prog --help'\n"
           "prog: Did you mean '-D'?\n"},
      // Long unknown words: the suggestion is ranked through an index of
      // the word (above 256 bytes), with the same outcome.
      {{nearLongName}, "",
       "prog: Unknown command line argument '" + nearLongName +
           "'.  Try: 'prog --help'\n"
           "prog: Did you mean "
           "'--glued-option-with-the-longest-name-here'?\n"},
      {{"-check-prefx=" + longValue}, "",
       "prog: Unknown command line argument '-check-prefx=" + longValue +
           "'.  Try: 'prog --help'\n"
           "prog: Did you mean '--check-prefix=" + longValue + "'?\n"},
  };
  // The argument pointers stay valid because each row's strings live in the cases array for the
  // whole loop.
  for (const Case &c : cases) {
    std::vector<const char *> args;
    for (const std::string &arg : c.args)
      args.push_back(arg.c_str());
    // Each parse starts from a reset registry, so rows do not see each other's occurrences.
    OptionRegistry::get().resetForNextParse();
    args.insert(args.begin(), "prog");
    std::string errors;
    StringOutStream stream(errors);
    // Passing a stream collects the messages and returns false instead of exiting. The test
    // variable is named so that only its words, not the real environment, are read.
    bool ok = parseArguments(int(args.size()), args.data(), {}, &stream,
                             testing::kTestEnvVar);
    // Only the first 40 bytes label a failure, so the 5000-byte rows do not flood the output.
    SCOPED_TRACE(c.args[0].substr(0, 40));
    EXPECT_EQ(state(), c.state);
    EXPECT_EQ(errors, c.errors);
    // Every row that expects no message must parse successfully, and every row with messages must
    // fail.
    EXPECT_EQ(ok, c.errors.empty());
  }
}

TEST(ArgumentParserTest, UnknownOptionsGetTheNearestName) {
  setting_list<std::string> prefix("check-prefix");
  setting<bool> strict("strict-whitespace");
  // A suggestion keeps the "=value" tail of the unknown word, and a name of several letters is
  // suggested with two dashes.
  auto outcome = parseWith({"-check-prefx=FOO", "--strict-whitspace=1",
                            "-zzzzzzzzzzzzzzzzzzzzzzzzzz"});
  EXPECT_FALSE(outcome.ok);
  std::string expected =
      "prog: Unknown command line argument '-check-prefx=FOO'.  Try: 'prog "
      "--help'\n"
      "prog: Did you mean '--check-prefix=FOO'?\n"
      "prog: Unknown command line argument '--strict-whitspace=1'.  Try: "
      "'prog --help'\n"
      "prog: Did you mean '--strict-whitespace=1'?\n"
      "prog: Unknown command line argument '-zzzzzzzzzzzzzzzzzzzzzzzzzz'.  "
      "Try: 'prog --help'\n"
      "prog: Did you mean '--";
  // Only the start of the text is pinned, because the nearest name to the row of z's is not fixed
  // here; it only has to begin with "--".
  EXPECT_EQ(outcome.errors.substr(0, expected.size()), expected);
}

TEST(ArgumentParserTest, PositionalCounts) {
  setting<std::string> file(PositionalArg, help("<file>"));
  // One optional positional setting cannot hold two words.
  auto outcome = parseWith({"a", "b"});
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.errors,
            "prog: Too many positional arguments specified!\n"
            "Can specify at most 1 positional arguments: See: prog --help\n");

  // The first positional setting stays registered, and the count asked for is 1 because only the
  // second is required.
  setting<std::string> second(PositionalArg, ExactlyOnce, help("<second>"));
  outcome = parseWith({});
  EXPECT_EQ(outcome.errors,
            "prog: Not enough positional command line arguments specified!\n"
            "Must specify at least 1 positional argument: See: prog --help\n");

  // The optional first one leaves the only value to the required second.
  outcome = parseWith({"only"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(second.getValue(), "only");
  EXPECT_EQ(file.occurrences(), 0u);
}

TEST(ArgumentParserTest, ConsumeAfterTakesTheRest) {
  setting<std::string> command(PositionalArg, ExactlyOnce, help("<cmd>"));
  setting_list<std::string> rest(ConsumeAfter, help("<args>..."));
  // After the required positional is filled, every remaining word goes to the ConsumeAfter list,
  // even "-x" and "--".
  auto outcome = parseWith({"run", "-x", "--", "y"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(command.getValue(), "run");
  EXPECT_EQ(rest.values(), (std::vector<std::string>{"-x", "--", "y"}));
}

TEST(ArgumentParserTest, EatingPositionalOption) {
  setting<bool> flag("flag");
  setting_list<std::string> eat("eat", PositionalArg, EatsPositionals);
  setting_list<std::string> other("other", PositionalArg);
  // Once named, the eater takes every word that names no positional option.
  auto outcome = parseWith({"-flag", "-eat", "a", "-unknown", "-flag", "c",
                            "-other", "d"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(flag.getValue());
  // The eaten second -flag is not counted, so the flag stays at one occurrence.
  EXPECT_EQ(flag.occurrences(), 1u);
  EXPECT_EQ(eat.values(), (std::vector<std::string>{"a", "-unknown", "-flag",
                                                    "c"}));
  EXPECT_EQ(other.values(), (std::vector<std::string>{"d"}));
  // An eating option takes words only by position, so a value after "=" is an error.
  outcome = parseWith({"-eat=v"});
  EXPECT_EQ(outcome.errors,
            "prog: for the --eat option: This argument does not take a "
            "value.\n\tInstead, it consumes any positional arguments until "
            "the next recognized option.\n");
}

TEST(ArgumentParserTest, CatchAllReceivesUnknownWords) {
  setting_list<std::string> sink("sink", CatchAll);
  // Both the unknown option word and the stray positional word go to the catch-all, and no error
  // is raised.
  auto outcome = parseWith({"-what", "word"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(sink.values(), (std::vector<std::string>{"-what", "word"}));
}

TEST(ArgumentParserTest, OverridableOptionGivesWay) {
  setting<bool> first("shared-name");
  setting<bool> second("shared-name", Overridable);
  // Two options share a name, and the occurrence goes to the one not marked Overridable.
  auto outcome = parseWith({"-shared-name"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(first.getValue());
  EXPECT_FALSE(second.getValue());
}

TEST(ArgumentParserTest, EnvironmentWordsComeFirst) {
  setting_list<std::string> list("item");
  setting<std::string> once("once-only");
  // The variable's words are parsed before the command line. Its single quotes join "A B" into one
  // word.
  setenv(testing::kTestEnvVar, "-item=env1 -item='A B' -once-only=e", 1);
  auto outcome = parseWith({"-item=cmd", "-once-only=c"});
  EXPECT_EQ(list.values(),
            (std::vector<std::string>{"env1", "A B", "cmd"}));
  EXPECT_EQ(once.getValue(), "e");
  // The variable already set -once-only, so the one on the command line is the second occurrence.
  // The first value, "e", is the one kept.
  EXPECT_EQ(outcome.errors, "prog: for the --once-only option: may only "
                            "occur zero or one times!\n");
  // An empty variable adds no words, and the list from the previous parse does not carry over.
  setenv(testing::kTestEnvVar, "", 1);
  outcome = parseWith({});
  EXPECT_TRUE(outcome.ok);
  EXPECT_TRUE(list.empty());
  // Removing the variable keeps it out of later tests.
  unsetenv(testing::kTestEnvVar);
}

// Spaces, tabs, CR and LF separate words, and quoted parts join their neighbours. Inside double
// quotes, single quotes are plain and a backslash still escapes a quote. Empty quotes alone make
// no word. A backslash at the very end is kept, and an unclosed quote runs to the end.
TEST(ArgumentParserTest, SplitGnuCommandLine) {
  struct Case {
    const char *text;
    std::vector<std::string> words;
  } cases[] = {
      {"", {}},
      {"  a \t b\r\nc  ", {"a", "b", "c"}},
      {"abc\"d e\"f", {"abcd ef"}},
      {"'a \"b' \"c 'd\"", {"a \"b", "c 'd"}},
      {"a\\ b \\\"c", {"a b", "\"c"}},
      {"\"\" '' x", {"x"}},
      {"\"a\\\"b\"", {"a\"b"}},
      {"end\\", {"end\\"}},
      {"\"unterminated word", {"unterminated word"}},
      {"-check-prefix='A B'", {"-check-prefix=A B"}},
  };
  for (const Case &c : cases) {
    std::vector<std::string> words;
    splitGnuCommandLine(c.text, words);
    EXPECT_EQ(words, c.words) << c.text;
  }
}

// A temporary folder for response files, made the current directory.
class ResponseFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp rewrites the Xs in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/trovex-rsp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    oldCwd_ = std::filesystem::current_path();
    // Making the folder current lets the tests name response files by relative names.
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    // The old directory is restored before the folder is removed, so the process is not left
    // inside a deleted directory.
    std::filesystem::current_path(oldCwd_);
    std::filesystem::remove_all(dir_);
  }
  void write(const std::string &name, const std::string &text) {
    // Binary mode writes the bytes exactly, including byte order marks and zero bytes.
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::string dir_;
  std::filesystem::path oldCwd_;
};

TEST_F(ResponseFileTest, NestedRelativeAndMissing) {
  // outer.rsp names inner.rsp, which is expanded in its place between -a and -d, and its quotes
  // make "c d" one word.
  write("outer.rsp", "-a @inner.rsp -d\n");
  write("inner.rsp", "-b 'c d'");
  write("empty.rsp", "");
  std::vector<std::string> words{"prog", "@outer.rsp", "@empty.rsp",
                                 "@missing.rsp", "x"};
  // The result is false here because the word cap was not reached, even though one file is
  // missing. The empty file leaves no word, and the missing one stays as written.
  EXPECT_FALSE(expandAtFiles(words));
  EXPECT_EQ(words, (std::vector<std::string>{"prog", "-a", "-b", "c d", "-d",
                                             "@missing.rsp", "x"}));
}

TEST_F(ResponseFileTest, RecursionIsExpandedOnce) {
  // A file that names itself, or a pair that name each other, is opened once per chain, and the
  // inner name is left as a literal word. The second top-level @self.rsp starts a new chain and is
  // expanded again.
  write("self.rsp", "-a @self.rsp");
  write("one.rsp", "1 @two.rsp");
  write("two.rsp", "2 @one.rsp");
  std::vector<std::string> words{"prog", "@self.rsp", "@one.rsp", "@self.rsp"};
  EXPECT_FALSE(expandAtFiles(words));
  EXPECT_EQ(words, (std::vector<std::string>{"prog", "-a", "@self.rsp", "1",
                                             "2", "@one.rsp", "-a",
                                             "@self.rsp"}));
}

TEST_F(ResponseFileTest, ByteOrderMarks) {
  // The UTF-8 byte order mark is removed before splitting.
  write("utf8.rsp", "\xEF\xBB\xBF-u8");
  // "-le é" in UTF-16 little endian, then big endian.
  write("le.rsp", std::string("\xFF\xFE-\0l\0e\0 \0\xE9\0", 12));
  write("be.rsp", std::string("\xFE\xFF\0-\0b\0e", 8));
  // A lone surrogate cannot be converted, so the file gives no words and its name stays as a
  // literal word.
  write("bad.rsp", std::string("\xFF\xFE\x00\xD8", 4)); // lone surrogate
  std::vector<std::string> words{"prog", "@utf8.rsp", "@le.rsp", "@be.rsp",
                                 "@bad.rsp"};
  EXPECT_FALSE(expandAtFiles(words));
  // Both UTF-16 files come out as UTF-8, so é becomes the two bytes C3 A9.
  EXPECT_EQ(words, (std::vector<std::string>{"prog", "-u8", "-le", "\xC3\xA9",
                                             "-be", "@bad.rsp"}));
}

TEST_F(ResponseFileTest, ParseReadsResponseFiles) {
  setting_list<std::string> item("rsp-item");
  setting_list<std::string> rest(PositionalArg, help("<rest>"));
  write("args.rsp", "-rsp-item=1\n-rsp-item=2");
  // Parsing expands response files first. The missing file's name is not an option, so it lands in
  // the positional list.
  auto outcome = parseWith({"@args.rsp", "@nothere.rsp", "-rsp-item=3"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_EQ(item.values(), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(rest.values(), (std::vector<std::string>{"@nothere.rsp"}));
}

// Files that name the next file several times multiply their words: every
// word read counts against the cap, also the ones naming further files, and
// the expansion stops at the file that would go over.
TEST_F(ResponseFileTest, FanOutStopsAtTheWordCap) {
  write("f1.rsp", "@f2.rsp @f2.rsp @f2.rsp");
  write("f2.rsp", "@f3.rsp @f3.rsp @f3.rsp");
  write("f3.rsp", "x y z");
  // 3 + 9 + 27 words are read in all.
  std::vector<std::string> words{"prog", "@f1.rsp", "last"};
  std::string stoppedAt;
  // A cap of 39 is exactly the number of words read, so nothing stops and the name is left empty.
  // That leaves the 27 x/y/z words between prog and last.
  EXPECT_FALSE(expandAtFiles(words, 39, &stoppedAt));
  EXPECT_EQ(stoppedAt, "");
  ASSERT_EQ(words.size(), 29u);
  EXPECT_EQ(words[1], "x");
  EXPECT_EQ(words[27], "z");
  EXPECT_EQ(words[28], "last");

  words = {"prog", "@f1.rsp", "last"};
  // One word fewer and the expansion stops at the first f3.rsp that would go over.
  EXPECT_TRUE(expandAtFiles(words, 38, &stoppedAt));
  EXPECT_EQ(stoppedAt, "@f3.rsp");
  // A missing file gives no words, so it takes nothing from the cap.
  words = {"prog", "@f2.rsp", "@missing.rsp", "@f1.rsp"};
  // f2.rsp reads its own 3 words and 9 more from f3.rsp, which uses the whole cap of 12, so f1.rsp
  // is where it stops.
  EXPECT_TRUE(expandAtFiles(words, 12, &stoppedAt));
  EXPECT_EQ(stoppedAt, "@f1.rsp");
}

// Word 0 is expanded too; when it names an empty file no word was left and
// the program name was read past the end of the list.
TEST_F(ResponseFileTest, ProgramPathNamingAnEmptyFileStays) {
  write("empty.rsp", "");
  OptionRegistry::get().resetForNextParse();
  // The only word is the program path, and it names an empty response file.
  const char *argv[] = {"@empty.rsp"};
  std::string errors;
  StringOutStream stream(errors);
  EXPECT_TRUE(parseArguments(1, argv, {}, &stream));
  EXPECT_EQ(errors, "");
  EXPECT_EQ(OptionRegistry::get().programName(), "@empty.rsp");
}

TEST(ArgumentParserDeathTest, FailedParseWithoutStreamExitsWithOne) {
  setting<bool> flag("exit-flag");
  OptionRegistry::get().resetForNextParse();
  const char *argv[] = {"prog", "-exit-flag=bad"};
  // Without a stream, a failed parse prints to standard error and exits with code 1. "bad" is not
  // a value a bool accepts.
  EXPECT_EXIT(parseArguments(2, argv), ::testing::ExitedWithCode(1),
              "prog: for the --exit-flag option: 'bad' is invalid value");
}

TEST(ArgumentParserDeathTest, HelpAfterAnInvalidOptionExitsWithZero) {
  OptionRegistry::get().resetForNextParse();
  const char *argv[] = {"prog", "-no-such-option", "-help"};
  // Standard output goes to /dev/null so the help text stays out of the log, while the
  // unknown-option message is still matched on standard error. -help still ends the process with
  // code 0.
  EXPECT_EXIT(
      {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        parseArguments(3, argv);
      },
      ::testing::ExitedWithCode(0), "Unknown command line argument");
}

} // namespace
} // namespace trovex::cl
