// Normalization of loaded texts before they are checked: CR LF line ends
// become LF and, unless whitespace is strict, runs of blanks become one space.
//
// The normalized bytes live in a caller-owned NormalizedText, which must stay
// alive (and unmoved) as long as anything points into it: registered
// buffers, directives and match records all do.
#pragma once

#include "support/errors/SmallArray.h"

#include <string_view>

namespace trovex {

// A normalized text; small texts need no heap block.
using NormalizedText = SmallArray<char, 4096>;

// Writes the normalized form of loaded into out (replacing its contents),
// followed by a NUL byte, and returns a view of the text without the NUL.
// A CR directly followed by LF is dropped; any other CR stays. Unless
// strictWhitespace, every run of spaces and tabs becomes one space; vertical
// tabs, form feeds and other bytes are never folded.
std::string_view normalizeText(std::string_view loaded, NormalizedText &out,
                               bool strictWhitespace);

// The same normalization done over the bytes [text, text + size) themselves,
// which normalization never lengthens; text[size] must be a NUL. A NUL is
// written after the result, which is returned. Spares a second copy of a
// large text.
std::string_view normalizeInPlace(char *text, size_t size,
                                  bool strictWhitespace);

} // namespace trovex
