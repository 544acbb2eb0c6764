// Writing check lines for a tool's output: the generator behind
// `trovex-suite generate` and the blocks that `update` writes.
//
// Lines are made without their prefix and comment leader (a CheckLine holds
// the directive's suffix and pattern), so that update can write the same
// line under whichever prefix the RUN lines call for. Views returned point
// into the output text given.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trovex::suite {

// Texts matching regex (POSIX extended, as in the check language's {{...}})
// become the captures NAME_0, NAME_1, ... in order of first appearance in a
// block; later occurrences of the same text are uses of the same variable.
struct VariableRule {
  std::string name;
  std::string regex;
  // Only texts that neither start nor end inside a word (letters, digits,
  // "_") count: "%12" in "%12abc" is left alone. The built-in sets use it.
  bool wholeWords = false;
};

// Appends the rules of a built-in set ("ir", "asm", "hex"). Returns false
// (and appends nothing) for an unknown name.
[[nodiscard]] bool addRuleSet(std::string_view name,
                              std::vector<VariableRule> &rules);
// The names of the built-in sets, for messages: "ir, asm, hex".
std::string ruleSetNames();

// Why regex cannot be written as the expression of a capture [[NAME:regex]]
// and matched there as it matches alone (it does not compile, it holds a
// "]]" or an unbalanced "]" that would end the block early); empty when it
// can.
std::string variableRegexProblem(std::string_view regex);

// True when name is a variable name of the check language: an optional
// "$", then a letter or "_", then letters, digits and "_".
bool isVariableName(std::string_view name);

// How lines are written: the lines pass under these checking options.
struct WriteSettings {
  std::vector<std::string> labelRegexes;
  std::vector<VariableRule> variables; // tried in this order
  // -D NAME=VALUE: every occurrence of VALUE is written as [[NAME]].
  std::vector<std::pair<std::string, std::string>> defines;
  bool matchFullLines = false;
  bool strictWhitespace = false;
  bool ignoreCase = false;
  bool enableVarScope = false;
  // The prefixes in use where the lines go (check prefixes of every RUN
  // line, and the comment prefixes, "COM" and "RUN" when empty): text that
  // one of them would read as a directive is written so that it matches
  // literally.
  std::vector<std::string> checkPrefixes;
  std::vector<std::string> commentPrefixes;
};

// One generated directive: prefix + suffix + ":" + (pattern empty ? "" :
// " " + pattern), without the blank when glued.
struct CheckLine {
  std::string suffix;  // "", "-NEXT", "-EMPTY", "-LABEL", ...; a modifier
                       // such as "{LITERAL}" included
  std::string pattern; // the text after ": "
  // The pattern follows the colon without the blank: lines written for
  // --strict-whitespace with --match-full-lines, where every byte after the
  // colon is part of the pattern.
  bool glued = false;
  std::string render(std::string_view prefix) const;
  bool operator==(const CheckLine &) const = default;
};

// The line written for an empty output (accepted with --allow-empty): a
// NOT line that passes on an empty input and fails on any text but line
// ends.
CheckLine emptyOutputCheck(const WriteSettings &settings);

// The output cut into lines, line ends ("\n" or "\r\n") removed; no last
// empty line for a final newline.
std::vector<std::string_view> splitOutputLines(std::string_view output);

// The indexes of the lines that match one of regexes, in order.
std::vector<size_t> findLabelLines(const std::vector<std::string_view> &lines,
                                   const std::vector<std::string> &regexes);

// The check lines for lines [begin, end) of an output. With firstIsLabel the
// first line becomes a LABEL line (anchored when its text occurs in an
// earlier line of lines), otherwise a plain directive; variables are
// numbered from 0 within the block. The others are NEXT lines; an empty
// line is an EMPTY line ("{{^$}}" when it comes first), a line of blanks
// "{{^ $}}" (its exact blanks under strictWhitespace). Blanks at the edges
// are dropped and runs folded as the checker does. Text the checker would
// read as syntax ("[[", "{{", a trailing "\", a prefix of settings that
// would read as a directive) is written to match literally: with the
// LITERAL modifier on a line of plain text (not under matchFullLines),
// otherwise in {{...}} blocks. Carriage returns and NULs inside a line,
// which a check file cannot hold, become {{[^[:print:][:blank:]]}}.
std::vector<CheckLine> writeBlock(const std::vector<std::string_view> &lines,
                                  size_t begin, size_t end, bool firstIsLabel,
                                  const WriteSettings &settings);

// The check lines for a whole output, one list per block: the lines before
// the first label line (when there are any), then one block per label line.
// Under matchFullLines an empty line never starts a block (no anchored
// pattern can match it without matching nothing, which would leave the
// next label's search at the same place).
std::vector<std::vector<CheckLine>> writeChecks(std::string_view output,
                                                const WriteSettings &settings);

// The blocks written out under prefix, one line each, with an empty line
// between blocks: the text `trovex-suite generate` prints.
std::string renderBlocks(const std::vector<std::vector<CheckLine>> &blocks,
                         std::string_view prefix);

} // namespace trovex::suite
