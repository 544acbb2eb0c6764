// Tests of numbered-field patterns: splitting, layout and argument styles.
#include "support/output/FormatText.h"

#include "support/output/OutStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace trovex {
namespace {

// formatText() results can be streamed and chained, and str() returns the text. Arguments may be
// literals, strings, and signed or unsigned integers.
TEST(FormatTextTest, WritesToStream) {
  std::string text;
  StringOutStream stream(text);
  stream << formatText("{0}: {1} string found in input", "CHECK-NEXT",
                       std::string("expected"))
         << formatText(" ({0} out of {1})", 2, 5u);
  EXPECT_EQ(text, "CHECK-NEXT: expected string found in input (2 out of 5)");
  EXPECT_EQ(formatText("#{0}", 12).str(), "#12");
}

TEST(FormatTextTest, PatternsAndArguments) {
  // The index cases show that a field whose index cannot be read writes nothing. An index past the
  // last argument writes the text between the braces. Indexes take radix prefixes, so {0x1} picks
  // B and {010} picks I, index 8 in octal.
  struct Case {
    const char *pattern;
    std::vector<FormatArg> args;
    const char *expected;
  };
  // A doubled open brace gives one literal brace, while close braces and unclosed fields are
  // copied as they stand. In "{0{1}" the field starts at the last open brace. Right alignment is
  // the default, '-' pads on the right, and '=' centres with the extra fill on the right (5 - 2 =
  // 3 gives one before, two after). A character before the sign is the fill. A width narrower than
  // the text is ignored, and an option after ':' limits text length, so "{0 , -4 : 1 }" gives "a
  // ".
  const Case cases[] = {
      // Braces.
      {"{{0}", {"A"}, "{0}"},
      {"{{{0}", {"A"}, "{A"},
      {"{{{{", {}, "{{"},
      {"}}", {}, "}}"},
      {"a}b", {"A"}, "a}b"},
      {"{0", {"A"}, "{0"},
      {"{0{1}", {"A", "B"}, "{0B"},
      {"x{", {}, "x{"},
      // Indexes.
      {"{x}", {"A"}, ""},
      {"[{}]", {"A"}, "[]"},
      {"{ 1 }", {"A", "B"}, "B"},
      {"{5}", {"A", "B"}, "5"},
      {"{ 5 ,3}", {"A"}, " 5 ,3"},
      {"{0x1}{010}", {"A", "B", "C", "D", "E", "F", "G", "H", "I"}, "BI"},
      // Layout.
      {"{0,5}", {"ab"}, "   ab"},
      {"{0,-5}", {"ab"}, "ab   "},
      {"{0,=5}", {"ab"}, " ab  "},
      {"{0,+5}", {"ab"}, "   ab"},
      {"{0,*-5}", {"ab"}, "ab***"},
      {"{0,.=6}", {"ab"}, "..ab.."},
      {"{0,1}", {"abc"}, "abc"},
      {"{0,-}", {"ab"}, "ab"},
      {"{0,=}", {"ab"}, "ab"},
      {"{0,}", {"ab"}, "ab"},
      {"{0 , -4 : 1 }", {"ab"}, "a   "},
      // A width that cannot be read is none; options follow its prefix.
      {"{0,0x:3}", {"abcdef"}, "abc"},
      {"{0,08:3}", {"abcdef"}, "abcdef"},
      {"{0,4294967296:3}", {"abcdef"}, "abcdef"},
      {"{0,0x100000000}", {"ab"}, "ab"},
      // Text options.
      {"{0:3}", {"abcdef"}, "abc"},
      {"{0:10}", {"abc"}, "abc"},
      {"{0:3x}", {"abcdef"}, "abcdef"},
      // Integer options.
      {"{0}", {-42}, "-42"},
      {"{0:x}", {255}, "0xff"},
      {"{0:x+}", {255}, "0xff"},
      {"{0:X}", {255}, "0xFF"},
      {"{0:X+}", {255}, "0xFF"},
      {"{0:x-}", {255}, "ff"},
      {"{0:X-}", {255}, "FF"},
      {"{0:x-4}", {255}, "00ff"},
      {"{0:x6}", {255}, "0x0000ff"},
      {"{0:x-}", {-1}, "ffffffffffffffff"},
      {"{0:N}", {1234567}, "1,234,567"},
      {"{0:n}", {123}, "123"},
      {"{0:N}", {-1234}, "-1,234"},
      {"{0:N8}", {1234}, "1,234"},
      {"{0:d5}", {42}, "00042"},
      {"{0:D5}", {-42}, "-00042"},
      {"{0:3}", {7}, "007"},
      {"{0,6:x}", {255}, "  0xff"},
      {"{0,0-6:d3}", {9}, "009000"},
  };
  // For integers, x and X add 0x unless followed by '-'. A trailing number is a zero-padded digit
  // count that excludes the prefix (x6 gives 0x0000ff), and -1 in hex shows all 64 bits. N groups
  // thousands, d and D pad digits with the sign outside, and a bare number zero-pads integers but
  // truncates text. In "{0,0-6:d3}" the 0 is the fill, giving 009 followed by 000.
  for (const Case &c : cases)
    EXPECT_EQ(FormatText(c.pattern, c.args).str(), c.expected)
        << "pattern " << c.pattern;
}

// The {x} field has an unreadable index and yields no piece, so three pieces come back. The spec
// keeps its spaces, while the options are trimmed to "x4".
TEST(FormatTextTest, SplitPieces) {
  FormatPieces pieces = splitFormatPattern("ab{ 1 ,*-7 : x4 }{x}c");
  ASSERT_EQ(pieces.size(), 3u);
  EXPECT_EQ(pieces[0].pieceKind, FormatPiece::LiteralPiece);
  EXPECT_EQ(pieces[0].spec, "ab");
  const FormatPiece &field = pieces[1];
  EXPECT_EQ(field.pieceKind, FormatPiece::FieldPiece);
  EXPECT_EQ(field.spec, " 1 ,*-7 : x4 ");
  EXPECT_EQ(field.index, 1u);
  EXPECT_EQ(field.padChar, '*');
  EXPECT_EQ(field.alignment, FormatPiece::AlignLeft);
  EXPECT_EQ(field.width, 7u);
  EXPECT_EQ(field.options, "x4");
  EXPECT_EQ(pieces[2].spec, "c");

  // A bare field gets right alignment, space fill, zero width and no options.
  FormatPiece plain = splitFormatPattern("{3}")[0];
  EXPECT_EQ(plain.alignment, FormatPiece::AlignRight);
  EXPECT_EQ(plain.padChar, ' ');
  EXPECT_EQ(plain.width, 0u);
  EXPECT_EQ(plain.options, "");
}

} // namespace
} // namespace trovex
