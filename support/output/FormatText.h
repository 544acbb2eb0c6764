// Messages built from patterns with numbered replacement fields.
//
// formatText("{0}: {1} string found in input", a, b) gives a FormatText that
// writes itself to an OutStream. The pieces are views into the pattern, so
// the pattern must outlive the FormatText (patterns are string literals in
// practice); text arguments are copied, integers held by value.
#pragma once

#include "support/errors/SmallArray.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace trovex {

class OutStream;

// One piece of a split pattern: literal text or a replacement field.
struct FormatPiece {
  // Unreadable fields are dropped while splitting and never stored.
  enum Kind { Unreadable = 0, FieldPiece = 1, LiteralPiece = 2 };
  enum Alignment { AlignLeft = 0, AlignCenter = 1, AlignRight = 2 };

  Kind pieceKind = LiteralPiece;
  // Literal: the text to write. Field: the text between its braces.
  std::string_view spec;
  unsigned index = 0;
  unsigned width = 0; // 0: no minimum width
  Alignment alignment = AlignRight;
  char padChar = ' ';
  std::string_view options;
};

// The pieces of one pattern; most patterns have one or two.
using FormatPieces = SmallArray<FormatPiece, 2>;

// Splits a pattern into its literal and field pieces, in order.
FormatPieces splitFormatPattern(std::string_view pattern);

// One argument of a format: a text or a signed 32-bit integer.
class FormatArg {
public:
  FormatArg(std::string_view text) : text_(text), isText_(true) {}
  FormatArg(const char *text) : text_(text ? text : ""), isText_(true) {}
  FormatArg(const std::string &text) : text_(text), isText_(true) {}
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T value)
      : number_(static_cast<int32_t>(value)), isText_(false) {}

  // Writes the value as the option text of its field asks.
  void write(OutStream &stream, std::string_view options) const;

private:
  std::string text_;
  int32_t number_ = 0;
  bool isText_;
};

// A split pattern with its arguments, ready to be written.
class FormatText {
public:
  FormatText(std::string_view pattern, std::vector<FormatArg> args);

  // Writes every piece in order; fields naming a missing argument are
  // written as the text that stood between their braces.
  void writeTo(OutStream &stream) const;
  // The text writeTo writes.
  std::string str() const;

private:
  FormatPieces pieces_;
  std::vector<FormatArg> args_;
};

// A format object for pattern and the arguments; write it with <<.
template <typename... Args>
FormatText formatText(std::string_view pattern, Args &&...args) {
  std::vector<FormatArg> list;
  list.reserve(sizeof...(Args));
  (list.emplace_back(std::forward<Args>(args)), ...);
  return FormatText(pattern, std::move(list));
}

OutStream &operator<<(OutStream &stream, const FormatText &format);

} // namespace trovex
