// Argument parsing: turns the process arguments, the words of an
// environment variable and the contents of response files into occurrences
// and values of the registered options.
//
// The words of one parse are owned by the parse; options copy what they
// keep. Errors go to the caller's stream or standard error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovex {
class OutStream;
}

namespace trovex::cl {

// Parses argv into the registered options. Words of the environment
// variable envVar (when given and set) come before the arguments; "@file"
// words are replaced by the file's words. Every problem is reported and the
// parse goes on to the end. Returns true on success. On failure, with no
// errorStream the process exits with status 1; with one, returns false (and
// the positional-declaration warnings are not written). Help and version
// options print to standard output and exit with status 0.
bool parseArguments(int argc, const char *const *argv,
                    std::string_view overview = {},
                    OutStream *errorStream = nullptr,
                    const char *envVar = nullptr,
                    bool longOptionsUseDoubleDash = false);

// Appends the words of text: blanks separate words, backslash escapes the
// next character, single and double quotes group (and are dropped).
void splitGnuCommandLine(std::string_view text,
                         std::vector<std::string> &words);

// Replaces every word beginning with "@" by the words of the named file,
// recursively; a file already being expanded, or one that cannot be read,
// leaves its word in place.
void expandAtFiles(std::vector<std::string> &words);

} // namespace trovex::cl
