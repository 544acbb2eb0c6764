// Help, version and option-value printing: the layout of the help text, the
// per-option help entries and value lines, and the version message.
//
// Everything here writes to a caller's stream; the built-in options pass
// standard output and end the process afterwards. Texts are read from the
// registered options and the registry, never copied.
#pragma once

#include "support/options/OptionBase.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace trovex::cl {

// Width of a name in the left column: 7 for one character, else length + 7
// (indent, dash prefix and " - ").
size_t nameWidth(std::string_view name);

// Writes the first line of text after an indent of (globalWidth -
// firstIndent) and " - ", each further line after an indent of globalWidth.
void writeHelpText(OutStream &out, std::string_view text, size_t globalWidth,
                   size_t firstIndent);
// As writeHelpText, with two more blanks after " - " and before further
// lines (the help of an enumerated entry).
void writeChoiceText(OutStream &out, std::string_view text,
                     size_t globalWidth, size_t firstIndent);

// Help entry of an option with a bool, TriBool, integer or string reader.
// readerValueName is the reader's own value name (empty for the bools).
size_t basicHelpWidth(const OptionBase &option,
                      std::string_view readerValueName);
void printBasicHelp(OutStream &out, const OptionBase &option,
                    std::string_view readerValueName, size_t globalWidth);
// Help entry that is just the name (aliases, the help and version options).
void printPlainHelp(OutStream &out, const OptionBase &option,
                    size_t globalWidth);

// "  -name" padded to the global width (the start of every value line).
void printOptionNameLine(OutStream &out, const OptionBase &option,
                         size_t globalWidth);
// A whole value line; defaultText null means "*no default*".
void printBasicValue(OutStream &out, const OptionBase &option,
                     size_t globalWidth, std::string_view valueText,
                     const std::string *defaultText);

// Prints the help of the active scope to out: the list help (categorized
// false) or the categorized help, with or without hidden options; then the
// extra help texts, which are emptied. Does not exit.
void printHelpText(OutStream &out, bool categorized, bool showHidden);

// Prints the version message to out. Does not exit.
void printVersion(OutStream &out);
// The target description of the build host, e.g. "x86_64-unknown-linux-gnu".
std::string defaultTargetTriple();
// The host processor's model name, or "generic" when it cannot be told.
std::string hostCpuName();

} // namespace trovex::cl
