// Splitting of numbered-field patterns and writing of their arguments.
//
// Pieces are views into the caller's pattern; nothing is copied until a
// field with a width is written through a temporary string.
#include "support/output/FormatText.h"

#include "support/output/OutStream.h"
#include "support/text/NumberReader.h"

#include <limits>

namespace trovex {

namespace {

constexpr std::string_view kWhitespace = " \t\n\v\f\r";

std::string_view trim(std::string_view text, std::string_view chars) {
  size_t first = text.find_first_not_of(chars);
  if (first == std::string_view::npos)
    return {};
  size_t last = text.find_last_not_of(chars);
  return text.substr(first, last - first + 1);
}

// Reads an unsigned number that fits in T from the front of text and moves
// text past it. Returns false (text unchanged) when there is no number or
// one too large for T.
template <typename T>
[[nodiscard]] bool readNumber(std::string_view &text, unsigned radix,
                              T &result) {
  std::string_view rest = text;
  uint64_t value;
  if (!consumeUnsigned(rest, radix, value) ||
      value > std::numeric_limits<T>::max())
    return false;
  text = rest;
  result = T(value);
  return true;
}

bool consumeFront(std::string_view &text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix)
    return false;
  text.remove_prefix(prefix.size());
  return true;
}

// The alignment an alignment character stands for, or -1.
int alignmentOf(char c) {
  switch (c) {
  case '-':
    return FormatPiece::AlignLeft;
  case '=':
    return FormatPiece::AlignCenter;
  case '+':
    return FormatPiece::AlignRight;
  default:
    return -1;
  }
}

// Reads the text between a field's braces. Returns true on failure (no
// readable index).
[[nodiscard]] bool readField(std::string_view spec, FormatPiece &piece) {
  piece.pieceKind = FormatPiece::FieldPiece;
  piece.spec = spec;
  std::string_view rest = trim(trim(spec, "{}"), kWhitespace);
  if (!readNumber(rest, kRadixFromPrefix, piece.index))
    return true;
  rest = trim(rest, kWhitespace);
  if (!rest.empty() && rest.front() == ',') {
    rest.remove_prefix(1);
    if (rest.size() >= 2 && alignmentOf(rest[1]) >= 0) {
      piece.padChar = rest[0];
      piece.alignment = FormatPiece::Alignment(alignmentOf(rest[1]));
      rest.remove_prefix(2);
    } else if (!rest.empty() && alignmentOf(rest[0]) >= 0) {
      piece.alignment = FormatPiece::Alignment(alignmentOf(rest[0]));
      rest.remove_prefix(1);
    }
    if (!rest.empty() && !readNumber(rest, kRadixFromPrefix, piece.width)) {
      // A width that cannot be read counts as none, and the options are
      // looked for after its radix prefix ("{0,0x:3}" has the options 3).
      piece.width = 0;
      rest.remove_prefix(radixPrefixOf(rest).length);
    }
  }
  rest = trim(rest, kWhitespace);
  if (!rest.empty() && rest.front() == ':')
    piece.options = trim(rest.substr(1), kWhitespace);
  return false;
}

FormatPiece literalPiece(std::string_view text) {
  FormatPiece piece;
  piece.pieceKind = FormatPiece::LiteralPiece;
  piece.spec = text;
  return piece;
}

// Writes a decimal number with commas between groups of three digits.
void writeGrouped(OutStream &stream, std::string_view digits) {
  size_t lead = digits.size() % 3;
  if (lead == 0)
    lead = 3;
  stream << digits.substr(0, lead);
  for (size_t i = lead; i < digits.size(); i += 3)
    stream << ',' << digits.substr(i, 3);
}

void writeInteger(OutStream &stream, int32_t value, std::string_view options) {
  bool upper = !options.empty() && options.front() == 'X';
  if (!options.empty() && (options.front() == 'x' || options.front() == 'X')) {
    bool prefix = true;
    if (consumeFront(options, "x-") || consumeFront(options, "X-"))
      prefix = false;
    else if (!consumeFront(options, "x+") && !consumeFront(options, "X+"))
      options.remove_prefix(1);
    size_t digits = 0;
    if (!readNumber(options, 10, digits))
      digits = 0;
    size_t width = digits + (prefix ? 2 : 0);
    stream.writeHexNumber(uint64_t(int64_t(value)),
                          unsigned(std::min<size_t>(width, 128)), upper,
                          prefix);
    return;
  }
  bool grouped = false;
  if (consumeFront(options, "N") || consumeFront(options, "n"))
    grouped = true;
  else if (!consumeFront(options, "D"))
    (void)consumeFront(options, "d");
  size_t minDigits = 0;
  if (!readNumber(options, 10, minDigits))
    minDigits = 0;

  uint64_t magnitude =
      value < 0 ? 0 - uint64_t(int64_t(value)) : uint64_t(value);
  std::string digits = std::to_string(magnitude);
  if (value < 0)
    stream << '-';
  if (grouped) {
    writeGrouped(stream, digits);
    return;
  }
  for (size_t i = digits.size(); i < minDigits; ++i)
    stream << '0';
  stream << digits;
}

// Writes count copies of c.
void writePad(OutStream &stream, char c, size_t count) {
  for (; count > 0; --count)
    stream << c;
}

} // namespace

FormatPieces splitFormatPattern(std::string_view pattern) {
  FormatPieces pieces;
  std::string_view rest = pattern;
  while (!rest.empty()) {
    if (rest.front() != '{') {
      size_t open = std::min(rest.find('{'), rest.size());
      pieces.push_back(literalPiece(rest.substr(0, open)));
      rest.remove_prefix(open);
      continue;
    }
    size_t run = std::min(rest.find_first_not_of('{'), rest.size());
    if (run >= 2) {
      // Each pair of braces stands for one literal brace.
      size_t braces = run / 2;
      pieces.push_back(literalPiece(rest.substr(0, braces)));
      rest.remove_prefix(braces * 2);
      continue;
    }
    size_t close = rest.find('}');
    if (close == std::string_view::npos) {
      pieces.push_back(literalPiece(rest));
      break;
    }
    size_t nextOpen = rest.find('{', 1);
    if (nextOpen < close) {
      pieces.push_back(literalPiece(rest.substr(0, nextOpen)));
      rest.remove_prefix(nextOpen);
      continue;
    }
    FormatPiece field;
    if (!readField(rest.substr(1, close - 1), field))
      pieces.push_back(field);
    rest.remove_prefix(close + 1);
  }
  return pieces;
}

void FormatArg::write(OutStream &stream, std::string_view options) const {
  if (!isText_) {
    writeInteger(stream, number_, options);
    return;
  }
  // A decimal option text limits the number of characters written.
  size_t limit = std::string::npos;
  std::string_view digits = options;
  size_t n = 0;
  if (readNumber(digits, 10, n) && digits.empty())
    limit = n;
  stream << std::string_view(text_).substr(0, limit);
}

FormatText::FormatText(std::string_view pattern, std::vector<FormatArg> args)
    : pieces_(splitFormatPattern(pattern)), args_(std::move(args)) {}

void FormatText::writeTo(OutStream &stream) const {
  for (const FormatPiece &piece : pieces_) {
    if (piece.pieceKind == FormatPiece::LiteralPiece ||
        piece.index >= args_.size()) {
      stream << piece.spec;
      continue;
    }
    const FormatArg &arg = args_[piece.index];
    if (piece.width == 0) {
      arg.write(stream, piece.options);
      continue;
    }
    std::string text;
    {
      StringOutStream temporary(text);
      arg.write(temporary, piece.options);
    }
    if (text.size() >= piece.width) {
      stream << text;
      continue;
    }
    size_t missing = piece.width - text.size();
    switch (piece.alignment) {
    case FormatPiece::AlignLeft:
      stream << text;
      writePad(stream, piece.padChar, missing);
      break;
    case FormatPiece::AlignRight:
      writePad(stream, piece.padChar, missing);
      stream << text;
      break;
    case FormatPiece::AlignCenter:
      writePad(stream, piece.padChar, missing / 2);
      stream << text;
      writePad(stream, piece.padChar, missing - missing / 2);
      break;
    }
  }
}

std::string FormatText::str() const {
  std::string text;
  StringOutStream stream(text);
  writeTo(stream);
  return text;
}

OutStream &operator<<(OutStream &stream, const FormatText &format) {
  format.writeTo(stream);
  return stream;
}

} // namespace trovex
