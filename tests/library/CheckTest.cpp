// The public checking interface: results, structured diagnostics, parsed
// checks run many times, and checks that cannot run.
#include "trovex/Check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace trovex {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// A pass is status 0 with no text on either stream and no structured diagnostics.
TEST(LibraryCheckTest, PassingCheckWritesNothing) {
  CheckResult result = check("CHECK: hello\nCHECK-NEXT: world\n",
                             "hello\nworld\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(result.passed());
  EXPECT_EQ(result.stderrText, "");
  EXPECT_EQ(result.stdoutText, "");
  EXPECT_TRUE(result.diagnostics.empty());
}

// "there" sits between the two matches. The column is 13 because "CHECK-NEXT: " is 12 bytes, and
// "input" and "check" are the names given to texts passed as plain strings.
TEST(LibraryCheckTest, FailureGivesLocatedDiagnosticsWithNotesAndTheDump) {
  CheckResult result = check("CHECK: hello\nCHECK-NEXT: world\n",
                             "hello\nthere\nworld\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.stderrText,
              StartsWith("check:2:13: error: CHECK-NEXT: is not on the line "
                         "after the previous match\n"));
  EXPECT_THAT(result.stderrText, HasSubstr("Input file: input\n"
                                           "Check file: check\n"));
  // The error is the only diagnostic; its notes hang under it rather than beside it.
  ASSERT_EQ(result.diagnostics.size(), 1u);
  const Diagnostic &error = result.diagnostics[0];
  EXPECT_EQ(error.kind, DiagnosticKind::Error);
  EXPECT_EQ(error.file, "check");
  EXPECT_EQ(error.line, 2u);
  EXPECT_EQ(error.column, 13u);
  EXPECT_EQ(error.message,
            "CHECK-NEXT: is not on the line after the previous match");
  // The notes point into the input; the dump is no diagnostic.
  ASSERT_FALSE(error.notes.empty());
  for (const Diagnostic &note : error.notes) {
    EXPECT_EQ(note.kind, DiagnosticKind::Note);
    EXPECT_EQ(note.file, "input");
  }
  EXPECT_EQ(error.notes[0].line, 3u);
}

// Settings that the command refuses give its status-2 message, without a
// place, in the result rather than as an exception or an exit.
TEST(LibraryCheckTest, InvalidSettingsComeBackAsStatusTwo) {
  struct Case {
    const char *name;
    CheckSettings settings;
    const char *stderrText;
  };
  CheckSettings badPrefix;
  badPrefix.checkPrefixes = {"1X"};
  CheckSettings noEqual;
  noEqual.defines = {"NAME"};
  CheckSettings emptyName;
  emptyName.defines = {"=3"};
  const Case cases[] = {
      {"bad prefix", badPrefix,
       "error: supplied check prefix must start with a letter and contain "
       "only alphanumeric characters, hyphens, and underscores: '1X'\n"},
      {"no equal sign", noEqual,
       "Missing equal sign in command-line definition '-DNAME'\n"},
      {"no name", emptyName,
       "Missing variable name in command-line definition '-D=3'\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    CheckResult result = check("CHECK: a\n", "a\n", c.settings);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.stderrText, c.stderrText);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].kind, DiagnosticKind::Error);
    EXPECT_EQ(result.diagnostics[0].file, "");
    EXPECT_EQ(result.diagnostics[0].line, 0u);
    // The diagnostic's message is the text without its newline and without a leading "error: " (7
    // bytes), which only the prefix case has.
    EXPECT_EQ(result.diagnostics[0].message + "\n",
              std::string(c.stderrText).substr(
                  std::string(c.stderrText).starts_with("error: ") ? 7 : 0));
  }
}

// One parse is run over many inputs and must agree with a fresh one-shot check each time: "3
// apples/4 pears" passes, "3/5" fails, an empty input is refused, and a lone "7 apples" lacks its
// pears.
TEST(LibraryCheckTest, ParsedCheckRunsManyInputsAndAgreesWithOneShotChecks) {
  const std::string checkText = "CHECK: [[#N:]] apples\nCHECK: [[#N+1]] pears\n";
  std::shared_ptr<const ParsedCheck> parsed = ParsedCheck::parse(checkText);
  ASSERT_TRUE(parsed->ok());
  EXPECT_EQ(parsed->readResult().status, 0);
  const char *inputs[] = {"3 apples\n4 pears\n", "3 apples\n5 pears\n",
                          "9 apples\n10 pears\n", "", "7 apples\n"};
  // Twice over, so that a run that leaves values behind shows.
  for (int round = 0; round < 2; ++round) {
    for (const char *input : inputs) {
      SCOPED_TRACE(input);
      CheckResult once = check(checkText, input);
      CheckResult parsedRun = parsed->run(input);
      EXPECT_EQ(parsedRun.status, once.status);
      EXPECT_EQ(parsedRun.stderrText, once.stderrText);
      EXPECT_EQ(parsedRun.diagnostics.size(), once.diagnostics.size());
    }
  }
  // After all those runs the parsed check still passes and fails as it did at first, so no
  // captured N carried over.
  EXPECT_EQ(parsed->run(inputs[0]).status, 0);
  EXPECT_EQ(parsed->run(inputs[1]).status, 1);
}

// N is read as hex "ff", so [[#N+1]] must match "100" on the next line. The listing is sorted by
// name and writes numbers in their own formats, hence "1F" for BASE and "ff" for N.
TEST(LibraryCheckTest, VariablesWithAValueAreListedByName) {
  CheckSettings settings;
  settings.defines = {"GREETING=hi", "#%X,BASE=0x1F"};
  CheckResult result =
      check("CHECK: [[WORD:[a-z]+]] [[#%x,N:]]\nCHECK: [[#N+1]]\n",
            "abc ff\n100\n", settings);
  ASSERT_EQ(result.status, 0) << result.stderrText;
  ASSERT_EQ(result.variables.size(), 4u);
  const struct {
    const char *name;
    const char *value;
    bool numeric;
  } expected[] = {{"BASE", "1F", true},
                  {"GREETING", "hi", false},
                  {"N", "ff", true},
                  {"WORD", "abc", false}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(result.variables[i].name, expected[i].name);
    EXPECT_EQ(result.variables[i].value, expected[i].value);
    EXPECT_EQ(result.variables[i].numeric, expected[i].numeric);
  }
}

// An unclosed "[[" gives status 1 with a message but no input dump.
TEST(LibraryCheckTest, LoneBracketEndsTheCheckWithStatusOne) {
  CheckResult result = check("CHECK: [[X]\n", "a\n");
  EXPECT_EQ(result.status, 1);
  EXPECT_FALSE(result.stderrText.empty());
  EXPECT_EQ(result.stderrText.find("Input was:"), std::string::npos);
}

// The parse error is kept and given back by every run with the same text and status 2; the run
// never tries to open its input, or the missing file would show in the text.
TEST(LibraryCheckTest, UnreadableCheckIsReportedByEveryRunWithoutReadingInput) {
  std::shared_ptr<const ParsedCheck> parsed =
      ParsedCheck::parse("CHECK: [[#N+]]\n");
  EXPECT_FALSE(parsed->ok());
  EXPECT_EQ(parsed->readResult().status, 2);
  ASSERT_FALSE(parsed->readResult().diagnostics.empty());
  EXPECT_EQ(parsed->readResult().diagnostics[0].file, "check");
  CheckResult run =
      parsed->run(TextSource::fromFile("/nonexistent/trovex-input"));
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.stderrText, parsed->readResult().stderrText);
}

// Missing files are reported with the path and the system's reason, the input and the check each
// by its own wording.
TEST(LibraryCheckTest, FilesAreReadWhereTheCommandReadsThem) {
  CheckResult missingInput = check(TextSource::fromText("CHECK: a\n", "c"),
                                   TextSource::fromFile("/nonexistent/in"));
  EXPECT_EQ(missingInput.status, 2);
  EXPECT_EQ(missingInput.stderrText,
            "Could not open input file '/nonexistent/in': No such file or "
            "directory\n");
  CheckResult missingCheck = check(TextSource::fromFile("/nonexistent/c"),
                                   TextSource::fromText("a\n", "in"));
  EXPECT_EQ(missingCheck.stderrText,
            "Could not open check file '/nonexistent/c': No such file or "
            "directory\n");
}

// An empty input is refused with status 2 and a flag, even though CHECK-NOT would pass; with
// allowEmpty the same check passes.
TEST(LibraryCheckTest, EmptyInputIsRefusedUnlessAllowed) {
  CheckResult refused = check("CHECK-NOT: a\n", "");
  EXPECT_EQ(refused.status, 2);
  EXPECT_TRUE(refused.emptyInputRefused);
  EXPECT_EQ(refused.stderrText, "Trovex error: 'input' is empty.\n");
  CheckSettings allow;
  allow.allowEmpty = true;
  CheckResult allowed = check("CHECK-NOT: a\n", "", allow);
  EXPECT_EQ(allowed.status, 0);
  EXPECT_FALSE(allowed.emptyInputRefused);
}

TEST(LibraryCheckTest, NulBytesAndInvalidUtf8AreOrdinaryInput) {
  // The explicit length keeps the NUL byte, which would otherwise end the C string at "a".
  const std::string input("a\0b\xff\xfe tail\n", 10);
  EXPECT_EQ(check("CHECK: tail\n", input).status, 0);
  CheckResult failed = check("CHECK: missing\n", input);
  EXPECT_EQ(failed.status, 1);
  EXPECT_THAT(failed.stderrText, HasSubstr("expected string not found"));
}

// Escape sequences appear only when color is set, and colour never changes the status.
TEST(LibraryCheckTest, ColourIsTheSettingsChoice) {
  CheckSettings colored;
  colored.color = true;
  CheckResult on = check("CHECK: b\n", "a\n", colored);
  CheckResult off = check("CHECK: b\n", "a\n");
  EXPECT_THAT(on.stderrText, HasSubstr("\x1b["));
  EXPECT_EQ(off.stderrText.find('\x1b'), std::string::npos);
  EXPECT_EQ(on.status, off.status);
}

// The help mode makes the parsed check not ok, yet running it gives status 0 with the help on the
// output text and nothing on the error text.
TEST(LibraryCheckTest, DumpHelpGoesToTheOutputText) {
  CheckSettings help;
  help.dumpInput = InputDumpMode::Help;
  std::shared_ptr<const ParsedCheck> parsed =
      ParsedCheck::parse("CHECK: a\n", help);
  EXPECT_FALSE(parsed->ok());
  CheckResult result = parsed->run("a\n");
  EXPECT_EQ(result.status, 0);
  EXPECT_THAT(result.stdoutText,
              StartsWith("The following description was requested by "
                         "-dump-input=help"));
  EXPECT_EQ(result.stderrText, "");
}

// Never leaves out the dump even on failure; Always adds it even on a pass, without turning it
// into a diagnostic.
TEST(LibraryCheckTest, DumpSettingsShapeTheDump) {
  CheckSettings never;
  never.dumpInput = InputDumpMode::Never;
  CheckResult quiet = check("CHECK: b\n", "a\n", never);
  EXPECT_EQ(quiet.status, 1);
  EXPECT_EQ(quiet.stderrText.find("Input was:"), std::string::npos);
  CheckSettings always;
  always.dumpInput = InputDumpMode::Always;
  CheckResult dumped = check("CHECK: a\n", "a\n", always);
  EXPECT_EQ(dumped.status, 0);
  EXPECT_THAT(dumped.stderrText, HasSubstr("Input was:\n<<<<<<\n"));
  EXPECT_TRUE(dumped.diagnostics.empty());
}

} // namespace
} // namespace trovex
