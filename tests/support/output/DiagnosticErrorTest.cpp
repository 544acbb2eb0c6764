// Tests of the located-diagnostic error kind.
#include "support/output/DiagnosticError.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// The diagnostic points at start + 7, the V of VAR. Columns count from 1, so the report says
// column 8, and the caret line marks offsets 7 to 10 with one caret and two tildes.
TEST(DiagnosticErrorTest, WritesTheDiagnostic) {
  SourceBuffers buffers;
  unsigned id = buffers.addBuffer(copyText("x = [[#VAR + 1]]\n", "c.txt"));
  const char *start = buffers.bufferAt(id).start();
  SourceSpan range{start + 7, start + 10};
  ErrorValue error =
      makeDiagnosticError(buffers, start + 7, "undefined variable: VAR", range);
  ASSERT_TRUE(error);
  EXPECT_EQ(error.kind(), ErrorKind::Diagnostic);
  // A diagnostic error is expected to carry the inconvertible code as its system code.
  EXPECT_EQ(error.payload()->systemCode(),
            makeErrorCode(ErrorCode::Inconvertible));

  DiagnosticError *diagnostic = error.as<DiagnosticError>();
  ASSERT_NE(diagnostic, nullptr);
  EXPECT_EQ(diagnostic->range().start, range.start);
  EXPECT_EQ(diagnostic->range().end, range.end);
  EXPECT_EQ(diagnostic->message().kind, DiagSeverity::Error);

  std::string text;
  StringOutStream stream(text);
  error.payload()->writeTo(stream);
  EXPECT_EQ(text, "c.txt:1:8: error: undefined variable: VAR\n"
                  "x = [[#VAR + 1]]\n"
                  "       ^~~\n");
  // asText() yields the same text as writeTo(). discardError() takes the error by move, ending its
  // use here.
  EXPECT_EQ(error.payload()->asText(), text);
  discardError(std::move(error));
}

} // namespace
} // namespace trovex
