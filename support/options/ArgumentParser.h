// Argument parsing: turns the process arguments, the words of an
// environment variable and the contents of response files into occurrences
// and values of the registered options.
//
// The words of one parse are owned by the parse; options copy what they
// keep. Errors go to the caller's stream or standard error.
#pragma once

#include <cstddef>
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
// parse goes on to the end, except that response files giving more than
// kMaxResponseFileWords words are reported alone and nothing is parsed.
// Returns true on success. On failure, with no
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

// The most words that response files may give to one parse, counting every
// word read from a file (a word that names a further file too). Fan-out
// through nested files would otherwise grow the list exponentially.
inline constexpr size_t kMaxResponseFileWords = 2'000'000;

// Replaces every word beginning with "@" by the words of the named file,
// recursively; a file already being expanded, or one that cannot be read,
// leaves its word in place. Returns true on failure: when a file would take
// the words read from files over maxWords. The words are then incomplete,
// and the response-file word that went over is stored in stoppedAt (when
// given).
[[nodiscard]] bool expandAtFiles(std::vector<std::string> &words,
                                 size_t maxWords = kMaxResponseFileWords,
                                 std::string *stoppedAt = nullptr);

} // namespace trovex::cl
