// Declarations of trovex-suite's options: names, value names, initial
// values, help texts and the sub-commands they belong to. The declaration
// order is the registration order, which the help listing follows.
#include "suite/SuiteOptions.h"

namespace trovex::suiteopt {

// These scopes sit outside the anonymous namespace, so they have external linkage and other files
// can refer to them.
cl::CommandScope generateCommand("generate",
                                 "Print check lines for a tool's output");
cl::CommandScope updateCommand(
    "update", "Refresh the check lines of test files from their RUN lines");
cl::CommandScope lintCommand(
    "lint", "Report check lines that check nothing (misspelt directives)");

namespace {
// The categories are file-local and only group options in the help listing.
cl::HelpCategory writingCategory("Writing check lines");
cl::HelpCategory updateCategory("Updating test files");
cl::HelpCategory lintCategory("Linting check files");
} // namespace

// One option serves two sub-commands, generate and lint, whose defaults differ as the help text
// says.
cl::setting_list<std::string> checkPrefixes(
    "check-prefix", cl::value_name("prefix"), cl::sub(generateCommand),
    cl::sub(lintCommand), cl::category(writingCategory),
    cl::help("generate: the prefix of the written lines (default CHECK);\n"
             "lint: a prefix to look for (default: the RUN lines' prefixes)"));

// Repeatable, so several label patterns may be given.
cl::setting_list<std::string> labels(
    "label", cl::value_name("regex"), cl::sub(generateCommand),
    cl::sub(updateCommand), cl::category(writingCategory),
    cl::help("An output line matching <regex> starts a block and becomes\n"
             "its CHECK-LABEL line"));

cl::setting_list<std::string> variables(
    "var", cl::value_name("NAME=REGEX"), cl::sub(generateCommand),
    cl::sub(updateCommand), cl::category(writingCategory),
    cl::help("Texts matching REGEX become variables NAME_0, NAME_1, ...,\n"
             "numbered in each block by first appearance"));

// Comma splitting lets one occurrence name several sets, like giving --rules more than once.
cl::setting_list<std::string> ruleSets(
    "rules", cl::value_name("set"), cl::CommaSplit, cl::sub(generateCommand),
    cl::sub(updateCommand), cl::category(writingCategory),
    cl::help("Built-in variable rules: 'ir' (%12, !7, #3), 'asm' (.LBB0_3,\n"
             ".Ltmp12) or 'hex' (addresses of 8 or more hex digits)"));

// The value must be glued to the name, as in -DNAME=VALUE, which is the same form readCheckedRun
// reads from RUN lines.
cl::setting_list<std::string> defines(
    "D", cl::ValueAlwaysGlued, cl::value_name("NAME=VALUE"),
    cl::sub(generateCommand), cl::sub(updateCommand),
    cl::category(writingCategory),
    cl::help("Write every occurrence of VALUE as [[NAME]]"));

// The boolean options here use the names readCheckedRun recognises on a RUN line's trovex stage.
cl::setting<bool> matchFullLines(
    "match-full-lines", cl::sub(generateCommand), cl::category(writingCategory),
    cl::help("Write lines that pass under --match-full-lines"));

cl::setting<bool> strictWhitespace(
    "strict-whitespace", cl::sub(generateCommand),
    cl::category(writingCategory),
    cl::help("Write lines that pass under --strict-whitespace"));

cl::setting<bool> ignoreCase("ignore-case", cl::sub(generateCommand),
                             cl::category(writingCategory),
                             cl::help("Write lines that pass under --ignore-case"));

cl::setting<bool> enableVarScope(
    "enable-var-scope", cl::sub(generateCommand), cl::category(writingCategory),
    cl::help("Write lines that pass under --enable-var-scope"));

cl::setting<bool> allowEmpty("allow-empty", cl::sub(generateCommand),
                             cl::category(writingCategory),
                             cl::help("Accept an empty output"));

// The initial "-" stands for standard input, the same reading readCheckedRun gives --input-file=-.
cl::setting<std::string> inputFile(
    "input-file", cl::value_name("filename"), cl::sub(generateCommand),
    cl::category(writingCategory),
    cl::help("The output to write checks for (defaults to stdin)"),
    cl::initial(std::string("-")));

// Positional arguments are bound to update only, so they do not clash with lint's own positional
// list.
cl::setting_list<std::string> testFiles(cl::PositionalArg, cl::help("<test>..."),
                                        cl::sub(updateCommand));

cl::setting_list<std::string> substitutions(
    "subst", cl::value_name("%NAME=VALUE"), cl::sub(updateCommand),
    cl::category(updateCategory),
    cl::help("Replace %NAME by VALUE in RUN lines (besides %s, %S, %t, %%)"));

// runShellCommand takes such a limit and reads 0 as no limit.
cl::setting<uint32_t> timeoutSeconds(
    "timeout", cl::value_name("seconds"), cl::sub(updateCommand),
    cl::category(updateCategory), cl::initial(uint32_t(60)),
    cl::help("Time each RUN command may take (default 60)"));

// Only the two listed choices are accepted, and Fix is the initial mode.
cl::setting<UpdateMode> mode(
    "mode", cl::value_name("mode"), cl::sub(updateCommand),
    cl::category(updateCategory), cl::initial(UpdateMode::Fix),
    cl::help("Which blocks are written anew"),
    cl::choices(cl::entry("fix", UpdateMode::Fix,
                          "Only blocks that fail on the new output (default)"),
                cl::entry("all", UpdateMode::All, "Every block")));

cl::setting<bool> allowUnused(
    "allow-unused", cl::sub(updateCommand), cl::category(updateCategory),
    cl::help("Add --allow-unused-prefixes to a RUN line whose prefix would\n"
             "be left without lines"));

cl::setting<bool> dryRun("dry-run", cl::sub(updateCommand),
                         cl::category(updateCategory),
                         cl::help("Print a unified diff and write nothing"));

// The interplay between this option, --write and the CI variable is described in the help texts.
cl::setting<bool> checkOnly(
    "check", cl::sub(updateCommand), cl::category(updateCategory),
    cl::help("Write nothing; exit 1 when any file would change (the default\n"
             "when the environment variable CI is set)"));

cl::setting<bool> write("write", cl::sub(updateCommand),
                        cl::category(updateCategory),
                        cl::help("Write the files even when CI is set"));

// The initial 0 selects the number of cores, as the help says.
cl::setting<uint32_t> jobs(
    "j", cl::value_name("N"), cl::sub(updateCommand),
    cl::category(updateCategory), cl::initial(uint32_t(0)),
    cl::help("Update N files at once (default: the number of cores)"));

// The positional files of lint, kept apart from update's testFiles by sub-command.
cl::setting_list<std::string> lintFiles(cl::PositionalArg, cl::help("<file>..."),
                                        cl::sub(lintCommand));

// Comma splitting lets "COM,RUN" give two prefixes in one occurrence.
cl::setting_list<std::string> commentPrefixes(
    "comment-prefixes", cl::value_name("prefixes"), cl::CommaSplit,
    cl::sub(lintCommand), cl::category(lintCategory),
    cl::help("Comment prefixes whose lines are not examined (default COM,RUN)"));

} // namespace trovex::suiteopt
