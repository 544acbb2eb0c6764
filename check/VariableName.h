// The one reader of variable names, shared by the pattern parser, the
// numeric-expression parser and the command-line definitions.
//
// Names are views into the text being read (a registered buffer); errors are
// located diagnostics that point into that same text.
#pragma once

#include "support/errors/ErrorValue.h"

#include <string_view>

namespace trovex {

class SourceBuffers;

// A variable name as read: the name including its "$" or "@" marker, and
// whether it is a pseudo-variable (begins with "@").
struct VariableName {
  std::string_view name;
  bool isPseudo = false;
};

// Reads an optional "$" or "@" marker, then a letter or "_", then letters,
// digits and "_". On success text is moved past the name. Fails with
// "empty variable name" (empty text; empty range at the text) or "invalid
// variable name" (located at the text, range covering all of it); text is
// left unchanged on failure.
Result<VariableName> parseVariableName(std::string_view &text,
                                       const SourceBuffers &sourceBuffers);

// True when text starts with a name parseVariableName accepts. Lets a
// caller that only tries for a name skip building the error it would drop,
// which costs a copy of the whole source line.
bool startsVariableName(std::string_view text);

} // namespace trovex
