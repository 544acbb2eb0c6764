// Tests of the help layouts, the option help entries, the value lines and
// the version message, compared as whole texts.
#include "tests/support/options/OptionTestSupport.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace trovex::cl {
namespace {

using testing::parseWith;

// Two values give the choice lists something to name.
enum class Mode { Fast = 1, Slow = 2 };

// Writes the help into a string. The first flag picks the layout by category, and the second adds
// hidden options.
std::string captureHelp(bool categorized, bool showHidden) {
  std::string text;
  StringOutStream out(text);
  printHelpText(out, categorized, showHidden);
  return text;
}

// A small program's options: one of every kind in the top-level scope.
struct SampleOptions {
  setting<std::string> file{PositionalArg, help("<file>")};
  // The value name replaces <string> in the entry. The second help line is aligned under the
  // first.
  setting<std::string> out{"out", value_name("path"),
                           help("Output path\nsecond line\n")};
  setting<bool> q{"q", help("Quiet")};
  setting<uint32_t> count{"count", help("How many")};
  setting_list<Mode> mode{"mode", help("Mode to use"),
                          choices(entry("fast", Mode::Fast, "Go fast"),
                                  entry("slow", Mode::Slow, "Go slow"))};
  // Marked Visible, the alias shows in the list as its own --quiet entry.
  alias quiet{"quiet", aliasopt(q), help("Alias for -q"), Visible};
};

// Entries are sorted by name and include the built-in --color, --help and --version. One-letter
// names use one dash. The description column follows the widest entries, --count=<uint> and
// --mode=<value>, both 14 characters. Each choice is shown indented under its option with "=".
const char *const kListHelp =
    "USAGE: prog [options] <file>\n"
    "\n"
    "OPTIONS:\n"
    "  --color        - Use colors in output (default=autodetect)\n"
    "  --count=<uint> - How many\n"
    "  --help         - Display available options (--help-hidden for more)\n"
    "  --mode=<value> - Mode to use\n"
    "    =fast        -   Go fast\n"
    "    =slow        -   Go slow\n"
    "  --out=<path>   - Output path\n"
    "                   second line\n"
    "  -q             - Quiet\n"
    "  --quiet        - Alias for -q\n"
    "  --version      - Display the version of this program\n"
    "\nExtra words.\n";

TEST(HelpPrinterTest, ListHelp) {
  SampleOptions options;
  ASSERT_TRUE(parseWith({}).ok);
  // The extra text is added after parsing and is printed at the end of the next help.
  extra_help extra("\nExtra words.\n");
  EXPECT_EQ(captureHelp(false, false), kListHelp);
  // The extra help is printed once.
  EXPECT_EQ(captureHelp(false, false).find("Extra"), std::string::npos);
}

// The built-in --color, --help and --version go to their own categories, and the sample options
// all fall under the general one.
TEST(HelpPrinterTest, CategorizedHelp) {
  SampleOptions options;
  ASSERT_TRUE(parseWith({}).ok);
  EXPECT_EQ(captureHelp(true, false),
            "USAGE: prog [options] <file>\n"
            "\n"
            "OPTIONS:\n"
            "\n"
            "Color Options:\n"
            "\n"
            "  --color        - Use colors in output (default=autodetect)\n"
            "\n"
            "General options:\n"
            "\n"
            "  --count=<uint> - How many\n"
            "  --mode=<value> - Mode to use\n"
            "    =fast        -   Go fast\n"
            "    =slow        -   Go slow\n"
            "  --out=<path>   - Output path\n"
            "                   second line\n"
            "  -q             - Quiet\n"
            "  --quiet        - Alias for -q\n"
            "\n"
            "Generic Options:\n"
            "\n"
            "  --help         - Display available options (--help-hidden for "
            "more)\n"
            "  --version      - Display the version of this program\n");
}

TEST(HelpPrinterTest, ChosenHelpListsHelpList) {
  SampleOptions options;
  ASSERT_TRUE(parseWith({}).ok);
  // The chooser changes help-list for good, so look at it in a child.
  EXPECT_EXIT(
      {
        std::string text;
        StringOutStream out(text);
        printChosenHelp(out, false);
        std::string line = "  --help-list    - Display list of available "
                           "options (--help-list-hidden for more)\n";
        _exit(text.find("\nGeneric Options:\n\n  --help         - Display "
                        "available options (--help-hidden for more)\n" +
                        line) == std::string::npos
                  ? 1
                  : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(HelpPrinterTest, HiddenHelpShowsEverything) {
  SampleOptions options;
  HelpCategory empty("Empty Category", "Nothing in here.");
  HelpCategory extra("Extra Category");
  setting<bool> both("both", help("In two categories"), category(extra),
                     category(empty), HelpHidden);
  // Replace "General options", then add a second: listed under both.
  both.addCategory(generalCategory());
  ASSERT_TRUE(parseWith({}).ok);

  std::string list = captureHelp(false, true);
  // Hidden help adds built-in options not in the normal list.
  EXPECT_NE(list.find("  --stats "), std::string::npos);
  EXPECT_NE(list.find("  --help-list-hidden "), std::string::npos);
  EXPECT_NE(list.find("  -h "), std::string::npos);
  EXPECT_NE(list.find("  --rng-seed=<seed> "), std::string::npos);
  EXPECT_NE(list.find("  --debug-counter=<string> "), std::string::npos);
  // The list layout has no category headings, even with hidden options shown.
  EXPECT_EQ(list.find("Generic Options:"), std::string::npos);

  HelpCategory none("Lonely Category", "Has no options.");
  std::string categorized = captureHelp(true, true);
  // A category with no options is listed with its description and a note, but only when hidden
  // options are shown.
  EXPECT_NE(categorized.find("\nLonely Category:\nHas no options.\n\n"
                             "  This option category has no options.\n"),
            std::string::npos);
  size_t first = categorized.find("  --both ");
  EXPECT_NE(first, std::string::npos);
  // --both is found at least twice in the categorized help, once for each category that lists it.
  EXPECT_NE(categorized.find("  --both ", first + 1), std::string::npos);
  EXPECT_NE(categorized.find("\nExtra Category:\n\n"), std::string::npos);
  // Without hidden options the empty categories are left out.
  EXPECT_EQ(captureHelp(true, false).find("Lonely"), std::string::npos);
}

TEST(HelpPrinterTest, EntriesInASubcommand) {
  CommandScope tiny("tiny", "A small scope");
  // The choice with an empty name is shown as <empty>, and this option is listed both bare and
  // with =<value>. The choice with no description gets no " - " part.
  setting<Mode> level("level", help("Level"), ValueAllowed, sub(tiny),
                      choices(entry("", Mode::Fast, "Nothing given"),
                              entry("slow", Mode::Slow, "")));
  // An option with no name lists each choice as an option of its own, under its help text.
  setting<Mode> pick(sub(tiny), help("Pick one:"),
                     choices(entry("a", Mode::Fast, "First"),
                             entry("bb", Mode::Slow, "Second")));
  setting_list<std::string> eat("eat", PositionalArg, EatsPositionals,
                                sub(tiny), help("Eats"));
  setting<bool> flag("flag", ValueAllowed, value_name("b"), sub(tiny),
                     help("A flag"));
  // Naming the subcommand makes the help show only its options and --help, under a SUBCOMMAND
  // heading.
  ASSERT_TRUE(parseWith({"tiny"}).ok);
  // The global width is 22 (the eating option). Entries of the unnamed
  // option count "-a" as wide as "--a", and the bracketed "[=<b>]" is two
  // wider than counted, so their descriptions start a column or two off.
  EXPECT_EQ(captureHelp(false, false),
            "SUBCOMMAND 'tiny': A small scope\n"
            "\n"
            "USAGE: prog tiny [options] --eat Eats\n"
            "\n"
            "OPTIONS:\n"
            "  Pick one:\n"
            "      -a              - First\n"
            "      --bb             - Second\n"
            "  --eat <string>... - Eats\n"
            "  --flag[=<b>]        - A flag\n"
            "  --help            - Display available options (--help-hidden "
            "for more)\n"
            "  --level           - Level\n"
            "  --level=<value>   - Level\n"
            "    =<empty>        -   Nothing given\n"
            "    =slow\n");
}

TEST(HelpPrinterTest, UsageListsSubcommands) {
  CommandScope one("one", "First");
  CommandScope three("three");
  CommandScope two("twoo", "Second");
  ASSERT_TRUE(parseWith({}).ok);
  std::string text = captureHelp(false, false);
  // A subcommand without a description is printed bare. The name column is as wide as "three".
  EXPECT_EQ(text.substr(0, text.find("OPTIONS:")),
            "USAGE: prog [subcommand] [options]\n"
            "\n"
            "SUBCOMMANDS:\n"
            "\n"
            "  one   - First\n"
            "  three\n"
            "  twoo  - Second\n"
            "\n"
            "  Type \"prog <subcommand> --help\" to get more help on a "
            "specific subcommand\n"
            "\n");
}

TEST(HelpPrinterTest, ValueLines) {
  setting<uint32_t> count("count", initial(5u));
  setting<std::string> text("text");
  setting<Mode> mode("mode", initial(Mode::Fast),
                     choices(entry("fast", Mode::Fast), entry("slow",
                                                              Mode::Slow)));
  setting_list<std::string> list("list");
  // The values set here differ from their defaults, so their lines are printed.
  ASSERT_TRUE(parseWith({"-count=7", "-mode=slow", "-list=x"}).ok);
  std::string lines;
  StringOutStream out(lines);
  count.printValue(out, 10, false);
  text.printValue(out, 10, false); // no default known: only when forced
  text.printValue(out, 10, true);
  mode.printValue(out, 10, false);
  // Forcing the list still prints nothing for it.
  list.printValue(out, 10, true);
  count = 5;
  count.printValue(out, 10, false); // back at its default
  EXPECT_EQ(lines, "  --count     = 7        (default: 5)\n"
                   "  --text      =          (default: *no default*)\n"
                   "    --mode      = slow     (default: fast)\n");
}

TEST(HelpPrinterTest, VersionMessage) {
  std::string text;
  StringOutStream out(text);
  printVersion(out);
  std::string head = "Zorvan (https://trovex.dev):\n  Zorvan version 1.0.0\n"
                     "  Optimized build.\n  Default target: " +
                     defaultTargetTriple() + "\n  Host CPU: ";
  // Only the fixed head is compared, because the host CPU name that follows depends on the
  // machine.
  EXPECT_EQ(text.substr(0, head.size()), head);
  EXPECT_EQ(text.back(), '\n');
  // The CPU line must not report "generic".
  EXPECT_EQ(text.find("generic"), std::string::npos);
#if defined(__x86_64__) && defined(__linux__) && defined(__GLIBC__)
  // On this platform the default target triple is known exactly.
  EXPECT_EQ(defaultTargetTriple(), "x86_64-unknown-linux-gnu");
#endif
}

} // namespace
} // namespace trovex::cl
