// The argument parser: builds the word list (environment variable, process
// arguments, response files), chooses the scope, hands every word to its
// option, distributes positional words and runs the final checks.
//
// The words live in a vector owned by the parse; option names and values
// handed to options are views into it, which the options copy. Every error
// sets the failed mark and the parse goes on to the last word; only response
// files that give too many words stop it before any word is parsed.
#include "support/options/ArgumentParser.h"

#include "support/options/BuiltinOptions.h"
#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"
#include "support/system/ProgramExit.h"
#include "support/system/TextBuffer.h"
#include "support/text/EditDistance.h"
#include "support/text/LongTextDistance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace trovex::cl {

namespace {

bool isSpaceTabOrLineBreak(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Appends the UTF-8 form of code point cp.
void appendUtf8(std::string &out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Converts UTF-16 bytes after a byte-order mark to UTF-8. Returns true on
// failure (odd length, unpaired surrogate).
[[nodiscard]] bool utf16ToUtf8(std::string_view bytes, bool bigEndian,
                               std::string &out) {
  if (bytes.size() % 2 != 0)
    return true;
  auto unit = [&](size_t i) -> uint32_t {
    uint32_t a = uint8_t(bytes[i]), b = uint8_t(bytes[i + 1]);
    return bigEndian ? (a << 8) | b : (b << 8) | a;
  };
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t u = unit(i);
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 2 >= bytes.size())
        return true;
      uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF)
        return true;
      appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
      i += 2;
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      return true;
    } else {
      appendUtf8(out, u);
    }
  }
  return false;
}

// The text of a response file with byte-order marks handled. Returns
// nothing when the file cannot be read or converted.
std::optional<std::string> readResponseFile(const std::string &path) {
  auto loaded = loadFile(path, /*terminatorRequired=*/false);
  if (!loaded) {
    discardError(loaded.takeError());
    return std::nullopt;
  }
  std::string_view text = (*loaded)->text();
  std::string result;
  if (text.size() >= 2 && uint8_t(text[0]) == 0xFF && uint8_t(text[1]) == 0xFE) {
    if (utf16ToUtf8(text.substr(2), /*bigEndian=*/false, result))
      return std::nullopt;
    return result;
  }
  if (text.size() >= 2 && uint8_t(text[0]) == 0xFE && uint8_t(text[1]) == 0xFF) {
    if (utf16ToUtf8(text.substr(2), /*bigEndian=*/true, result))
      return std::nullopt;
    return result;
  }
  if (text.size() >= 3 && uint8_t(text[0]) == 0xEF &&
      uint8_t(text[1]) == 0xBB && uint8_t(text[2]) == 0xBF)
    text.remove_prefix(3);
  return std::string(text);
}

std::string currentDirectory() {
  std::string buffer(256, '\0');
  while (!::getcwd(buffer.data(), buffer.size())) {
    if (errno != ERANGE)
      return {};
    buffer.resize(buffer.size() * 2);
  }
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// A found option with the name it was met under and its attached value.
struct Found {
  OptionBase *option = nullptr;
  std::string_view argName;
  std::optional<std::string_view> value;
};

class Parser {
public:
  Parser(std::vector<std::string> &words, CommandScope &scope,
         size_t firstIndex, OutStream &errs, bool quiet,
         bool longOptionsUseDoubleDash)
      : words_(words), scope_(scope), firstIndex_(firstIndex), errs_(errs),
        quiet_(quiet), longNeedDoubleDash_(longOptionsUseDoubleDash),
        program_(OptionRegistry::get().programName()) {
    // Options register when they are constructed, never while words are
    // handled, so the longest name stays what it is now for the whole parse.
    for (const auto &entry : scope_.table())
      longestName_ = std::max(longestName_, entry.first.size());
  }

  // Returns true when anything failed.
  bool run() {
    checkPositionals();
    mainLoop();
    distributePositionals();
    finalChecks();
    return failed_;
  }

private:
  void checkPositionals();
  void mainLoop();
  void handleWord(size_t &i);
  Found lookup(std::string_view name, bool doubleDash) const;
  OptionBase *gluedSearch(std::string_view &name, size_t &i,
                          std::optional<std::string_view> &value);
  std::string suggest(std::string_view name) const;
  [[nodiscard]] bool handOver(OptionBase &option, std::string_view argName,
                              std::optional<std::string_view> value,
                              unsigned position, size_t *index);
  [[nodiscard]] bool deliver(OptionBase &option, std::string_view argName,
                             std::string_view value, unsigned position,
                             bool further);
  void handPositional(OptionBase &option, size_t index);
  void unrecognized(std::string_view word, size_t index,
                    const std::string &suggestion);
  void distributePositionals();
  void finalChecks();

  std::vector<std::string> &words_;
  CommandScope &scope_;
  size_t firstIndex_;
  OutStream &errs_;
  bool quiet_;
  bool longNeedDoubleDash_;
  const std::string &program_;
  size_t longestName_ = 0; // of the names in the scope's table

  std::vector<size_t> positionalValues_; // indices into words_
  OptionBase *activePositional_ = nullptr;
  bool dashDashSeen_ = false;
  size_t required_ = 0;
  bool unlimited_ = false;
  bool failed_ = false;
};

void Parser::checkPositionals() {
  const std::vector<OptionBase *> &positionals = scope_.positionals();
  bool earlierUnbounded = false;
  for (OptionBase *option : positionals) {
    OccurrenceRule rule = option->occurrenceRule();
    if (rule == ExactlyOnce || rule == AtLeastOnce) {
      ++required_;
    } else if (scope_.consumeAfter() && positionals.size() > 1) {
      if (!quiet_)
        option->reportError(
            "error - this positional option will never be matched, because "
            "it does not Require a value, and a cl::ConsumeAfter option is "
            "active!");
      failed_ = true;
    } else if (earlierUnbounded && option->name().empty()) {
      if (!quiet_)
        option->reportError(
            "error - option can never match, because another positional "
            "argument will match an unbounded number of values, and this "
            "option does not require a value!");
      errs_ << program_ << ": CommandLine Error: Option '" << option->name()
            << "' is all messed up!\n"
            << uint64_t(positionals.size());
      failed_ = true;
    }
    if (rule == AnyNumber || rule == AtLeastOnce)
      earlierUnbounded = true;
  }
  unlimited_ = earlierUnbounded || scope_.consumeAfter() != nullptr;
}

void Parser::mainLoop() {
  for (size_t i = firstIndex_; i < words_.size(); ++i) {
    std::string_view word = words_[i];
    bool positional = word.empty() || word[0] != '-' || word == "-" ||
                      dashDashSeen_;
    if (positional) {
      if (activePositional_) {
        handPositional(*activePositional_, i);
        continue;
      }
      if (!scope_.positionals().empty()) {
        positionalValues_.push_back(i);
        if (positionalValues_.size() >= required_ && scope_.consumeAfter()) {
          for (++i; i < words_.size(); ++i)
            positionalValues_.push_back(i);
          return;
        }
        continue;
      }
      unrecognized(word, i, {});
      continue;
    }
    if (word == "--") {
      dashDashSeen_ = true;
      continue;
    }
    handleWord(i);
  }
}

void Parser::handleWord(size_t &i) {
  std::string_view word = words_[i];
  bool doubleDash = word.starts_with("--");
  std::string_view name = word.substr(doubleDash ? 2 : 1);
  Found found;
  std::string suggestion;

  if (activePositional_ && activePositional_->hasArgFlag(EatsPositionals)) {
    found = lookup(name, doubleDash);
    if (!found.option || !found.option->isPositional()) {
      handPositional(*activePositional_, i);
      return;
    }
  } else {
    found = lookup(name, doubleDash);
    if (!found.option && !(longNeedDoubleDash_ && doubleDash)) {
      std::optional<std::string_view> value;
      size_t index = i;
      if (OptionBase *option = gluedSearch(name, index, value)) {
        found.option = option;
        found.argName = name;
        found.value = value;
      }
    }
    if (!found.option && scope_.catchAlls().empty())
      suggestion = suggest(name);
  }

  if (!found.option) {
    unrecognized(word, i, suggestion);
    return;
  }
  OptionBase &option = *found.option;
  if (option.isPositional()) {
    if (option.hasArgFlag(EatsPositionals) && found.value &&
        !found.value->empty()) {
      option.reportError("This argument does not take a value.\n\tInstead, "
                         "it consumes any positional arguments until the "
                         "next recognized option.",
                         found.argName);
      failed_ = true;
    }
    activePositional_ = &option;
    return;
  }
  if (handOver(option, found.argName, found.value, unsigned(i), &i))
    failed_ = true;
}

Found Parser::lookup(std::string_view name, bool doubleDash) const {
  Found found;
  if (name.empty())
    return found;
  size_t equal = name.find('=');
  if (equal == std::string_view::npos) {
    found.option = scope_.find(name);
    found.argName = name;
  } else {
    OptionBase *option = scope_.find(name.substr(0, equal));
    if (!option || option->argFormat() == ValueAlwaysGlued)
      return found;
    found.option = option;
    found.argName = name.substr(0, equal);
    found.value = name.substr(equal + 1);
  }
  if (found.option && longNeedDoubleDash_ && !doubleDash &&
      !found.option->hasArgFlag(Groupable))
    found = Found();
  return found;
}

OptionBase *Parser::gluedSearch(std::string_view &name, size_t &i,
                                std::optional<std::string_view> &value) {
  if (name.size() == 1)
    return nullptr;
  bool onlyGroupable = false;
  while (true) {
    OptionBase *part = nullptr;
    // A front part longer than every registered name names nothing, so the
    // search starts at the longest name: each word costs a bounded number
    // of lookups instead of one per byte of the word (a -D value of some
    // megabytes would otherwise hash every one of its prefixes).
    size_t length = std::min(name.size(), longestName_);
    for (; length >= 1; --length) {
      OptionBase *option = scope_.find(name.substr(0, length));
      if (!option)
        continue;
      bool glued = option->argFormat() == ValueGlued ||
                   option->argFormat() == ValueAlwaysGlued;
      bool groupable = option->hasArgFlag(Groupable);
      if (onlyGroupable ? groupable : (glued || groupable)) {
        part = option;
        break;
      }
    }
    if (!part)
      return nullptr;
    std::string_view rest = name.substr(length);
    name = name.substr(0, length);
    ArgFormat format = part->argFormat();
    if (rest.empty() || format == ValueAlwaysGlued ||
        (format == ValueGlued && rest[0] != '=')) {
      if (!rest.empty())
        value = rest;
      return part;
    }
    if (rest[0] == '=') {
      value = rest.substr(1);
      return part;
    }
    // A group member followed by more grouped letters.
    if (part->effectiveValueRule() == ValueNeeded) {
      part->reportError("may not occur within a group!");
      failed_ = true;
      return nullptr;
    }
    if (handOver(*part, name, std::nullopt, 0, &i))
      failed_ = true;
    name = rest;
    onlyGroupable = true;
  }
}

std::string Parser::suggest(std::string_view name) const {
  size_t equal = name.find('=');
  std::string_view left = name.substr(0, equal);
  std::string_view right =
      equal == std::string_view::npos ? std::string_view() : name.substr(equal + 1);
  bool found = false;
  unsigned best = 0;
  std::string_view bestName;
  OptionBase *bestOption = nullptr;
  std::vector<std::string_view> candidates;
  // Through EditDistance a word costs its length times each name's length,
  // seconds per megabyte; above kLongWord bytes an index of the word gives
  // the same distances in a time that does not grow with the word. The
  // exact distance in place of the cut-off one picks the same names, since
  // a name wins only with a distance below the best so far.
  constexpr size_t kLongWord = 256;
  std::optional<LongTextDistance> longLeft, longName;
  auto distance = [&](std::string_view candidate, std::string_view compared,
                      unsigned limit) {
    if (compared.size() <= kLongWord)
      return EditDistance(candidate, compared, limit);
    std::optional<LongTextDistance> &index =
        compared.size() == name.size() ? longName : longLeft;
    if (!index)
      index.emplace(compared);
    return index->distanceFrom(candidate);
  };
  // Walked in name order, so a tie goes to the smallest name.
  for (const auto &[key, option] : scope_.sortedEntries()) {
    if (option->visibility() == NeverShown)
      continue;
    candidates.clear();
    option->collectExtraNames(candidates);
    if (!option->name().empty())
      candidates.push_back(option->name());
    std::string_view compared =
        option->effectiveValueRule() != ValueDisallowed ? left : name;
    for (std::string_view candidate : candidates) {
      unsigned value = distance(candidate, compared, found ? best : 0);
      if (!found || value < best) {
        found = true;
        best = value;
        bestName = candidate;
        bestOption = option;
      }
    }
  }
  if (!found)
    return {};
  std::string result(bestName);
  if (!right.empty() && bestOption->effectiveValueRule() != ValueDisallowed) {
    result += "=";
    result += right;
  }
  return result;
}

bool Parser::handOver(OptionBase &option, std::string_view argName,
                      std::optional<std::string_view> value, unsigned position,
                      size_t *index) {
  switch (option.effectiveValueRule()) {
  case ValueNeeded:
    if (!value) {
      if (!index || *index + 1 >= words_.size() ||
          option.argFormat() == ValueAlwaysGlued)
        return option.reportError("requires a value!", argName);
      value = words_[++*index];
    }
    break;
  case ValueDisallowed:
    if (option.extraValues() > 0)
      return option.reportError(
          "multi-valued option specified with ValueDisallowed modifier!",
          argName);
    if (value)
      return option.reportError(
          "does not allow a value! '" + std::string(*value) + "' specified.",
          argName);
    break;
  default:
    break;
  }
  if (option.extraValues() == 0)
    return deliver(option, argName, value.value_or(std::string_view()),
                   position, /*further=*/false);
  unsigned delivered = 0;
  if (value) {
    if (deliver(option, argName, *value, position, /*further=*/false))
      return true;
    ++delivered;
  }
  while (delivered < option.extraValues()) {
    if (!index || *index + 1 >= words_.size())
      return option.reportError("not enough values!", argName);
    ++*index;
    if (deliver(option, argName, words_[*index], unsigned(*index),
                delivered > 0))
      return true;
    ++delivered;
  }
  return false;
}

bool Parser::deliver(OptionBase &option, std::string_view argName,
                     std::string_view value, unsigned position, bool further) {
  if (!option.hasArgFlag(CommaSplit) || value.empty())
    return option.recordOccurrence(position, argName, value, further);
  while (true) {
    size_t comma = value.find(',');
    if (option.recordOccurrence(position, argName, value.substr(0, comma),
                                further))
      return true;
    if (comma == std::string_view::npos)
      return false;
    value.remove_prefix(comma + 1);
  }
}

void Parser::handPositional(OptionBase &option, size_t index) {
  if (handOver(option, option.name(), std::string_view(words_[index]),
               unsigned(index), nullptr))
    failed_ = true;
}

void Parser::unrecognized(std::string_view word, size_t index,
                          const std::string &suggestion) {
  if (!scope_.catchAlls().empty()) {
    std::vector<OptionBase *> catchAlls = scope_.catchAlls();
    for (OptionBase *option : catchAlls)
      if (option->recordOccurrence(unsigned(index), {}, word,
                                   /*furtherValue=*/false))
        failed_ = true;
    return;
  }
  errs_ << program_ << ": Unknown command line argument '" << word
        << "'.  Try: '" << words_[0] << " --help'\n";
  if (!suggestion.empty())
    errs_ << program_ << ": Did you mean '" << dashPrefix(suggestion)
          << suggestion << "'?\n";
  failed_ = true;
}

void Parser::distributePositionals() {
  const std::vector<OptionBase *> &positionals = scope_.positionals();
  size_t count = positionalValues_.size();
  size_t required = required_;
  if (required > count) {
    errs_ << program_
          << ": Not enough positional command line arguments specified!\n"
          << "Must specify at least " << uint64_t(required)
          << " positional argument" << (required > 1 ? "s" : "")
          << ": See: " << words_[0] << " --help\n";
    failed_ = true;
    return;
  }
  if (!unlimited_ && count > positionals.size()) {
    errs_ << program_ << ": Too many positional arguments specified!\n"
          << "Can specify at most " << uint64_t(positionals.size())
          << " positional arguments: See: " << words_[0] << " --help\n";
    failed_ = true;
    return;
  }
  size_t cursor = 0;
  auto give = [&](OptionBase &option) {
    handPositional(option, positionalValues_[cursor++]);
  };
  if (!scope_.consumeAfter()) {
    for (OptionBase *option : positionals) {
      OccurrenceRule rule = option->occurrenceRule();
      size_t taken = 0;
      if (rule == ExactlyOnce || rule == AtLeastOnce) {
        give(*option);
        ++taken;
        --required;
      }
      if (rule == ExactlyOnce)
        continue;
      while (count - cursor > required) {
        if (rule == AtMostOnce && taken >= 1)
          break;
        give(*option);
        ++taken;
      }
    }
    return;
  }
  for (OptionBase *option : positionals) {
    OccurrenceRule rule = option->occurrenceRule();
    if ((rule == ExactlyOnce || rule == AtLeastOnce) && cursor < count)
      give(*option);
  }
  if (positionals.size() == 1 && cursor == 0 && count > 0)
    give(*positionals.front());
  while (cursor < count)
    give(*scope_.consumeAfter());
}

void Parser::finalChecks() {
  std::vector<OptionBase *> reported;
  for (const auto &[key, option] : scope_.sortedEntries()) {
    OccurrenceRule rule = option->occurrenceRule();
    if ((rule != ExactlyOnce && rule != AtLeastOnce) ||
        option->occurrences() != 0)
      continue;
    if (std::find(reported.begin(), reported.end(), option) != reported.end())
      continue;
    reported.push_back(option);
    option->reportError("must be specified at least once!");
    failed_ = true;
  }
}

} // namespace

void splitGnuCommandLine(std::string_view text,
                         std::vector<std::string> &words) {
  std::string current;
  size_t i = 0, n = text.size();
  while (i < n) {
    char c = text[i];
    if (c == '\\' && i + 1 < n) {
      current += text[i + 1];
      i += 2;
      continue;
    }
    if (c == '"' || c == '\'') {
      char quote = c;
      ++i;
      while (i < n && text[i] != quote) {
        if (text[i] == '\\' && i + 1 < n) {
          current += text[i + 1];
          i += 2;
        } else {
          current += text[i++];
        }
      }
      if (i < n)
        ++i; // the closing quote
      continue;
    }
    if (isSpaceTabOrLineBreak(c)) {
      if (!current.empty())
        words.push_back(std::move(current));
      current.clear();
      ++i;
      continue;
    }
    current += c;
    ++i;
  }
  if (!current.empty())
    words.push_back(std::move(current));
}

bool expandAtFiles(std::vector<std::string> &words, size_t maxWords,
                   std::string *stoppedAt) {
  // The walk goes depth first through a stack of word lists: the bottom one
  // is the given list, each one above it the words of a response file being
  // expanded. Words come out in order into a fresh list, so every word is
  // moved once, however files nest (replacing words in place would shift
  // the rest of the list at every file).
  struct Frame {
    std::vector<std::string> words;
    size_t next;
    bool statOk; // device and inode are known (the bottom list has none)
    dev_t device;
    ino_t inode;
  };
  std::vector<Frame> stack;
  stack.push_back({std::move(words), /*next=*/0, /*statOk=*/false,
                   /*device=*/0, /*inode=*/0});
  words.clear();
  std::string cwd;
  bool cwdKnown = false;
  size_t wordsRead = 0;
  while (!stack.empty()) {
    Frame &top = stack.back();
    if (top.next == top.words.size()) {
      stack.pop_back();
      continue;
    }
    std::string &word = top.words[top.next++];
    if (word.empty() || word[0] != '@') {
      words.push_back(std::move(word));
      continue;
    }
    std::string path = word.substr(1);
    if (path.empty() || path[0] != '/') {
      if (!cwdKnown) {
        cwd = currentDirectory();
        cwdKnown = true;
      }
      path = cwd + "/" + path;
    }
    struct stat status;
    bool statOk = ::stat(path.c_str(), &status) == 0;
    bool recursive = false;
    if (statOk)
      for (size_t r = 1; r < stack.size(); ++r)
        if (stack[r].statOk && stack[r].device == status.st_dev &&
            stack[r].inode == status.st_ino)
          recursive = true;
    if (recursive) {
      words.push_back(std::move(word));
      continue;
    }
    std::optional<std::string> text = readResponseFile(path);
    if (!text) {
      words.push_back(std::move(word));
      continue;
    }
    std::vector<std::string> newWords;
    splitGnuCommandLine(*text, newWords);
    // Every word read counts, also one that names a further file: that
    // bounds the files read as well as the words kept.
    if (newWords.size() > maxWords - wordsRead) {
      if (stoppedAt)
        *stoppedAt = std::move(word);
      return true;
    }
    wordsRead += newWords.size();
    stack.push_back({std::move(newWords), 0, statOk,
                     statOk ? status.st_dev : 0, statOk ? status.st_ino : 0});
  }
  return false;
}

bool parseArguments(int argc, const char *const *argv,
                    std::string_view overview, OutStream *errorStream,
                    const char *envVar, bool longOptionsUseDoubleDash) {
  OptionRegistry &registry = OptionRegistry::get();
  createBuiltinOptions();

  std::vector<std::string> words;
  words.emplace_back(argc > 0 && argv[0] ? argv[0] : "");
  if (envVar)
    if (const char *value = std::getenv(envVar))
      splitGnuCommandLine(value, words);
  for (int i = 1; i < argc; ++i)
    words.emplace_back(argv[i]);
  std::string programPath = words[0];
  std::string stoppedAt;
  bool tooManyWords =
      expandAtFiles(words, kMaxResponseFileWords, &stoppedAt);
  // Word 0 is expanded like the others; a program path naming an empty
  // response file would leave no word at all, so it then stays.
  if (!tooManyWords && words.empty())
    words.push_back(programPath);
  if (!tooManyWords)
    programPath = words[0];

  std::string_view path = programPath;
  size_t slash = path.rfind('/');
  registry.setProgramName(
      std::string(slash == std::string_view::npos ? path : path.substr(slash + 1)));
  registry.setOverview(overview);
  registry.setErrorStream(errorStream);

  if (tooManyWords) {
    // The words read so far are not the command line that was meant, so
    // none of them is parsed.
    registry.errorStream()
        << registry.programName() << ": Too many words in response files: '"
        << stoppedAt << "' would take them over "
        << uint64_t(kMaxResponseFileWords) << " words\n";
    registry.extraHelp().clear();
    registry.setErrorStream(nullptr);
    if (!errorStream)
      endProgram(1);
    return false;
  }

  CommandScope *scope = &registry.topLevelScope();
  size_t first = 1;
  if (words.size() >= 2 && !words[1].starts_with("-")) {
    for (CommandScope *candidate : registry.scopes()) {
      if (candidate == &registry.allScopes() || candidate->name().empty())
        continue;
      if (candidate->name() == words[1]) {
        scope = candidate;
        first = 2;
        break;
      }
    }
  }
  registry.setActiveScope(*scope);
  registry.addDeferredOptions();

  Parser parser(words, *scope, first, registry.errorStream(),
                errorStream != nullptr, longOptionsUseDoubleDash);
  bool failed = parser.run();
  registry.extraHelp().clear();
  registry.setErrorStream(nullptr);
  if (failed && !errorStream)
    endProgram(1);
  return !failed;
}

} // namespace trovex::cl
