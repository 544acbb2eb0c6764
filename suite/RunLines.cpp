// Reading RUN lines: finding and joining them, applying substitutions,
// cutting a command into pipeline stages and shell words, and reading the
// trovex stage of a checked run with the checker's own option grammar.
//
// The shell reading is deliberately small: quotes, backslashes, "$(...)",
// back quotes and parentheses are honoured so that a "|" inside them does
// not split, and redirection operators become words of their own. Nothing
// is expanded. All results own their text.
#include "suite/RunLines.h"

#include <algorithm>
#include <cstring>

namespace trovex::suite {

namespace {

// Letters, digits, "_" and "-"; apply uses it to measure an unknown substitution name but stops at
// "-" there, so "%foo-bar" is reported as "%foo".
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// Newline is deliberately not blank; callers that also want to skip "\n" test it themselves. "\r"
// counts as blank so that text from CRLF files trims cleanly.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The result is a view into the same text, so it is only valid while that text lives.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && (isBlank(text.front()) || text.front() == '\n'))
    text.remove_prefix(1);
  while (!text.empty() && (isBlank(text.back()) || text.back() == '\n'))
    text.remove_suffix(1);
  return text;
}

// Where "RUN:" starts on line, or npos. The comment leader before it may
// hold no letter or digit: "; CHECK: RUN: x" is a check line whose pattern
// happens to say RUN, not a command.
size_t findRunMarker(std::string_view line) {
  // Only the first "RUN:" on the line is considered; if its leader holds a name character, the
  // line is not a RUN line even when a later "RUN:" would qualify.
  size_t at = line.find("RUN:");
  if (at == std::string_view::npos)
    return at;
  for (size_t i = 0; i < at; ++i) {
    char c = line[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
        (c >= '0' && c <= '9') || c == '_' || c == '-')
      return std::string_view::npos;
  }
  return at;
}

} // namespace

// Lines are numbered from 0 and cut at "\n", and the last line counts even without a final line
// break. For example "; RUN: a \\\n; RUN: b" gives one command "a b" with firstLine 0 and lastLine
// 1.
std::vector<RunCommand> readRunCommands(std::string_view fileText) {
  std::vector<RunCommand> commands;
  bool continuing = false;
  size_t lineIndex = 0;
  size_t pos = 0;
  while (pos < fileText.size()) {
    size_t end = fileText.find('\n', pos);
    if (end == std::string_view::npos)
      end = fileText.size();
    std::string_view line = fileText.substr(pos, end - pos);
    // Dropping a trailing "\r" keeps CRLF files from leaving it in the command text or blocking
    // the "\" test below.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    size_t marker = findRunMarker(line);
    if (marker == std::string_view::npos) {
      // Any line without a RUN marker ends a continuation, so a "\" followed by an ordinary line
      // leaves that command as it stands.
      continuing = false;
    } else {
      // The offset 4 skips the marker "RUN:" itself.
      std::string_view body = trimBlanks(line.substr(marker + 4));
      bool continues = !body.empty() && body.back() == '\\';
      // The backslash is removed and the rest trimmed again, so "a \\" joins as "a", not "a ".
      if (continues)
        body = trimBlanks(body.substr(0, body.size() - 1));
      // continuing is only true after a command was pushed, so commands.back() always exists here.
      if (continuing) {
        RunCommand &last = commands.back();
        // A single space joins non-empty parts; an empty continuation line adds nothing, not even
        // the space.
        if (!last.text.empty() && !body.empty())
          last.text += ' ';
        last.text += body;
        last.lastLine = lineIndex;
      } else {
        RunCommand command;
        command.text = std::string(body);
        command.firstLine = command.lastLine = lineIndex;
        // The leader comes from the first line only, and it is taken before any trimming, so its
        // blanks are kept.
        command.commentLeader = std::string(line.substr(0, marker));
        commands.push_back(std::move(command));
      }
      continuing = continues;
    }
    // When end is the text size this steps past it and ends the loop.
    pos = end + 1;
    ++lineIndex;
  }
  return commands;
}

// ---- Substitutions ----

Substitutions::Substitutions(std::string testPath, std::string tempPath) {
  // Examples: "/a/b.ll" gives "/a", "/x.ll" gives "/" and "b.ll" gives ".".
  size_t slash = testPath.rfind('/');
  std::string folder = slash == std::string::npos ? std::string(".")
                       : slash == 0 ? std::string("/")
                                    : std::string(testPath, 0, slash);
  // testPath is moved only after folder has been built from it; swapping these steps would leave
  // folder built from an emptied string.
  table["%s"] = std::move(testPath);
  table["%S"] = std::move(folder);
  table["%t"] = std::move(tempPath);
  // "%%" is an entry like any other, so with longest-match lookup "%%s" becomes "%s" literally
  // rather than the test path.
  table["%%"] = std::string(1, '%');
}

// Only the first "=" splits, so the value may itself contain "=". A later entry with the same name
// replaces an earlier one, including the built-in %s, %S, %t and %%.
bool Substitutions::add(std::string_view nameEqualsValue) {
  size_t equals = nameEqualsValue.find('=');
  if (equals == std::string_view::npos)
    return false;
  std::string name(nameEqualsValue.substr(0, equals));
  // The "%" is optional in the argument: "cc=gcc" and "%cc=gcc" both define "%cc".
  if (name.empty() || name.front() != '%')
    name.insert(name.begin(), '%');
  // "=x" and "%=x" leave the bare name "%" and are refused.
  if (name.size() < 2)
    return false;
  for (size_t i = 1; i < name.size(); ++i)
    if (name[i] == '%' || isBlank(name[i]) || name[i] == '\n')
      return false;
  // An empty value is accepted: "%x=" substitutes nothing.
  table[name] = std::string(nameEqualsValue.substr(equals + 1));
  return true;
}

std::optional<std::string>
Substitutions::apply(std::string_view command, std::string *unknown) const {
  std::string out;
  out.reserve(command.size());
  size_t i = 0;
  while (i < command.size()) {
    if (command[i] != '%') {
      out += command[i++];
      continue;
    }
    // The longest name that starts here wins: %cc before %c.
    const std::string *bestName = nullptr;
    const std::string *bestValue = nullptr;
    for (const auto &[name, value] : table) {
      if (command.substr(i, name.size()) == name &&
          (!bestName || name.size() > bestName->size())) {
        bestName = &name;
        bestValue = &value;
      }
    }
    if (!bestName) {
      if (unknown) {
        // The reported name runs over name characters but not "-".
        size_t end = i + 1;
        while (end < command.size() && isNameChar(command[end]) &&
               command[end] != '-')
          ++end;
        // If "%" is the last character, the reported name is just "%".
        if (end == i + 1 && end < command.size())
          ++end; // "%?" names the one character after the sign
        *unknown = std::string(command.substr(i, end - i));
      }
      // The failure does not depend on unknown; a null pointer only means the name is not
      // reported.
      return std::nullopt;
    }
    out += *bestValue;
    // The inserted value is not scanned again, so a "%" inside a value stays literal.
    i += bestName->size();
  }
  return out;
}

// ---- Shell words and pipelines ----

namespace {

// For a word, text and the byte range differ when quotes or backslashes were resolved;
// splitPipeline and readCheckedRun use the range to cut raw command text.
struct ShellToken {
  std::string text; // the word with quotes resolved, or the operator
  bool isOperator = false;
  size_t begin = 0; // byte range in the command
  size_t end = 0;
};

// Skips a "$(...)", "(...)" or back-quoted part starting at i (at the "$",
// "(" or "`"), copying its raw text to word. Quotes inside are honoured.
size_t skipNested(std::string_view text, size_t i, std::string &word) {
  char open = text[i];
  size_t start = i;
  // A back-quoted part ends at the next unescaped back quote; if none follows, it runs to the end
  // of the text.
  if (open == '`') {
    ++i;
    while (i < text.size() && text[i] != '`') {
      if (text[i] == '\\' && i + 1 < text.size())
        ++i;
      ++i;
    }
    if (i < text.size())
      ++i;
    word.append(text.substr(start, i - start));
    return i;
  }
  if (open == '$')
    ++i; // now at "("
  // The opening "(" raises depth to 1 and the matching ")" ends the part. Quoted text is skipped
  // whole, so "$(echo ')' )" ends only at the last ")". Unbalanced text runs to the end.
  int depth = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      i += 2;
      continue;
    }
    if (c == '\'') {
      size_t close = text.find('\'', i + 1);
      i = close == std::string_view::npos ? text.size() : close + 1;
      continue;
    }
    if (c == '"') {
      ++i;
      while (i < text.size() && text[i] != '"') {
        if (text[i] == '\\' && i + 1 < text.size())
          ++i;
        ++i;
      }
      if (i < text.size())
        ++i;
      continue;
    }
    if (c == '(')
      ++depth;
    else if (c == ')' && --depth == 0) {
      ++i;
      break;
    }
    ++i;
  }
  // The raw text is copied with its delimiters and inner quotes unresolved, so a nested part keeps
  // its exact spelling inside the word.
  word.append(text.substr(start, i - start));
  return i;
}

// Empty text is not all digits, so an empty word never becomes a descriptor number.
bool allDigits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

std::vector<ShellToken> tokenize(std::string_view text) {
  std::vector<ShellToken> tokens;
  std::string word;
  bool inWord = false;
  size_t wordBegin = 0;
  // A word is pushed only after startWord marked it, so "''" yields one empty word while runs of
  // blanks yield none.
  auto finishWord = [&](size_t end) {
    if (inWord)
      tokens.push_back({word, false, wordBegin, end});
    word.clear();
    inWord = false;
  };
  auto startWord = [&](size_t at) {
    if (!inWord) {
      inWord = true;
      wordBegin = at;
    }
  };
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (isBlank(c) || c == '\n') {
      finishWord(i);
      ++i;
      continue;
    }
    // The backslash makes the next character literal, including a newline. A lone backslash at the
    // very end is dropped.
    if (c == '\\') {
      startWord(i);
      if (i + 1 < text.size())
        word += text[i + 1];
      i += 2;
      continue;
    }
    // Inside single quotes nothing is special. An unclosed quote takes the rest of the text, and i
    // then moves past the end, which ends the loop.
    if (c == '\'') {
      startWord(i);
      size_t close = text.find('\'', i + 1);
      if (close == std::string_view::npos)
        close = text.size();
      word.append(text.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (c == '"') {
      startWord(i);
      ++i;
      while (i < text.size() && text[i] != '"') {
        // In double quotes a backslash only escapes "$", back quote, '"', "\\" and newline; before
        // any other character it is kept, as in "\\n".
        if (text[i] == '\\' && i + 1 < text.size() &&
            std::strchr("$`\"\\\n", text[i + 1])) {
          word += text[i + 1];
          i += 2;
          continue;
        }
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '(') {
          i = skipNested(text, i, word);
          continue;
        }
        if (text[i] == '`') {
          i = skipNested(text, i, word);
          continue;
        }
        word += text[i++];
      }
      // This skips the closing quote; if the quote was unclosed, i moves past the end, which ends
      // the loop.
      ++i;
      continue;
    }
    if ((c == '$' && i + 1 < text.size() && text[i + 1] == '(') || c == '`') {
      startWord(i);
      i = skipNested(text, i, word);
      continue;
    }
    // "(" groups only at the start of a word, so "f(x)" stays a plain word, while "(a | b)" is one
    // word and its pipe does not split.
    if (c == '(' && !inWord) {
      startWord(i);
      i = skipNested(text, i, word);
      continue;
    }
    if (c == '|' || c == '&' || c == ';' || c == '<' || c == '>') {
      // A redirection may carry the descriptor number in front: "2>".
      size_t opBegin = i;
      std::string op;
      // The digits must touch the operator and be unquoted: "2>" becomes one operator, but "2 >"
      // and "'2'>" do not, because wordBegin plus the word's size does not reach i.
      if ((c == '<' || c == '>') && inWord && allDigits(word) &&
          wordBegin + word.size() == i) {
        op = word;
        opBegin = wordBegin;
        word.clear();
        inWord = false;
      } else {
        finishWord(i);
      }
      if (c == '|') {
        op += c;
        ++i;
        // "||" and "|&" become single operators, which is why only "|" and "|&" count as pipes.
        if (i < text.size() && (text[i] == '|' || text[i] == '&'))
          op += text[i++];
      } else if (c == ';') {
        op += c;
        ++i;
        if (i < text.size() && text[i] == ';')
          op += text[i++];
      } else if (c == '&') {
        op += c;
        ++i;
        if (i < text.size() && text[i] == '&') {
          op += text[i++];
        } else if (i < text.size() && text[i] == '>') {
          // Besides "&&", this also reads "&>" and "&>>", which redirect both streams.
          op += text[i++];
          if (i < text.size() && text[i] == '>')
            op += text[i++];
        }
      } else {
        op += c;
        ++i;
        // This gathers ">>", "<<", "<>", "<<<" and, after ">", the clobber form ">|".
        while (i < text.size() && (text[i] == '<' || text[i] == '>' ||
                                   (text[i] == '|' && c == '>')))
          op += text[i++];
        // A descriptor copy or close follows: "2>&1" becomes one operator starting at the "2", and
        // ">&-" another.
        if (i < text.size() && text[i] == '&') {
          op += text[i++];
          while (i < text.size() &&
                 ((text[i] >= '0' && text[i] <= '9') || text[i] == '-'))
            op += text[i++];
        }
      }
      // Operators are marked so that a quoted ">" stays an ordinary word for readCheckedRun.
      tokens.push_back({op, true, opBegin, i});
      continue;
    }
    startWord(i);
    word += c;
    ++i;
  }
  finishWord(text.size());
  return tokens;
}

bool isPipe(const ShellToken &token) {
  return token.isOperator && (token.text == "|" || token.text == "|&");
}

} // namespace

// Stage text is the raw slice between pipes, trimmed, while words are resolved. Other operators
// such as "&&" or "2>" stay words of their stage. An empty command gives one empty stage, and "a
// |" gives an empty last stage.
std::vector<PipelineStage> splitPipeline(std::string_view command) {
  std::vector<ShellToken> tokens = tokenize(command);
  std::vector<PipelineStage> stages;
  PipelineStage current;
  size_t stageBegin = 0;
  auto finish = [&](size_t end) {
    current.text =
        std::string(trimBlanks(command.substr(stageBegin, end - stageBegin)));
    stages.push_back(std::move(current));
    current = PipelineStage();
  };
  for (const ShellToken &token : tokens) {
    if (isPipe(token)) {
      finish(token.begin);
      stageBegin = token.end;
      continue;
    }
    current.words.push_back(token.text);
  }
  finish(command.size());
  return stages;
}

// ---- Checked runs ----

namespace {

// This accepts optional digits, then an optional "&", then "<" or ">": "<", "2>", "&>" and "2>&1"
// all qualify.
bool isRedirection(const std::string &word) {
  size_t i = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9')
    ++i;
  if (i < word.size() && word[i] == '&')
    ++i;
  return i < word.size() && (word[i] == '<' || word[i] == '>');
}

// A redirection word that names its target in the next word ("<", "2>",
// ">>"), as opposed to one that is complete ("2>&1").
bool redirectionTakesWord(const std::string &word) {
  // Operator words are never empty, so back() is defined. "2>&1" ends in a digit and so takes no
  // target.
  char last = word.back();
  return last == '<' || last == '>' || last == '|';
}

// The base name must be exactly "trovex": "./bin/trovex" qualifies, "trovex-suite" does not.
bool isTrovexProgram(std::string_view word) {
  size_t slash = word.rfind('/');
  std::string_view base =
      slash == std::string_view::npos ? word : word.substr(slash + 1);
  return base == "trovex";
}

// Names follow the shell rule that a digit may not come first: "FOO_1=x" qualifies, "1X=2" and
// "=x" do not.
bool isEnvironmentAssignment(std::string_view word) {
  size_t equals = word.find('=');
  if (equals == std::string_view::npos || equals == 0)
    return false;
  for (size_t i = 0; i < equals; ++i) {
    char c = word[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
              (i > 0 && c >= '0' && c <= '9');
    if (!ok)
      return false;
  }
  return true;
}

// A boolean option's value: none or "true"/"1" set it, "false"/"0" clear
// it. Other texts the checker would refuse; they count as set here.
bool booleanValue(const std::optional<std::string> &value) {
  if (!value)
    return true;
  return !(*value == "false" || *value == "FALSE" || *value == "False" ||
           *value == "0");
}

// Empty pieces are kept: "A,,B" gives three pieces and "" gives one empty piece. At the last
// piece, comma is npos and substr takes the rest.
std::vector<std::string> splitAtCommas(std::string_view text) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    pieces.emplace_back(text.substr(start, comma - start));
    if (comma == std::string_view::npos)
      break;
    start = comma + 1;
  }
  return pieces;
}

// Options of the checker that take a value (as the next word when none is
// attached with "=").
constexpr const char *kValueOptions[] = {
    "input-file",          "check-prefix",      "check-prefixes",
    "comment-prefixes",    "implicit-check-not", "dump-input",
    "dump-input-filter",   "dump-input-context"};

bool takesValue(std::string_view name) {
  for (const char *option : kValueOptions)
    if (name == option)
      return true;
  return false;
}

} // namespace

std::optional<CheckedRun>
readCheckedRun(std::string_view command,
               const std::vector<std::string> &testNames) {
  // The trovex command is the last simple command: after the last pipe,
  // "&&", "||" or ";". After a pipe it reads the producer's output; after
  // the others the commands before it run for their side effects.
  std::vector<ShellToken> tokens = tokenize(command);
  // first ends as the index just after the last separator, or 0 when the command has none.
  size_t first = tokens.size();
  while (first > 0 && !(tokens[first - 1].isOperator &&
                        (isPipe(tokens[first - 1]) ||
                         tokens[first - 1].text == "&&" ||
                         tokens[first - 1].text == "||" ||
                         tokens[first - 1].text == ";")))
    --first;
  std::vector<std::string> words;
  // words[i] corresponds to tokens[first + i]; the operator test in the loop below relies on this
  // alignment.
  for (size_t t = first; t < tokens.size(); ++t)
    words.push_back(tokens[t].text);
  CheckedRun run;
  size_t i = 0;
  while (i < words.size() && isEnvironmentAssignment(words[i]))
    ++i;
  // "not" is only recognised after the assignments; "not FOO=1 trovex" finds "FOO=1" where the
  // program should be and gives nullopt.
  if (i < words.size() && words[i] == "not") {
    run.expectsFailure = true;
    ++i;
  }
  if (i >= words.size() || !isTrovexProgram(words[i]))
    return std::nullopt;
  ++i;

  bool namesTest = false;
  bool afterDoubleDash = false;
  std::optional<std::string> redirectedInput;
  std::optional<std::string> inputFileOption;
  for (; i < words.size(); ++i) {
    const std::string &word = words[i];
    bool isOperator = tokens[first + i].isOperator;
    // Positional words are those after "--", empty words, words not starting with "-", and a lone
    // "-".
    if (afterDoubleDash || word.empty() || word[0] != '-' || word == "-") {
      if (!afterDoubleDash && isOperator && isRedirection(word)) {
        bool input = word.find('<') != std::string::npos;
        // The target word is consumed so that it is never mistaken for the test name. Only a plain
        // "<" records the input, and a later "<" replaces an earlier one.
        if (redirectionTakesWord(word) && i + 1 < words.size()) {
          ++i;
          if (input && word == "<")
            redirectedInput = words[i];
        }
        continue;
      }
      if (std::find(testNames.begin(), testNames.end(), word) !=
          testNames.end())
        namesTest = true;
      continue;
    }
    if (word == "--") {
      afterDoubleDash = true;
      continue;
    }
    // -x and --x are the same option; a value follows "=" or is the next
    // word. -D takes its value glued: -DNAME=VALUE.
    std::string_view name(word);
    // One or two leading dashes are removed; "---x" leaves "-x", which matches no option and is
    // ignored.
    name.remove_prefix(1);
    if (!name.empty() && name.front() == '-')
      name.remove_prefix(1);
    // Any option whose name starts with capital "D" is a define with the rest kept whole: "-DX=1"
    // gives "X=1", and "-D" alone gives an empty define.
    if (!name.empty() && name.front() == 'D') {
      run.defines.emplace_back(name.substr(1));
      continue;
    }
    std::optional<std::string> value;
    size_t equals = name.find('=');
    if (equals != std::string_view::npos) {
      value = std::string(name.substr(equals + 1));
      name = name.substr(0, equals);
    }
    if (takesValue(name) && !value) {
      if (i + 1 >= words.size())
        continue;
      // The next word is taken even if it starts with "-". When no word is left, the option is
      // dropped, which also keeps *value below from being read empty.
      value = words[++i];
    }
    // Options not named in this chain are ignored; the dump options are still read here so that
    // their values are not taken as arguments. Boolean options never take the next word.
    if (name == "check-prefix") {
      run.prefixes.push_back(*value);
    } else if (name == "check-prefixes") {
      for (std::string &piece : splitAtCommas(*value))
        run.prefixes.push_back(std::move(piece));
    } else if (name == "comment-prefixes") {
      for (std::string &piece : splitAtCommas(*value))
        run.commentPrefixes.push_back(std::move(piece));
    } else if (name == "input-file") {
      inputFileOption = *value;
    } else if (name == "implicit-check-not") {
      run.implicitCheckNot.push_back(*value);
    } else if (name == "allow-unused-prefixes") {
      run.allowUnusedPrefixes = booleanValue(value);
    } else if (name == "match-full-lines") {
      run.matchFullLines = booleanValue(value);
    } else if (name == "strict-whitespace") {
      run.strictWhitespace = booleanValue(value);
    } else if (name == "ignore-case") {
      run.ignoreCase = booleanValue(value);
    } else if (name == "enable-var-scope") {
      run.enableVarScope = booleanValue(value);
    } else if (name == "allow-empty") {
      run.allowEmpty = booleanValue(value);
    } else if (name == "allow-deprecated-dag-overlap") {
      run.allowDeprecatedDagOverlap = booleanValue(value);
    }
  }
  if (!namesTest)
    return std::nullopt;
  // The default applies only when no prefix option was given; "--check-prefixes=" yields one empty
  // prefix instead.
  if (run.prefixes.empty())
    run.prefixes.push_back("CHECK");

  // --input-file wins over standard input, as in the checker.
  if (inputFileOption && *inputFileOption != "-")
    run.inputFile = inputFileOption;
  else if (redirectedInput)
    run.inputFile = redirectedInput;

  // The producer is all the text before the separator, so it may hold several commands; only a
  // pipe marks it as feeding the checker.
  if (first > 0) {
    const ShellToken &separator = tokens[first - 1];
    run.producer = std::string(trimBlanks(command.substr(0, separator.begin)));
    run.producerFeedsInput = isPipe(separator);
  }
  return run;
}

// producer, inputFile and expectsFailure describe how the command is run, not how checks match,
// and are not carried over.
trovex::CheckSettings checkSettingsOf(const CheckedRun &run) {
  trovex::CheckSettings settings;
  settings.checkPrefixes = run.prefixes;
  settings.commentPrefixes = run.commentPrefixes;
  settings.allowUnusedPrefixes = run.allowUnusedPrefixes;
  settings.defines = run.defines;
  settings.implicitCheckNot = run.implicitCheckNot;
  settings.strictWhitespace = run.strictWhitespace;
  settings.matchFullLines = run.matchFullLines;
  settings.ignoreCase = run.ignoreCase;
  settings.allowEmpty = run.allowEmpty;
  settings.enableVarScope = run.enableVarScope;
  settings.allowDeprecatedDagOverlap = run.allowDeprecatedDagOverlap;
  return settings;
}

} // namespace trovex::suite
