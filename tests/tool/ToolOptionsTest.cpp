// The tool's options as the argument parser fills them.
#include "tool/ToolOptions.h"

#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

// Parses args (after the program name) into the tool's options; returns the
// error text, "" when the parse succeeded.
std::string parse(std::vector<const char *> args) {
  // The options are global, so values from an earlier parse would otherwise add to this one.
  cl::OptionRegistry::get().resetForNextParse();
  // The parser treats the first argument as the program name, which appears as "trovex" in error
  // messages.
  args.insert(args.begin(), "trovex");
  std::string errors;
  StringOutStream stream(errors);
  if (cl::parseArguments(int(args.size()), args.data(), "", &stream))
    return "";
  // A failure with no text is turned into "failed" so it cannot be mistaken for success, which
  // returns "".
  return errors.empty() ? "failed" : errors;
}

std::vector<std::string> list(const cl::setting_list<std::string> &option) {
  return option.values();
}

// "-check-prefixes=AA,BB" is split at commas and "-check-prefix=CC" is appended after it, in
// command-line order; the lone positional argument is the check file, and the input file defaults
// to "-".
TEST(ToolOptionsTest, PrefixesKeepCommandLineOrder) {
  ASSERT_EQ(parse({"-check-prefixes=AA,BB", "-check-prefix=CC",
                   "--comment-prefixes=X,Y", "t.check"}),
            "");
  EXPECT_EQ(list(toolopt::checkPrefixes),
            (std::vector<std::string>{"AA", "BB", "CC"}));
  EXPECT_EQ(list(toolopt::commentPrefixes),
            (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(toolopt::checkFileName.getValue(), "t.check");
  EXPECT_EQ(toolopt::inputFileName.getValue(), "-");
}

// The parser keeps everything after the D as one value, including "=1" and a value with no equal
// sign.
TEST(ToolOptionsTest, DefineValuesAreGluedToTheLetter) {
  ASSERT_EQ(parse({"-DFOO=bar", "-D=1", "-D#X=2", "-DY"}), "");
  EXPECT_EQ(list(toolopt::globalDefines),
            (std::vector<std::string>{"FOO=bar", "=1", "#X=2", "Y"}));
}

TEST(ToolOptionsTest, RepeatableAndSingleOptions) {
  // Repeating -v, -vv or -allow-unused-prefixes is accepted, but a second -input-file is an error.
  EXPECT_EQ(parse({"-v", "-v", "-vv", "-vv", "-allow-unused-prefixes",
                   "-allow-unused-prefixes"}),
            "");
  EXPECT_TRUE(toolopt::verbose);
  EXPECT_TRUE(toolopt::veryVerbose);
  EXPECT_EQ(parse({"-input-file=a", "-input-file=b"}),
            "trovex: for the --input-file option: may only occur zero or one "
            "times!\n");
}

// Each dump option keeps every occurrence in order; an unknown mode name and a negative context
// are rejected with the parser's messages.
TEST(ToolOptionsTest, DumpOptionValues) {
  ASSERT_EQ(parse({"-dump-input=never", "-dump-input=always",
                   "-dump-input-filter=annotation", "-dump-input-context=2",
                   "-dump-input-context=7"}),
            "");
  EXPECT_EQ(toolopt::dumpInput.values(),
            (std::vector<DumpMode>{DumpMode::Never, DumpMode::Always}));
  EXPECT_EQ(toolopt::dumpInputFilter.values(),
            std::vector<DumpFilter>{DumpFilter::Annotation});
  EXPECT_EQ(toolopt::dumpInputContext.values(),
            (std::vector<uint32_t>{2, 7}));
  EXPECT_EQ(parse({"-dump-input=bogus"}),
            "trovex: for the --dump-input option: Cannot find option named "
            "'bogus'!\n");
  EXPECT_EQ(parse({"-dump-input-context=-1"}),
            "trovex: for the --dump-input-context option: '-1' value invalid "
            "for uint argument!\n");
}

} // namespace
} // namespace trovex
