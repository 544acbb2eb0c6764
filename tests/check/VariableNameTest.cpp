// Tests for the variable-name reader: what a name is, where it stops, and
// the two diagnostics with their locations and ranges.
#include "check/VariableName.h"

#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"

#include <gtest/gtest.h>

namespace trovex {
namespace {

// Each case gives the text, the name expected, whether it is the pseudo kind, and what must remain
// in the view once the reader has advanced past the name. A leading '$' stays part of the name,
// '@' marks the pseudo kind, and reading stops at the first byte that cannot continue a name:
// "a-b" reads "a" and leaves "-b".
TEST(VariableNameTest, ReadsNames) {
  struct Case {
    std::string_view text;
    std::string_view name;
    bool isPseudo;
    std::string_view rest;
  } cases[] = {
      {"FOO", "FOO", false, ""},
      {"_x9:abc", "_x9", false, ":abc"},
      {"$Global+1", "$Global", false, "+1"},
      {"@LINE - 1", "@LINE", true, " - 1"},
      {"a-b", "a", false, "-b"},
      {"Z", "Z", false, ""},
  };
  SourceBuffers buffers;
  for (const Case &c : cases) {
    // The text is registered first so that the view lies inside a named buffer; that is what lets
    // the failure cases below report "names:1:1".
    unsigned id = buffers.addBuffer(copyText(c.text, "names"));
    std::string_view text = buffers.bufferAt(id).text();
    Result<VariableName> name = parseVariableName(text, buffers);
    ASSERT_TRUE(name) << c.text;
    EXPECT_EQ(name->name, c.name);
    EXPECT_EQ(name->isPseudo, c.isPseudo) << c.text;
    EXPECT_EQ(text, c.rest) << c.text;
  }
}

// Each expected string is a full rendering: buffer name, line and column, message, the source
// line, then a caret whose tildes cover the rejected bytes ("9X" gives ^~, "$$A" gives ^~~). Empty
// text has a message of its own over an empty source line.
TEST(VariableNameTest, RejectsMalformedNames) {
  struct Case {
    std::string_view text;
    std::string expected;
  } cases[] = {
      {"", "names:1:1: error: empty variable name\n\n^\n"},
      {"9X", "names:1:1: error: invalid variable name\n9X\n^~\n"},
      {"$", "names:1:1: error: invalid variable name\n$\n^\n"},
      {"@1", "names:1:1: error: invalid variable name\n@1\n^~\n"},
      {"$$A", "names:1:1: error: invalid variable name\n$$A\n^~~\n"},
      {" A", "names:1:1: error: invalid variable name\n A\n^~\n"},
  };
  SourceBuffers buffers;
  for (const Case &c : cases) {
    unsigned id = buffers.addBuffer(copyText(c.text, "names"));
    std::string_view text = buffers.bufferAt(id).text();
    Result<VariableName> name = parseVariableName(text, buffers);
    ASSERT_FALSE(name) << c.text;
    // On failure the reader leaves its argument untouched, so a caller can go on from the same
    // place.
    EXPECT_EQ(text, c.text) << "a failed read consumes nothing";
    std::string out;
    StringOutStream stream(out);
    name.takeError().payload()->writeTo(stream);
    stream.flush();
    EXPECT_EQ(out, c.expected) << c.text;
  }
}

// startsVariableName must predict, from the first bytes alone, whether a full read succeeds,
// including empty text, lone sigils, leading digits and leading punctuation or space.
TEST(VariableNameTest, StartsVariableNameAgreesWithTheReader) {
  SourceBuffers buffers;
  for (std::string_view text : {"", "$", "@", "x", "_1", "$x", "@LINE", "1x",
                                "$1", "@@x", "-x", "(x", " x", "x+1"}) {
    unsigned id = buffers.addBuffer(copyText(text, "check.txt"));
    std::string_view registered = buffers.bufferAt(id).text();
    Result<VariableName> name = parseVariableName(registered, buffers);
    EXPECT_EQ(startsVariableName(text), name.ok()) << text;
    // The error of a failed read is taken out and discarded so that no error value is left
    // unconsumed.
    if (!name)
      discardError(name.takeError());
  }
}

} // namespace
} // namespace trovex
