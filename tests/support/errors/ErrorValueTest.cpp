// Tests of error values: kinds and texts, joining, printing, codes, and the
// fatal exits.
#include "support/errors/ErrorValue.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace trovex {
namespace {

// Checks error values: each kind's text and system code, the error category's messages, joining
// errors with combineErrors, printing them with printErrors, reading a code with codeOfError, and
// the fatal exits that end the process. printed and memberTexts turn an error into a string so
// expectations can compare plain text. Errors built in a test are handed on to discardError,
// printErrors or codeOfError, or moved into a larger error. The death tests match the exact lines
// written to standard error before the process ends.
std::string printed(ErrorValue error, std::string_view banner = "") {
  std::string text;
  StringOutStream stream(text);
  printErrors(std::move(error), stream, banner);
  return text;
}

ErrorValue undefined(std::string_view name) {
  return makeError<UndefinedVariableError>(name);
}

// Names of the members of a group, or of the single error.
std::string memberTexts(const ErrorValue &error) {
  std::string text;
  // A group gives each member's text followed by ";", and a lone error gives its own text with one
  // ";". This lets a flat group of one and a single error compare alike.
  if (const ErrorGroup *group = error.as<ErrorGroup>()) {
    for (const auto &member : group->members())
      text += member->asText() + ";";
    return text;
  }
  return error.payload()->asText() + ";";
}

TEST(ErrorValueTest, KindTextsAndCodes) {
  const std::error_code inconvertible =
      makeErrorCode(ErrorCode::Inconvertible);
  // The kinds that carry no system code are expected to report the Inconvertible code.
  struct Case {
    ErrorValue error;
    ErrorKind kind;
    std::string text;
    std::error_code code;
  };
  Case cases[] = {
      {makeTextError(makeErrorCode(ErrorCode::FileError), "bad file"),
       ErrorKind::Text, "bad file", makeErrorCode(ErrorCode::FileError)},
      {errorFromCode(std::make_error_code(std::errc::no_such_file_or_directory)),
       ErrorKind::System, "No such file or directory",
       std::make_error_code(std::errc::no_such_file_or_directory)},
      {makeError<NoMatchError>(), ErrorKind::NoMatch,
       "String not found in input", inconvertible},
      {makeError<AlreadyReportedError>(), ErrorKind::AlreadyReported,
       "error previously reported", inconvertible},
      {makeError<NumericOverflowError>(), ErrorKind::NumericOverflow,
       "overflow error", std::make_error_code(std::errc::value_too_large)},
      {undefined("VAR"), ErrorKind::UndefinedVariable,
       "undefined variable: VAR", inconvertible},
  };
  // The loop takes each case by reference because the error is moved out of it at the end of the
  // iteration.
  for (Case &c : cases) {
    // Labels any failure in this iteration with the expected text, so the failing case can be told
    // apart.
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(c.error);
    EXPECT_EQ(c.error.kind(), c.kind);
    EXPECT_EQ(c.error.payload()->asText(), c.text);
    EXPECT_EQ(c.error.payload()->systemCode(), c.code);
    discardError(std::move(c.error));
  }
}

TEST(ErrorValueTest, CategoryMessages) {
  EXPECT_STREQ(errorCategory().name(), "Error");
  EXPECT_EQ(makeErrorCode(ErrorCode::MultipleErrors).message(),
            "Multiple errors");
  EXPECT_EQ(makeErrorCode(ErrorCode::FileError).message(),
            "A file error occurred.");
  EXPECT_FALSE(makeErrorCode(ErrorCode::Inconvertible).message().empty());
  EXPECT_EQ(std::error_code(17, errorCategory()).message(), "Multiple errors");
}

TEST(ErrorValueTest, ErrorFromCodeOfSuccessIsEmpty) {
  // A default error_code means success, so no error value is made from it.
  EXPECT_FALSE(errorFromCode(std::error_code()));
}

TEST(ErrorValueTest, AsGivesTheKindOrNull) {
  ErrorValue error = undefined("X");
  // as gives a typed pointer only when the payload is of the requested kind; otherwise it gives
  // null.
  ASSERT_NE(error.as<UndefinedVariableError>(), nullptr);
  EXPECT_EQ(error.as<UndefinedVariableError>()->name(), "X");
  EXPECT_EQ(error.as<NoMatchError>(), nullptr);
  discardError(std::move(error));
}

TEST(CombineErrorsTest, EmptySidesGiveTheOtherError) {
  // An empty side adds nothing, so the result is the other error unchanged rather than a group of
  // one.
  ErrorValue left = combineErrors(ErrorValue(), undefined("A"));
  ASSERT_TRUE(left);
  EXPECT_EQ(left.kind(), ErrorKind::UndefinedVariable);
  ErrorValue right = combineErrors(undefined("B"), ErrorValue());
  EXPECT_EQ(right.kind(), ErrorKind::UndefinedVariable);
  EXPECT_FALSE(combineErrors(ErrorValue(), ErrorValue()));
  discardError(std::move(left));
  discardError(std::move(right));
}

TEST(CombineErrorsTest, OrderAndFlattening) {
  // Two plain errors become a group with the left error first.
  ErrorValue pair = combineErrors(undefined("A"), undefined("B"));
  EXPECT_EQ(pair.kind(), ErrorKind::Group);
  EXPECT_EQ(memberTexts(pair),
            "undefined variable: A;undefined variable: B;");

  // A group on the left keeps its members, and the new error is appended after them.
  ErrorValue three = combineErrors(std::move(pair), undefined("C"));
  EXPECT_EQ(memberTexts(three), "undefined variable: A;undefined variable: "
                                "B;undefined variable: C;");

  // A group on the right is spliced in after the left error rather than nested, giving Z, A, B.
  ErrorValue front = combineErrors(
      undefined("Z"), combineErrors(undefined("A"), undefined("B")));
  EXPECT_EQ(memberTexts(front), "undefined variable: Z;undefined variable: "
                                "A;undefined variable: B;");

  ErrorValue four =
      combineErrors(combineErrors(undefined("A"), undefined("B")),
                    combineErrors(undefined("C"), undefined("D")));
  // Joining two groups of two gives four plain members and no inner groups.
  ASSERT_EQ(four.as<ErrorGroup>()->members().size(), 4u);
  for (const auto &member : four.as<ErrorGroup>()->members())
    EXPECT_NE(member->kind(), ErrorKind::Group);
  // A group as a whole reports the MultipleErrors code.
  EXPECT_EQ(four.payload()->systemCode(),
            makeErrorCode(ErrorCode::MultipleErrors));
  discardError(std::move(three));
  discardError(std::move(front));
  discardError(std::move(four));
}

TEST(PrintErrorsTest, Texts) {
  // An empty error prints nothing, not even the banner.
  EXPECT_EQ(printed(ErrorValue(), "banner: "), "");
  EXPECT_EQ(printed(combineErrors(undefined("A"), undefined("B"))),
            "undefined variable: A\nundefined variable: B\n");
  // The banner prefixes the line, and each error ends with a newline.
  EXPECT_EQ(printed(makeError<NoMatchError>(), "error: "),
            "error: String not found in input\n");
}

TEST(PrintErrorsTest, GroupWriteToListsMembers) {
  ErrorValue group = combineErrors(undefined("A"), makeError<NoMatchError>());
  // A group's own text is a "Multiple errors:" header followed by one line per member.
  EXPECT_EQ(group.payload()->asText(),
            "Multiple errors:\nundefined variable: A\nString not found in "
            "input\n");
  discardError(std::move(group));
}

TEST(CodeOfErrorTest, Codes) {
  // An empty error gives the default success code.
  EXPECT_EQ(codeOfError(ErrorValue()), std::error_code());
  EXPECT_EQ(codeOfError(errorFromCode(
                std::make_error_code(std::errc::permission_denied))),
            std::errc::permission_denied);
  // A group gives its last member's code.
  EXPECT_EQ(codeOfError(combineErrors(
                makeError<NumericOverflowError>(),
                errorFromCode(std::make_error_code(std::errc::io_error)))),
            std::errc::io_error);
}

using ErrorValueDeathTest = ::testing::Test;

TEST_F(ErrorValueDeathTest, InconvertibleCodeIsFatal) {
  // NoMatch has no system code, so asking for one ends the process with a line holding the
  // Inconvertible message.
  EXPECT_DEATH((void)codeOfError(makeError<NoMatchError>()),
               "^ZORVAN ERROR: " +
                   makeErrorCode(ErrorCode::Inconvertible).message() + "\n");
}

TEST_F(ErrorValueDeathTest, FatalErrorLine) {
  // The trailing $ checks that nothing is printed after the fatal line.
  EXPECT_DEATH(fatalError("something broke"),
               "^ZORVAN ERROR: something broke\n$");
}

TEST_F(ErrorValueDeathTest, OutOfMemoryLines) {
  EXPECT_DEATH(outOfMemory("Allocation failed"),
               "^ZORVAN ERROR: out of memory\nAllocation failed\n$");
}

TEST_F(ErrorValueDeathTest, UnreachableLines) {
  // With a message, the message line comes before the UNREACHABLE line. With a null message and a
  // file and line, the location goes into that line instead.
  EXPECT_DEATH(unreachable("unexpected match type"),
               "^unexpected match type\nUNREACHABLE executed!\n");
  EXPECT_DEATH(unreachable(nullptr, "File.cpp", 42),
               "^UNREACHABLE executed at File.cpp:42!\n");
}

} // namespace
} // namespace trovex
