// Parsing of pattern texts into fixed strings or assembled POSIX extended
// expressions with capture groups and substitutions.
//
// Every diagnostic points into the pattern text, which lies in a registered
// buffer; names kept in the maps are views into that text. Substitutions go
// to the PatternStore and numeric variables to the VariableTable, which own
// them.
#include "check/CheckPattern.h"

#include "check/CheckOptions.h"
#include "check/NumberFormat.h"
#include "check/NumericExpression.h"
#include "check/PatternStore.h"
#include "check/Substitution.h"
#include "check/VariableName.h"
#include "check/VariableTable.h"
#include "support/output/OutStream.h"
#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <unordered_map>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

// What a parse builds up before it is stored compactly in the pattern. The
// maps give the lookups the parser needs and fix the order in which the
// matcher later visits the definitions.
class PatternBuilder {
public:
  // The expression is assembled in the store's reusable text, so that
  // reading a directive allocates no text once that has grown.
  PatternBuilder(CheckPattern &pattern, PatternStore &store,
                 VariableTable &variables)
      : regexText(store.expressionScratch()),
        substitutions(store.parseLists().substitutions),
        stringVarDefs(store.parseLists().stringVarDefs),
        numericVarDefs(store.parseLists().numericVarDefs), pattern_(pattern),
        store_(store), variables_(variables) {
    regexText.clear();
    substitutions.clear();
    if (!stringVarDefs.empty())
      stringVarDefs.clear();
    // A fresh map, not a cleared one: the order in which a hash map lists
    // its entries depends on its bucket count, and that must not depend on
    // the patterns before.
    if (!numericVarDefs.empty())
      std::unordered_map<std::string_view, NumericVarDef>().swap(
          numericVarDefs);
  }

  CheckPattern &pattern() { return pattern_; }
  PatternStore &store() { return store_; }
  VariableTable &variables() { return variables_; }

  // Stores text, which lies in the pattern text, as the fixed string.
  void storeFixed(std::string_view text) {
    pattern_.bits_ |= CheckPattern::kFixedBit;
    pattern_.text_ = text.data();
    storeLists(text.size());
  }

  // Copies the expression and the lists into the arena.
  void storeExpression() {
    std::string_view stored = store_.arena().copyText(regexText);
    pattern_.bits_ &= ~CheckPattern::kFixedBit;
    pattern_.text_ = stored.data();
    storeLists(stored.size());
  }

  std::string &regexText;
  // The store's lists, emptied for this pattern: their storage is kept
  // from one pattern to the next.
  std::vector<Substitution *> &substitutions;
  std::map<std::string_view, unsigned> &stringVarDefs;
  std::unordered_map<std::string_view, NumericVarDef> &numericVarDefs;

private:
  void storeLists(size_t textSize) {
    const bool largeText = textSize >= CheckPattern::kLargeSize;
    pattern_.bits_ =
        (pattern_.bits_ & ~CheckPattern::kSizeMask) |
        (largeText ? CheckPattern::kLargeSize : uint32_t(textSize));
    const PatternVariableLists &current = *pattern_.lists_;
    const bool largeLine = pattern_.line_ == CheckPattern::kLargeLine;
    if (!largeText && !largeLine && substitutions.empty() &&
        stringVarDefs.empty() && numericVarDefs.empty()) {
      pattern_.lists_ = &store_.emptyLists();
      return;
    }
    const uint64_t lineNumber = largeLine ? current.lineNumber() : 0;
    void *memory = store_.arena().allocate(
        PatternVariableLists::blockSize(
            substitutions.size(), stringVarDefs.size(), numericVarDefs.size(),
            largeText || largeLine),
        alignof(PatternVariableLists));
    auto *lists = ::new (memory) PatternVariableLists;
    lists->substitutionCount = uint32_t(substitutions.size());
    lists->stringVarDefCount = uint32_t(stringVarDefs.size());
    lists->numericVarDefCount = uint32_t(numericVarDefs.size());
    if (largeText || largeLine) {
      lists->hasLargeValues = 1;
      lists->largeValues()[0] = lineNumber;
      lists->largeValues()[1] = textSize;
    }
    std::uninitialized_copy(substitutions.begin(), substitutions.end(),
                            lists->substitutionArray());
    StringVarDefEntry *strings = lists->stringArray();
    for (const auto &[name, group] : stringVarDefs)
      ::new (strings++) StringVarDefEntry{name, group};
    NumericVarDefEntry *numerics = lists->numericArray();
    for (const auto &[name, definition] : numericVarDefs)
      ::new (numerics++) NumericVarDefEntry{name, definition};
    pattern_.lists_ = lists;
  }

  CheckPattern &pattern_;
  PatternStore &store_;
  VariableTable &variables_;
};

namespace {

// Where the first block of text opens: the first "{{" or "[[", or npos.
// One pass, 16 bytes at a time, whatever number of pieces the pattern has.
size_t findBlockStart(std::string_view text) {
  const char *const data = text.data();
  const size_t size = text.size();
  size_t at = 0;
#if defined(__SSE2__)
  if (size >= 17) {
    const __m128i brace = _mm_set1_epi8('{');
    const __m128i bracket = _mm_set1_epi8('[');
    // The starts at..at+15, each with the byte after it.
    auto openings = [&](size_t from) {
      const __m128i here =
          _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from));
      const __m128i next =
          _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + from + 1));
      return unsigned(_mm_movemask_epi8(_mm_or_si128(
          _mm_and_si128(_mm_cmpeq_epi8(here, brace),
                        _mm_cmpeq_epi8(next, brace)),
          _mm_and_si128(_mm_cmpeq_epi8(here, bracket),
                        _mm_cmpeq_epi8(next, bracket)))));
    };
    for (; at + 17 <= size; at += 16)
      if (const unsigned mask = openings(at))
        return at + size_t(__builtin_ctz(mask));
    // The last starts, in a block that overlaps the one before.
    if (at + 1 < size) {
      const size_t last = size - 17;
      if (const unsigned mask = openings(last))
        return last + size_t(__builtin_ctz(mask));
    }
    return std::string_view::npos;
  }
#endif
  // "[" and "{" differ only in the bit 0x20, which no other byte shares
  // with them.
  for (; at + 1 < size; ++at)
    if ((static_cast<unsigned char>(data[at]) | 0x20) == '{' &&
        data[at + 1] == data[at])
      return at;
  return std::string_view::npos;
}

// The state of one parsePatternText call.
class PatternParser {
public:
  PatternParser(PatternBuilder &builder, const SourceBuffers &sourceBuffers,
                OutStream &diagnostics)
      : pattern_(builder), sourceBuffers_(sourceBuffers),
        diagnostics_(diagnostics) {}

  // Consumes text piece by piece into the pattern's expression. Returns
  // true on failure; stopped() then tells a lone "]" from other failures.
  [[nodiscard]] bool parsePieces(std::string_view text);
  bool stopped() const { return stopped_; }
  // Whether the expression refers back to a group ("\1" to "\9"): only
  // pieces and the reuse of a variable defined earlier in the pattern put
  // one in, as escaped literal text never holds a backslash before a digit.
  bool hasBackReference() const { return backReference_; }

private:
  void report(SourcePos position, std::string_view message) {
    SourceBuffers::render(
        sourceBuffers_.makeDiagnostic(position, DiagSeverity::Error, message),
        diagnostics_);
  }
  void printError(ErrorValue error) {
    printErrors(std::move(error), diagnostics_, "");
  }

  // Validates piece on its own, appends it unchanged and counts its groups.
  // position is where a failure is reported. Returns true on failure.
  [[nodiscard]] bool addRegexChunk(std::string_view piece, SourcePos position);
  // The offset in content of the "]]" that ends a block, or npos when the
  // text holds none. A lone "]" at depth 0 is reported, sets stopped_ and
  // gives npos.
  size_t findBlockEnd(std::string_view content);
  // Handles the block whose content lies between "[[" and "]]". Returns true
  // on failure.
  [[nodiscard]] bool parseBlock(std::string_view content);

  PatternBuilder &pattern_;
  const SourceBuffers &sourceBuffers_;
  OutStream &diagnostics_;
  unsigned nextGroup_ = 1;
  bool stopped_ = false;
  bool backReference_ = false;
};

bool PatternParser::addRegexChunk(std::string_view piece, SourcePos position) {
  // Each distinct piece that compiled is compiled once per check file (the
  // store keeps its group count); a piece that does not compile is
  // compiled again for its message.
  std::optional<unsigned> known = pattern_.store().knownPiece(piece);
  if (!known) {
    RegexMatcher matcher(piece, NoRegexFlags);
    if (matcher.ranOutOfMemory())
      outOfMemory(kRegexOutOfMemory);
    std::string errorText;
    if (!matcher.isCompiled(errorText)) {
      report(position, "invalid regex: " + errorText);
      return true;
    }
    known = matcher.groupCount();
    pattern_.store().rememberPiece(piece, *known);
  }
  // Escaped pairs are stepped over whole, as the engine reads them.
  for (size_t i = 0; i + 1 < piece.size(); ++i) {
    if (piece[i] == '\\') {
      if (piece[i + 1] >= '1' && piece[i + 1] <= '9')
        backReference_ = true;
      ++i;
    }
  }
  pattern_.regexText += piece;
  nextGroup_ += *known;
  return false;
}

size_t PatternParser::findBlockEnd(std::string_view content) {
  // Bracket depth lets a block hold bracket expressions such as [a-z].
  unsigned depth = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    if (depth == 0 && content.substr(i, 2) == "]]")
      return i;
    char c = content[i];
    if (c == '\\') {
      ++i; // step over the escaped character
    } else if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (depth == 0) {
        // Reading stops here, before any other diagnostic, and the
        // command ends with status 1.
        report(content.data() + i,
               "missing closing \"]\" for regex variable");
        diagnostics_.flush();
        stopped_ = true;
        return std::string_view::npos;
      }
      --depth;
    }
  }
  return std::string_view::npos;
}

bool PatternParser::parseBlock(std::string_view content) {
  PatternBuilder &p = pattern_;
  VariableTable &variables = p.variables();
  size_t start = p.regexText.size();
  size_t insertIndex = start;
  bool substitute = false;
  bool defines = false;
  bool isNumeric = content.starts_with("#");
  bool lineOffsetMode = false;
  std::string_view blockText = isNumeric ? content.substr(1) : content;
  // The part that goes into the expression: a view of the pattern text for
  // string definitions, or the matching expression of a numeric format.
  std::string_view expression;
  std::string ownedExpression;
  SourcePos expressionPos = blockText.data();
  std::string_view name;

  if (!isNumeric) {
    size_t colon = content.find(':');
    std::string_view namePart = content.substr(0, colon);
    size_t blank = namePart.find_first_of(" \t");
    if (blank != std::string_view::npos) {
      report(namePart.data() + blank, "unexpected whitespace");
      return true;
    }
    std::string_view cursor = content;
    Result<VariableName> parsed = parseVariableName(cursor, sourceBuffers_);
    if (!parsed) {
      printError(parsed.takeError());
      return true;
    }
    name = parsed->name;
    if (colon == std::string_view::npos) {
      if (parsed->isPseudo) {
        // The older line-offset form, such as [[@LINE+1]].
        isNumeric = true;
        lineOffsetMode = true;
      } else if (!cursor.empty()) {
        report(name.data(), "invalid name in string variable use");
        return true;
      } else {
        substitute = true;
      }
    } else {
      if (parsed->isPseudo || name.size() != colon) {
        report(name.data(), "invalid name in string variable definition");
        return true;
      }
      if (variables.findNumericVariable(name)) {
        report(name.data(), "numeric variable with name '" + std::string(name) +
                                "' already exists");
        return true;
      }
      p.regexText += '(';
      p.stringVarDefs[name] = nextGroup_;
      variables.recordStringVariable(name);
      ++nextGroup_;
      defines = true;
      expression = content.substr(colon + 1);
      expressionPos = expression.data();
    }
  }

  std::optional<NumericExpression> numeric;
  if (isNumeric) {
    NumericVariable *defined = nullptr;
    Result<NumericExpression> parsed = parseNumericBlock(
        blockText, defined, lineOffsetMode, p.pattern().lineNumber(),
        variables, sourceBuffers_, p.store().arena());
    if (!parsed) {
      printError(parsed.takeError());
      return true;
    }
    numeric = *parsed;
    substitute = numeric->ast() != nullptr;
    if (!substitute) {
      // A pure definition captures any number written in its format.
      Result<std::string> regex = matchRegex(numeric->format());
      if (!regex) {
        printError(regex.takeError());
        return true;
      }
      ownedExpression = std::move(regex.value());
      expression = ownedExpression;
    }
    if (defined) {
      p.regexText += '(';
      p.numericVarDefs[defined->name] = NumericVarDef{defined, nextGroup_};
      variables.enterNumericVariable(*defined);
      ++nextGroup_;
      defines = true;
      insertIndex = start + 1;
    }
  }

  if (!expression.empty() && addRegexChunk(expression, expressionPos))
    return true;
  if (defines)
    p.regexText += ')';
  if (!substitute)
    return false;

  if (isNumeric) {
    Substitution &added = p.store().addSubstitution<NumericSubstitution>(
        blockText, *numeric, insertIndex);
    p.substitutions.push_back(&added);
    return false;
  }
  auto earlier = p.stringVarDefs.find(name);
  if (earlier != p.stringVarDefs.end()) {
    // Defined earlier in this same pattern: refer to its group directly.
    unsigned group = earlier->second;
    if (group < 1 || group > 9) {
      report(name.data(), "Can't back-reference more than 9 variables");
      return true;
    }
    p.regexText += '\\';
    backReference_ = true;
    p.regexText += char('0' + group);
    return false;
  }
  Substitution &added =
      p.store().addSubstitution<StringSubstitution>(name, insertIndex);
  p.substitutions.push_back(&added);
  return false;
}

bool PatternParser::parsePieces(std::string_view text) {
  while (!text.empty()) {
    if (text.starts_with("{{")) {
      size_t end = text.find("}}", 2);
      if (end == std::string_view::npos) {
        report(text.data(), "found start of regex string with no end '}}'");
        return true;
      }
      // A group of its own keeps an alternation inside the block.
      pattern_.regexText += '(';
      ++nextGroup_;
      std::string_view piece = text.substr(2, end - 2);
      if (addRegexChunk(piece, piece.data()))
        return true;
      pattern_.regexText += ')';
      text.remove_prefix(end + 2);
      continue;
    }
    if (text.starts_with("[[")) {
      std::string_view content = text.substr(2);
      size_t end = findBlockEnd(content);
      if (stopped_)
        return true;
      if (end == std::string_view::npos) {
        report(text.data(), "Invalid substitution block, no ]] found");
        return true;
      }
      if (parseBlock(content.substr(0, end)))
        return true;
      text = content.substr(end + 2);
      continue;
    }
    size_t literalEnd = findBlockStart(text);
    std::string_view literal = text.substr(0, literalEnd);
    appendEscapedRegex(literal, pattern_.regexText);
    text.remove_prefix(literal.size());
  }
  return false;
}

// True when a pattern's whole expression, whose pieces were each found
// valid, compiles too. The pieces' sizes add up, and each block or
// definition adds a group, so the whole may exceed the matcher's size
// limits; and group numbers shift, so a back-reference may come to name a
// group that is still open. Either would make the pattern fail to compile
// when it is matched, so it is refused here with a located error. Only an
// expression with a back-reference (hasBackReference, as the parser found)
// is compiled (the size check is a linear scan), so most patterns cost
// nothing more. Otherwise reports at position and returns false.
template <typename Report>
bool isAssembledExpressionValid(const std::string &expression,
                                bool hasBackReference,
                                const CheckOptions &options,
                                SourcePos position, Report &report) {
  std::string errorText;
  if (isRegexTooBig(expression, &errorText)) {
    report(position, "invalid regex: " + errorText);
    return false;
  }
  if (!hasBackReference)
    return true;
  RegexMatcher whole(expression, NewlineSensitive |
                                     (options.ignoreCase ? CaseInsensitive
                                                         : NoRegexFlags));
  if (whole.ranOutOfMemory())
    outOfMemory(kRegexOutOfMemory);
  if (whole.isCompiled(errorText))
    return true;
  report(position, "invalid regex: " + errorText);
  return false;
}

} // namespace

CheckPattern::CheckPattern(DirectiveType patternType, PatternStore &store,
                           std::optional<uint64_t> line)
    : lists_(&store.emptyLists()), type_(patternType) {
  if (!line)
    return;
  if (*line < kLargeLine) {
    line_ = uint32_t(*line);
    return;
  }
  // A line number beyond the compact field goes to a block of its own.
  line_ = kLargeLine;
  void *memory =
      store.arena().allocate(PatternVariableLists::blockSize(0, 0, 0, true),
                             alignof(PatternVariableLists));
  auto *lists = ::new (memory) PatternVariableLists;
  lists->hasLargeValues = 1;
  lists->largeValues()[0] = *line;
  lists->largeValues()[1] = 0;
  lists_ = lists;
}

std::optional<uint64_t> CheckPattern::lineNumber() const {
  if (line_ == 0)
    return std::nullopt;
  return line_ == kLargeLine ? lists_->lineNumber() : uint64_t(line_);
}

ReadOutcome CheckPattern::parsePatternText(
    std::string_view patternText, std::string_view prefix,
    const SourceBuffers &sourceBuffers, const CheckOptions &options,
    PatternStore &store, VariableTable &variables, OutStream *diagnostics) {
  OutStream &stream = diagnostics ? *diagnostics : standardError();
  auto report = [&](SourcePos position, const std::string &message) {
    SourceBuffers::render(
        sourceBuffers.makeDiagnostic(position, DiagSeverity::Error, message),
        stream);
  };

  location_ = patternText.data();
  setIgnoreCase(options.ignoreCase);
  bool strict = options.strictWhitespace;
  if (!(strict && options.matchFullLines)) {
    while (!patternText.empty() &&
           (patternText.back() == ' ' || patternText.back() == '\t'))
      patternText.remove_suffix(1);
  }

  PatternBuilder builder(*this, store, variables);
  if (patternText.empty()) {
    if (type_.kind == DirectiveKind::Empty) {
      builder.regexText = "(\n$)";
      builder.storeExpression();
      return ReadOutcome::Ok;
    }
    report(patternText.data(), "found empty check string with prefix '" +
                                   std::string(prefix) + ":'");
    return ReadOutcome::Failed;
  }
  if (type_.kind == DirectiveKind::Empty) {
    report(patternText.data(),
           "found non-empty check string for empty check with prefix '" +
               std::string(prefix) + ":'");
    return ReadOutcome::Failed;
  }
  if (type_.isLiteral()) {
    builder.storeFixed(patternText);
    return ReadOutcome::Ok;
  }

  bool anchored = false;
  if (options.matchFullLines && type_.kind != DirectiveKind::Not) {
    builder.regexText = strict ? "^" : "^ *";
    anchored = true;
  } else if (findBlockStart(patternText) == std::string_view::npos) {
    builder.storeFixed(patternText);
    return ReadOutcome::Ok;
  }

  PatternParser parser(builder, sourceBuffers, stream);
  bool failed = parser.parsePieces(patternText);
  if (parser.stopped())
    return ReadOutcome::Stopped;
  if (!failed && anchored)
    builder.regexText += strict ? "$" : " *$";
  if (!failed && !isAssembledExpressionValid(builder.regexText,
                                             parser.hasBackReference(), options,
                                             patternText.data(), report))
    failed = true;
  builder.storeExpression();
  return failed ? ReadOutcome::Failed : ReadOutcome::Ok;
}

std::string CheckPattern::debugDump() const {
  // Only line feeds and tabs are made visible; everything else is raw so
  // that expected expressions read as written.
  auto visible = [](std::string_view text) {
    std::string out;
    for (char c : text) {
      if (c == '\n')
        out += "\\n";
      else if (c == '\t')
        out += "\\t";
      else
        out += c;
    }
    return out;
  };
  std::string dump;
  if (!fixedString().empty())
    return "fixed \"" + visible(fixedString()) + "\"";
  dump = "regex \"" + visible(regexText()) + "\"";
  std::span<Substitution *const> substitutions = this->substitutions();
  if (!substitutions.empty()) {
    dump += " subs=[";
    for (size_t i = 0; i < substitutions.size(); ++i) {
      const Substitution *s = substitutions[i];
      if (i)
        dump += ',';
      dump += dynamic_cast<const NumericSubstitution *>(s) ? "N:" : "S:";
      dump += std::string(s->fromText) + "@" + std::to_string(s->insertIndex);
    }
    dump += ']';
  }
  if (!stringVarDefs().empty()) {
    dump += " str={";
    bool first = true;
    for (const auto &[name, group] : stringVarDefs()) {
      if (!first)
        dump += ',';
      first = false;
      dump += std::string(name) + ":" + std::to_string(group);
    }
    dump += '}';
  }
  if (!numericVarDefs().empty()) {
    std::map<std::string_view, unsigned> sorted;
    for (const auto &[name, def] : numericVarDefs())
      sorted[name] = def.group;
    dump += " num={";
    bool first = true;
    for (const auto &[name, group] : sorted) {
      if (!first)
        dump += ',';
      first = false;
      dump += std::string(name) + ":" + std::to_string(group);
    }
    dump += '}';
  }
  return dump;
}

} // namespace trovex
