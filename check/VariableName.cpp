// The variable-name reader shared by the pattern parser, the numeric parser
// and the command-line definitions. Names are views into the text read.
#include "check/VariableName.h"

#include "support/output/DiagnosticError.h"

namespace trovex {

namespace {

// Only ASCII letters and "_" may start a name; digits are refused here, so "$1x" is invalid while
// "$x1" is accepted.
bool isNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) { return isNameStart(c) || (c >= '0' && c <= '9'); }

} // namespace

bool startsVariableName(std::string_view text) {
  // A lone marker is rejected: for "$", length is 1, which is not below the size of 1, so the
  // result is false, as it is for empty text.
  size_t length = !text.empty() && (text[0] == '$' || text[0] == '@') ? 1 : 0;
  return length < text.size() && isNameStart(text[length]);
}

Result<VariableName> parseVariableName(std::string_view &text,
                                       const SourceBuffers &sourceBuffers) {
  if (text.empty())
    return makeDiagnosticError(sourceBuffers, text.data(),
                               "empty variable name",
                               SourceSpan{text.data(), text.data()});
  size_t length = (text[0] == '$' || text[0] == '@') ? 1 : 0;
  // A marker followed by nothing or by a non-start character fails before any text is consumed, so
  // the caller's view stays where it was.
  if (length >= text.size() || !isNameStart(text[length]))
    return makeDiagnosticError(sourceBuffers, text.data(),
                               "invalid variable name",
                               SourceSpan{text.data(), text.data() + text.size()});
  while (length < text.size() && isNameChar(text[length]))
    ++length;
  // The name keeps its marker: for "$FOO=bar" the name is "$FOO", isPseudo is false and text is
  // left at "=bar".
  VariableName result{text.substr(0, length), text[0] == '@'};
  text.remove_prefix(length);
  return result;
}

} // namespace trovex
