// Tests of option declaration and registration: attributes applied in
// order, the packed flags, categories, aliases, renaming, scopes, and the
// fatal registration errors.
#include "tests/support/options/OptionTestSupport.h"

#include <gtest/gtest.h>

namespace trovex::cl {
namespace {

using testing::parseWith;

// A boolean option declared with only a name shows the defaults: at most one occurrence, visible
// in help, value allowed, registered by its constructor, and placed in the "General options"
// category when no category is given.
TEST(OptionRegistryTest, DefaultsAndPackedFlags) {
  setting<bool> flag("flag-a");
  EXPECT_EQ(flag.occurrenceRule(), AtMostOnce);
  EXPECT_EQ(flag.visibility(), Visible);
  EXPECT_EQ(flag.effectiveValueRule(), ValueAllowed);
  EXPECT_TRUE(flag.isRegistered());
  EXPECT_FALSE(flag.hasArgFlag(Groupable));
  ASSERT_EQ(flag.categories().size(), 1u);
  EXPECT_EQ(flag.categories()[0]->name(), "General options");

  // Each constructor attribute sets its own property: occurrence rule, value rule, visibility,
  // argument format, packed flags and extra value count. Groupable is expected although it is not
  // passed, because the name "x" has one letter.
  setting_list<std::string> list("x", HelpHidden, ValueAlwaysGlued, CommaSplit,
                                 ConsumeAfter, ValueDisallowed,
                                 extra_values(3));
  EXPECT_EQ(list.occurrenceRule(), ConsumeAfter);
  EXPECT_EQ(list.valueRule(), ValueDisallowed);
  EXPECT_EQ(list.visibility(), HelpHidden);
  EXPECT_EQ(list.argFormat(), ValueAlwaysGlued);
  EXPECT_TRUE(list.hasArgFlag(CommaSplit));
  EXPECT_TRUE(list.hasArgFlag(Groupable)); // one-letter name
  EXPECT_FALSE(list.hasArgFlag(CatchAll));
  EXPECT_EQ(list.extraValues(), 3u);

  // An alias given no visibility attribute is expected to be hidden from help, while its
  // occurrence rule keeps the default.
  alias other("flag-b", aliasopt(flag));
  EXPECT_EQ(other.visibility(), HelpHidden);
  EXPECT_EQ(other.occurrenceRule(), AtMostOnce);
}

// Attributes are applied left to right. A later initial() replaces an earlier one and also becomes
// the default.
TEST(OptionRegistryTest, AttributesApplyInOrder) {
  setting<std::string> text("text-opt", initial("one"), initial("two"));
  EXPECT_EQ(text.getValue(), "two");
  EXPECT_EQ(text.defaultValue(), "two");

  std::string outside = "outside";
  // location() binds the option to an outside variable. The variable's current text replaces the
  // earlier initial("first"), parsed values are written into it, and restoreDefault() sets it back
  // to "outside".
  setting<std::string> located("located", initial("first"), location(outside));
  EXPECT_EQ(located.getValue(), "outside"); // the variable's value counts
  EXPECT_EQ(located.defaultValue(), "outside");
  ASSERT_TRUE(parseWith({"-located=new"}).ok);
  EXPECT_EQ(outside, "new");
  located.restoreDefault();
  EXPECT_EQ(outside, "outside");
}

// Each misdeclaration is written as a report but does not end the program. The expected text holds
// the five reports in construction order, and the report for the unnamed alias starts with neither
// the program name nor an option name.
TEST(OptionRegistryTest, DeclarationMistakesAreReported) {
  // Declaration reports go to standard error; capture them.
  ::testing::internal::CaptureStderr();
  std::string first, second;
  setting<std::string> twice("twice", location(first), location(second));
  setting<bool> target("alias-target");
  alias unnamed{aliasopt(target)};
  alias aimless("aimless");
  alias scoped("scoped", aliasopt(target), sub(TopLevelScope));
  alias doubled("doubled", aliasopt(target), aliasopt(twice));
  std::string errors = ::testing::internal::GetCapturedStderr();
  std::string program = OptionRegistry::get().programName();
  EXPECT_EQ(errors,
            program + ": for the --twice option: cl::location(x) specified "
                      "more than once!\n"
                      " option: cl::alias must have argument name "
                      "specified!\n" +
                program +
                ": for the --aimless option: cl::alias must have an "
                "cl::aliasopt(option) specified!\n" +
                program +
                ": for the --scoped option: cl::alias must not have "
                "cl::sub(), aliased option's cl::sub() will be used!\n" +
                program +
                ": for the --doubled option: cl::alias must only have one "
                "cl::aliasopt(...) specified!\n");
  // Even after the "only one aliasopt" report, the alias is expected to point at the last target
  // given, twice.
  EXPECT_EQ(doubled.target(), &twice);
}

TEST(OptionRegistryTest, Categories) {
  HelpCategory first("First Category");
  HelpCategory second("Second Category");
  // Categories keep the order of first appearance, and a repeated category is not added again, so
  // three attributes leave two entries. The registry's global list is expected to contain first.
  setting<bool> opt("cat-opt", category(first), category(second),
                    category(first));
  ASSERT_EQ(opt.categories().size(), 2u);
  EXPECT_EQ(opt.categories()[0], &first);
  EXPECT_EQ(opt.categories()[1], &second);
  const auto &all = OptionRegistry::get().categories();
  EXPECT_NE(std::find(all.begin(), all.end(), &first), all.end());
}

// After setName() the old key no longer resolves in the top-level scope, and the parser accepts
// the new spelling.
TEST(OptionRegistryTest, RenameMovesTheName) {
  setting<bool> opt("old-name");
  opt.setName("new-name");
  CommandScope &top = OptionRegistry::get().topLevelScope();
  EXPECT_EQ(top.find("old-name"), nullptr);
  EXPECT_EQ(top.find("new-name"), &opt);
  EXPECT_TRUE(parseWith({"-new-name"}).ok);
}

// The option's destructor takes it out of its scope. This lets tests declare options as locals
// without clashing with same-named options of other tests.
TEST(OptionRegistryTest, OptionsLeaveTheirScopesWhenDestroyed) {
  CommandScope &top = OptionRegistry::get().topLevelScope();
  {
    setting<bool> temporary("temporary");
    EXPECT_EQ(top.find("temporary"), &temporary);
  }
  EXPECT_EQ(top.find("temporary"), nullptr);
}

// An AllScopes option is found from build, from later (created after the option) and from the top
// level. Built-in help resolves to the same option everywhere, but version is not found from a
// subcommand scope.
TEST(OptionRegistryTest, ScopesAndAllScopes) {
  createBuiltinOptions();
  CommandScope build("build", "Build things");
  setting<bool> everywhere("everywhere", sub(AllScopes));
  setting<bool> only("only-build", sub(build));
  CommandScope later("later");
  CommandScope &top = OptionRegistry::get().topLevelScope();
  EXPECT_EQ(build.find("everywhere"), &everywhere);
  EXPECT_EQ(later.find("everywhere"), &everywhere);
  EXPECT_EQ(top.find("everywhere"), &everywhere);
  EXPECT_EQ(later.find("help"), top.find("help"));
  EXPECT_EQ(top.find("only-build"), nullptr);
  EXPECT_EQ(later.find("version"), nullptr); // version is top level only

  // A leading subcommand name selects that scope and makes it the active scope. Without it, the
  // subcommand-only option is unknown and the parse fails.
  auto outcome = parseWith({"build", "-only-build", "-everywhere"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  EXPECT_TRUE(only.getValue());
  EXPECT_EQ(&OptionRegistry::get().activeScope(), &build);
  outcome = parseWith({"-only-build"});
  EXPECT_FALSE(outcome.ok);
}

// An option with no name is identified in reports by its help text. reportError() writes through
// the registry's error stream and is expected to return true.
TEST(OptionRegistryTest, ReportErrorForUnnamedOptionWritesItsHelp) {
  setting<std::string> file(PositionalArg, help("<file>"));
  std::string errors;
  StringOutStream stream(errors);
  OptionRegistry::get().setErrorStream(&stream);
  EXPECT_TRUE(file.reportError("bad"));
  // The stream is reset to null because it writes into a local string that ends with this test.
  OptionRegistry::get().setErrorStream(nullptr);
  EXPECT_EQ(errors, "<file> option: bad\n");
}

// Registering a name already taken ends the program with an option-specific message followed by a
// general inconsistency message.
TEST(OptionRegistryDeathTest, DuplicateNamesAreFatal) {
  setting<bool> first("dup-name");
  EXPECT_DEATH(setting<bool>("dup-name"),
               "CommandLine Error: Option 'dup-name' registered more than "
               "once!\n.*ZORVAN ERROR: inconsistency in registered "
               "CommandLine options");
}

// createBuiltinOptions() registers help and version, so a user option with either name dies like
// any other duplicate.
TEST(OptionRegistryDeathTest, BuiltinNamesAreTaken) {
  createBuiltinOptions();
  EXPECT_DEATH(setting<bool>("help"),
               "Option 'help' registered more than once!");
  EXPECT_DEATH(setting<bool>("version"),
               "Option 'version' registered more than once!");
}

enum class Letter { A, B };

// The entry names of an unnamed enumerated option are registered as option names, so an entry
// named "lit" clashes with the existing option.
TEST(OptionRegistryDeathTest, LiteralNameClashIsFatal) {
  setting<bool> taken("lit");
  EXPECT_DEATH(setting<Letter>(choices(entry("lit", Letter::A))),
               "Option 'lit' registered more than once!");
}

// A second ConsumeAfter option is fatal. It has no name, so the report identifies it by its help
// text.
TEST(OptionRegistryDeathTest, SecondConsumeAfterIsFatal) {
  setting_list<std::string> first(ConsumeAfter, help("<first>"));
  EXPECT_DEATH(setting_list<std::string>(ConsumeAfter, help("<second>")),
               "<second> option: Cannot specify more than one option with "
               "cl::ConsumeAfter!");
}

// The runtime options are accepted and stored in runtimeOptionValues(). The repeated
// -treat-scalable-fixed-error-as-warning still leaves the parse ok, so that option accepts more
// than one occurrence.
TEST(OptionRegistryTest, RuntimeOptionsAreAcceptedAndStored) {
  auto outcome = parseWith(
      {"-stats", "-info-output-file=f.txt", "-debug-counter=a=1,bogus,b=x",
       "-rng-seed=0x10", "-disable-symbolication", "-crash-diagnostics-dir=d",
       "-color=0", "-sort-timers=false", "-print-options",
       "-treat-scalable-fixed-error-as-warning",
       "-treat-scalable-fixed-error-as-warning"});
  EXPECT_TRUE(outcome.ok) << outcome.errors;
  // Bad debug-counter entries are reported on the error stream without failing the parse. A
  // missing "=" and a non-number value each give one line.
  EXPECT_EQ(outcome.errors, "DebugCounter Error: bogus does not have an = in "
                            "it\nDebugCounter Error: x is not a number\n");
  const RuntimeOptionValues &values = runtimeOptionValues();
  EXPECT_TRUE(values.stats);
  EXPECT_EQ(values.infoOutputFile, "f.txt");
  // Every debug-counter entry is stored as written, including the two that were reported.
  EXPECT_EQ(values.debugCounters,
            (std::vector<std::string>{"a=1", "bogus", "b=x"}));
  EXPECT_TRUE(values.disableSymbolication);
  EXPECT_EQ(values.crashDiagnosticsDir, "d");
  EXPECT_TRUE(printOptionsRequested());
  // -color=0 turns color off and a bare -color turns it on. The state is set back to Unset at the
  // end because it is global and outlives the test.
  EXPECT_EQ(colorOptionState(), ColorOptionState::Off);
  ASSERT_TRUE(parseWith({"-color"}).ok);
  EXPECT_EQ(colorOptionState(), ColorOptionState::On);
  setColorOptionState(ColorOptionState::Unset);
}

} // namespace
} // namespace trovex::cl
