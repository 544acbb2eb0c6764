// Writing check lines for an output. Each output line is cut into pieces:
// literal text, {{...}} blocks (unstable parts of labels, bytes a check file
// cannot hold), captures [[NAME_i:REGEX]] and uses [[NAME_i]] / [[NAME]];
// the pieces are then written in the most readable form that the checker
// reads back as exactly those pieces. The lines and texts given are only
// read; every CheckLine owns its strings.
#include "suite/CheckWriter.h"

#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace trovex::suite {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Characters of a word for the built-in rules' whole-word test.
bool isWordChar(char c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == '_'; }

// Characters that make a prefix occurrence part of a longer word, so that
// the checker does not read it as a directive.
bool isPrefixWordChar(char c) { return isWordChar(c) || c == '-'; }

char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

std::string lowerText(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    c = lowerAscii(c);
  return out;
}

struct RuleSet {
  const char *name;
  std::vector<VariableRule> rules;
};

// The built-in sets. Their expressions hold no group, so that they never
// push a capture of the same line beyond the nine that back-references
// reach.
const std::vector<RuleSet> &ruleSets() {
  static const std::vector<RuleSet> sets = {
      {"ir",
       {{"V", "%[0-9]+", true}, {"MD", "![0-9]+", true}, {"ATTR", "#[0-9]+", true}}},
      {"asm", {{"LBL", "\\.L[A-Za-z_]*[0-9][0-9_]*", true}}},
      {"hex", {{"ADDR", "0[xX][0-9a-fA-F]{8,}|[0-9a-fA-F]{8,}", true}}},
  };
  return sets;
}

// The text the checker reads as a line's text: runs of blanks folded to one
// space unless whitespace is strict (it normalizes inputs so).
std::string normalizeLine(std::string_view raw, bool strict) {
  if (strict)
    return std::string(raw);
  std::string out;
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size();) {
    if (isBlank(raw[i])) {
      out += ' ';
      while (i < raw.size() && isBlank(raw[i]))
        ++i;
    } else {
      out += raw[i++];
    }
  }
  return out;
}

size_t leadingBlanks(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && isBlank(text[n]))
    ++n;
  return n;
}

size_t trailingBlanks(std::string_view text) {
  size_t n = 0;
  while (n < text.size() && isBlank(text[text.size() - 1 - n]))
    ++n;
  return n;
}

// A piece of a pattern.
struct Piece {
  enum Kind { Text, Block, Capture, Use } kind;
  std::string text; // Text: literal bytes; Block, Capture: the expression
  std::string name; // Capture, Use: the variable
};

// How a regular expression is written inside {{...}}: the checker ends the
// block at the first "}}", so an expression ending in "}" is wrapped in a
// group. Returns nothing for an expression holding "}}".
std::optional<std::string> blockExpression(const std::string &regex) {
  if (regex.find("}}") != std::string::npos)
    return std::nullopt;
  if (!regex.empty() && regex.back() == '}')
    return "(" + regex + ")";
  return regex;
}

// The checker's expression for pieces without variables, for finding where
// a label's pattern would match.
std::string expressionOf(const std::vector<Piece> &pieces) {
  std::string out;
  for (const Piece &piece : pieces) {
    if (piece.kind == Piece::Text)
      out += escapeRegex(piece.text);
    else
      out += "(" + piece.text + ")";
  }
  return out;
}

// Where a check or comment prefix at text[at] would be read as a directive
// (or is a misspelt one): followed by ":", by "{", or by "-" and a word
// and then ":" or "{", blanks allowed before the colon.
bool looksLikeDirective(std::string_view text, size_t at) {
  size_t k = at;
  if (k < text.size() && text[k] == '{')
    return true;
  if (k < text.size() && text[k] == '-') {
    ++k;
    while (k < text.size() && isPrefixWordChar(text[k]))
      ++k;
    if (k < text.size() && text[k] == '{')
      return true;
  }
  while (k < text.size() && isBlank(text[k]))
    ++k;
  return k < text.size() && text[k] == ':';
}

// One unit of a pattern being written: a literal byte, or a block already
// in its written form ("{{...}}", "[[...]]").
struct Token {
  char byte = 0;
  std::string written; // empty for a literal byte
};

class PatternRenderer {
public:
  explicit PatternRenderer(const std::vector<std::string> &prefixes)
      : prefixes_(prefixes) {}

  // Whether a text needs no escape to be read back literally, with or
  // without the LITERAL modifier.
  bool plainReadable(std::string_view text) const {
    return !hasPrefixDirective(text) && !(text.size() && text.back() == '\\');
  }
  bool hasPrefixDirective(std::string_view text) const {
    for (size_t i = 0; i < text.size(); ++i)
      if (prefixAt(text, i))
        return true;
    return false;
  }

  // The pieces written so that the checker reads them back as they are:
  // "{{" and "[[" runs, a trailing backslash and directive-like prefixes
  // inside literal text go into {{...}} blocks.
  std::string render(const std::vector<Piece> &pieces) const {
    std::vector<Token> tokens;
    for (const Piece &piece : pieces) {
      switch (piece.kind) {
      case Piece::Text:
        addText(piece.text, tokens);
        break;
      case Piece::Block:
        tokens.push_back({0, "{{" + piece.text + "}}"});
        break;
      case Piece::Capture:
        tokens.push_back({0, "[[" + piece.name + ":" + piece.text + "]]"});
        break;
      case Piece::Use:
        tokens.push_back({0, "[[" + piece.name + "]]"});
        break;
      }
    }
    std::string out;
    for (size_t i = 0; i < tokens.size();) {
      const Token &token = tokens[i];
      if (!token.written.empty()) {
        out += token.written;
        ++i;
        continue;
      }
      char c = token.byte;
      if (c == '{' || c == '[') {
        // A literal bracket may not form "{{" or "[[" with the next one,
        // nor with a block that follows it.
        size_t run = 1;
        while (i + run < tokens.size() && tokens[i + run].written.empty() &&
               tokens[i + run].byte == c)
          ++run;
        bool blockNext = i + run < tokens.size() &&
                         !tokens[i + run].written.empty() &&
                         tokens[i + run].written[0] == c;
        if (run >= 2 || blockNext) {
          out += "{{";
          for (size_t k = 0; k < run; ++k) {
            out += '\\';
            out += c;
          }
          out += "}}";
        } else {
          out += c;
        }
        i += run;
        continue;
      }
      if (c == '\\' && i + 1 == tokens.size()) {
        // A line that ends in a backslash would continue on the next line
        // for readers that join lines.
        out += "{{\\\\}}";
        ++i;
        continue;
      }
      out += c;
      ++i;
    }
    return out;
  }

private:
  // The prefix that would be read as a directive at text[i], or null.
  const std::string *prefixAt(std::string_view text, size_t i) const {
    if (i > 0 && isPrefixWordChar(text[i - 1]))
      return nullptr;
    const std::string *best = nullptr;
    for (const std::string &prefix : prefixes_) {
      if (prefix.empty() || text.substr(i, prefix.size()) != prefix)
        continue;
      if (!looksLikeDirective(text, i + prefix.size()))
        continue;
      if (!best || prefix.size() > best->size())
        best = &prefix;
    }
    return best;
  }

  void addText(std::string_view text, std::vector<Token> &tokens) const {
    for (size_t i = 0; i < text.size();) {
      if (const std::string *prefix = prefixAt(text, i)) {
        tokens.push_back({0, "{{" + *prefix + "}}"});
        i += prefix->size();
        continue;
      }
      tokens.push_back({text[i], {}});
      ++i;
    }
  }

  const std::vector<std::string> &prefixes_;
};

struct CompiledRule {
  const VariableRule *rule;
  std::unique_ptr<RegexMatcher> matcher;
  unsigned groups = 0;
  std::optional<std::string> asBlock; // how a label writes it
};

enum class LineShape { Empty, Blanks, Text };

// A match of a variable rule or a -D value in a line's text.
struct Span {
  size_t begin, end;
  enum Kind { Define, Rule, Control } kind;
  size_t index; // into the defines or the rules
};

class Writer {
public:
  Writer(const std::vector<std::string_view> &lines,
         const WriteSettings &settings)
      : lines_(lines), settings_(settings) {
    for (const std::string &prefix : settings.checkPrefixes)
      prefixes_.push_back(prefix);
    if (settings.checkPrefixes.empty())
      prefixes_.push_back("CHECK");
    for (const std::string &prefix : settings.commentPrefixes)
      prefixes_.push_back(prefix);
    if (settings.commentPrefixes.empty()) {
      prefixes_.push_back("COM");
      prefixes_.push_back("RUN");
    }
    unsigned flags = settings.ignoreCase ? unsigned(CaseInsensitive) : 0u;
    for (const VariableRule &rule : settings.variables) {
      CompiledRule compiled;
      compiled.rule = &rule;
      compiled.matcher = std::make_unique<RegexMatcher>(rule.regex, flags);
      if (!compiled.matcher->isCompiled())
        continue;
      compiled.groups = compiled.matcher->groupCount();
      compiled.asBlock = blockExpression(rule.regex);
      rules_.push_back(std::move(compiled));
    }
    normalized_.reserve(lines.size());
    for (std::string_view line : lines)
      normalized_.push_back(normalizeLine(line, settings.strictWhitespace));
  }

  std::vector<CheckLine> block(size_t begin, size_t end, bool firstIsLabel) {
    std::vector<CheckLine> out;
    // Variables of this block: (rule name, text) -> index, and the next
    // index of each name.
    std::map<std::pair<std::string, std::string>, unsigned> known;
    std::map<std::string, unsigned> nextIndex;
    bool glued = settings_.strictWhitespace && settings_.matchFullLines;
    for (size_t i = begin; i < end && i < lines_.size(); ++i) {
      bool first = i == begin;
      bool label = first && firstIsLabel;
      std::string suffix = label ? "-LABEL" : first ? "" : "-NEXT";
      CheckLine line;
      line.glued = glued;
      switch (shape(i)) {
      case LineShape::Empty:
        if (first) {
          line.suffix = suffix;
          // A label that matches nothing would leave the next label's
          // search where it stands, and that label would match there
          // again: past the first line, an empty label line matches the
          // line feed before it.
          line.pattern = label && i > 0 ? "{{[[:space:]]^$}}" : "{{^$}}";
        } else {
          line.suffix = "-EMPTY";
        }
        break;
      case LineShape::Blanks:
        line.suffix = suffix;
        // A search starts where the previous match ended, and the checker
        // takes that place for a line start: a label's search may start
        // before the trailing blanks of an earlier line, so a label of
        // blanks matches the line feed before it too.
        line.pattern = label && i > 0 && !settings_.matchFullLines
                           ? "{{[[:space:]]^" + normalized_[i] + "$}}"
                           : "{{^" + normalized_[i] + "$}}";
        break;
      case LineShape::Text:
        writeTextLine(i, end, label, firstIsLabel, suffix, known, nextIndex,
                      line);
        break;
      }
      out.push_back(std::move(line));
    }
    return out;
  }

  // Whether the label of line i, anchored as far as it can be, would
  // match in lines [regionStart, i), where the checker searches for it.
  bool labelClashes(size_t i, size_t regionStart) {
    if (regionStart >= i)
      return false;
    const std::string &normal = normalized_[i];
    std::string expression;
    if (shape(i) == LineShape::Text) {
      size_t lead = leadingBlanks(normal), trail = trailingBlanks(normal);
      std::string_view text =
          std::string_view(normal).substr(lead, normal.size() - lead - trail);
      std::string body;
      size_t pos = 0;
      for (const Span &span : findSpans(text)) {
        body += escapeRegex(text.substr(pos, span.begin - pos));
        std::string_view matched = text.substr(span.begin, span.end - span.begin);
        pos = span.end;
        if (span.kind == Span::Control)
          body += "([^[:print:][:blank:]])";
        else if (span.kind == Span::Define)
          body += "(.+)";
        else if (rules_[span.index].asBlock)
          body += "(" + *rules_[span.index].asBlock + ")";
        else
          body += escapeRegex(matched);
      }
      body += escapeRegex(text.substr(pos));
      if (settings_.matchFullLines && !settings_.strictWhitespace)
        expression = "^ *" + body + " *$";
      else
        expression = "^" + escapeRegex(normal.substr(0, lead)) + body +
                     escapeRegex(normal.substr(normal.size() - trail)) + "$";
    } else {
      expression = "^" + escapeRegex(normal) + "$";
    }
    earlierText(i);
    unsigned flags = NewlineSensitive;
    if (settings_.ignoreCase)
      flags |= CaseInsensitive;
    RegexMatcher matcher(expression, flags);
    // Up to the end of line i - 1, without its line feed.
    return matcher.searchWithin(joined_, starts_[regionStart], starts_[i] - 1)
        .isMatch();
  }

private:
  LineShape shape(size_t i) const {
    if (lines_[i].empty())
      return LineShape::Empty;
    if (leadingBlanks(normalized_[i]) == normalized_[i].size())
      return LineShape::Blanks;
    return LineShape::Text;
  }

  // The matches of -D values, variable rules and unwritable bytes in text,
  // in order and without overlaps.
  std::vector<Span> findSpans(std::string_view text) const {
    std::vector<Span> fixed;
    for (size_t pos = 0; pos < text.size();) {
      if (text[pos] == '\r' || text[pos] == '\0') {
        fixed.push_back({pos, pos + 1, Span::Control, 0});
        ++pos;
        continue;
      }
      size_t best = SIZE_MAX, bestLength = 0;
      for (size_t d = 0; d < settings_.defines.size(); ++d) {
        const auto &[name, value] = settings_.defines[d];
        if (value.empty() || name.empty() || name[0] == '#')
          continue;
        if (value.size() > bestLength && text.substr(pos, value.size()) == value) {
          best = d;
          bestLength = value.size();
        }
      }
      if (best != SIZE_MAX) {
        fixed.push_back({pos, pos + bestLength, Span::Define, best});
        pos += bestLength;
      } else {
        ++pos;
      }
    }
    std::vector<Span> spans;
    size_t gapStart = 0;
    for (size_t k = 0; k <= fixed.size(); ++k) {
      size_t gapEnd = k < fixed.size() ? fixed[k].begin : text.size();
      findRuleSpans(text, gapStart, gapEnd, spans);
      if (k < fixed.size()) {
        spans.push_back(fixed[k]);
        gapStart = fixed[k].end;
      }
    }
    return spans;
  }

  // Appends the variable-rule matches in text[begin, end): at each step the
  // leftmost non-empty match, the earlier rule on a tie.
  void findRuleSpans(std::string_view text, size_t begin, size_t end,
                     std::vector<Span> &spans) const {
    std::vector<std::string_view> groups;
    for (size_t pos = begin; pos < end;) {
      std::optional<Span> best;
      for (size_t r = 0; r < rules_.size(); ++r) {
        for (size_t from = pos; from < end;) {
          if (!rules_[r].matcher->searchWithin(text, from, end, &groups).isMatch())
            break;
          size_t s = size_t(groups[0].data() - text.data());
          size_t e = s + groups[0].size();
          bool wordCut = rules_[r].rule->wholeWords &&
                         ((s > 0 && isWordChar(text[s - 1]) && isWordChar(text[s])) ||
                          (e < text.size() && isWordChar(text[e - 1]) &&
                           isWordChar(text[e])));
          if (s == e || wordCut) {
            from = s + 1;
            continue;
          }
          if (!best || s < best->begin)
            best = Span{s, e, Span::Rule, r};
          break;
        }
      }
      if (!best)
        return;
      spans.push_back(*best);
      pos = best->end;
    }
  }

  void writeTextLine(size_t i, size_t end, bool label, bool inLabelBlock,
                     const std::string &suffix,
                     std::map<std::pair<std::string, std::string>, unsigned> &known,
                     std::map<std::string, unsigned> &nextIndex,
                     CheckLine &line) {
    const std::string &normal = normalized_[i];
    bool keepEdges = settings_.strictWhitespace && settings_.matchFullLines;
    size_t lead = leadingBlanks(normal), trail = trailingBlanks(normal);
    std::string_view text(normal);
    std::string_view trailing;
    if (keepEdges) {
      // Every byte counts; trailing blanks go into a block so that no
      // editor can strip them.
      trailing = text.substr(text.size() - trail);
      text = text.substr(0, text.size() - trail);
    } else {
      text = text.substr(lead, text.size() - lead - trail);
    }

    std::vector<Piece> pieces;
    auto addText = [&](std::string_view literal) {
      if (literal.empty())
        return;
      if (!pieces.empty() && pieces.back().kind == Piece::Text)
        pieces.back().text += literal;
      else
        pieces.push_back({Piece::Text, std::string(literal), {}});
    };
    // Capture groups of this line so far, for back-references (the checker
    // reaches groups 1 to 9 only), and the group of each variable that this
    // line defines.
    unsigned nextGroup = 1;
    std::map<std::string, unsigned> definedHere;
    size_t pos = 0;
    for (const Span &span : findSpans(text)) {
      addText(text.substr(pos, span.begin - pos));
      std::string_view matched = text.substr(span.begin, span.end - span.begin);
      pos = span.end;
      if (span.kind == Span::Control) {
        pieces.push_back({Piece::Block, "[^[:print:][:blank:]]", {}});
        ++nextGroup;
      } else if (span.kind == Span::Define) {
        const std::string &name = settings_.defines[span.index].first;
        // Labels take no variables; with scoped variables a local -D value
        // is gone after the first label.
        bool scopedOut = settings_.enableVarScope && inLabelBlock && name[0] != '$';
        if (label) {
          pieces.push_back({Piece::Block, ".+", {}});
          ++nextGroup;
        } else if (scopedOut) {
          addText(matched);
        } else {
          pieces.push_back({Piece::Use, {}, name});
        }
      } else {
        const CompiledRule &rule = rules_[span.index];
        if (label) {
          if (rule.asBlock) {
            pieces.push_back({Piece::Block, *rule.asBlock, {}});
          } else {
            addText(matched);
          }
          continue;
        }
        auto key = std::make_pair(rule.rule->name, std::string(matched));
        auto found = known.find(key);
        if (found == known.end()) {
          unsigned index = nextIndex[rule.rule->name]++;
          known.emplace(key, index);
          std::string name = rule.rule->name + "_" + std::to_string(index);
          definedHere[name] = nextGroup;
          nextGroup += 1 + rule.groups;
          pieces.push_back({Piece::Capture, rule.rule->regex, name});
          continue;
        }
        std::string name = rule.rule->name + "_" + std::to_string(found->second);
        auto here = definedHere.find(name);
        if (here != definedHere.end() && here->second > 9)
          addText(matched); // beyond the reach of a back-reference
        else
          pieces.push_back({Piece::Use, {}, name});
      }
    }
    addText(text.substr(pos));

    if (!settings_.matchFullLines && trail > 0 && i + 1 < end &&
        shape(i + 1) == LineShape::Blanks) {
      // The next line's {{^ $}} would match these blanks (a search starts a
      // line where the previous match ended): match them here.
      trailing = std::string_view(normal).substr(normal.size() - trail);
    }
    bool trailingWritten = !trailing.empty();
    if (trailingWritten)
      pieces.push_back({Piece::Block, std::string(trailing), {}});

    if (label && !settings_.matchFullLines)
      anchorLabel(i, normal, lead, trail, trailingWritten, pieces);

    PatternRenderer renderer(prefixes_);
    bool onlyText = pieces.size() == 1 && pieces[0].kind == Piece::Text;
    line.suffix = suffix;
    if (onlyText) {
      const std::string &literal = pieces[0].text;
      bool syntax = literal.find("{{") != std::string::npos ||
                    literal.find("[[") != std::string::npos;
      if (renderer.plainReadable(literal) && !syntax) {
        line.pattern = literal;
        return;
      }
      // The modifier keeps the text as it is; a full-line check would lose
      // its anchoring with it.
      if (renderer.plainReadable(literal) && !settings_.matchFullLines) {
        line.suffix += "{LITERAL}";
        line.pattern = literal;
        return;
      }
    }
    line.pattern = renderer.render(pieces);
  }

  // Anchors a label's pattern to the start of its line ({{^}}), and to its
  // end too when need be, when it would match in an earlier line.
  void anchorLabel(size_t i, const std::string &normal, size_t lead,
                   size_t trail, bool trailingWritten,
                   std::vector<Piece> &pieces) {
    std::string_view earlier = earlierText(i);
    if (earlier.empty())
      return;
    if (!occursIn(pieces, earlier, false))
      return;
    std::vector<Piece> anchored;
    anchored.push_back({Piece::Block, "^" + normal.substr(0, lead), {}});
    anchored.insert(anchored.end(), pieces.begin(), pieces.end());
    if (occursIn(anchored, earlier, true)) {
      std::string end = trailingWritten ? "" : normal.substr(normal.size() - trail);
      anchored.push_back({Piece::Block, end + "$", {}});
    }
    pieces = std::move(anchored);
  }

  // The normalized output before line i (with the line feed that ends the
  // line before it).
  std::string_view earlierText(size_t i) {
    if (starts_.empty()) {
      for (const std::string &line : normalized_) {
        starts_.push_back(joined_.size());
        joined_ += line;
        joined_ += '\n';
      }
      searched_ = settings_.ignoreCase ? lowerText(joined_) : joined_;
      // Where each four-byte gram first occurs: a needle cannot occur
      // before any of its grams first does, which keeps the search for
      // earlier occurrences of every label from growing with the square
      // of the output.
      for (size_t at = 0; at + kGram <= searched_.size(); ++at)
        firstGram_.emplace(gramAt(searched_, at), at);
    }
    return std::string_view(joined_).substr(0, starts_[i]);
  }

  static constexpr size_t kGram = 4;
  static uint32_t gramAt(std::string_view text, size_t at) {
    uint32_t gram = 0;
    for (size_t k = 0; k < kGram; ++k)
      gram = (gram << 8) | uint8_t(text[at + k]);
    return gram;
  }

  // The earliest place in the output where needle (lower case under
  // --ignore-case) can start.
  size_t earliestStart(std::string_view needle) const {
    size_t lowest = 0;
    for (size_t k = 0; k + kGram <= needle.size(); ++k) {
      auto found = firstGram_.find(gramAt(needle, k));
      if (found == firstGram_.end())
        return SIZE_MAX;
      if (found->second >= k)
        lowest = std::max(lowest, found->second - k);
    }
    return lowest;
  }

  bool occursIn(const std::vector<Piece> &pieces, std::string_view earlier,
                bool anchored) {
    // The longest literal part must occur; no match of the pattern starts
    // before the line where it first can.
    const std::string *longest = nullptr;
    for (const Piece &piece : pieces)
      if (piece.kind == Piece::Text &&
          (!longest || piece.text.size() > longest->size()))
        longest = &piece.text;
    size_t from = 0;
    if (longest) {
      std::string needle = settings_.ignoreCase ? lowerText(*longest) : *longest;
      size_t lowest = earliestStart(needle);
      if (lowest == SIZE_MAX || lowest >= earlier.size())
        return false;
      size_t at = std::string_view(searched_).substr(0, earlier.size()).find(needle, lowest);
      if (at == std::string_view::npos)
        return false;
      size_t lineStart = earlier.rfind('\n', at);
      from = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    }
    unsigned flags = NewlineSensitive;
    if (settings_.ignoreCase)
      flags |= CaseInsensitive;
    std::string expression = expressionOf(pieces);
    if (!anchored && expression.empty())
      return true;
    RegexMatcher matcher(expression, flags);
    return matcher.searchWithin(earlier, from, earlier.size()).isMatch();
  }

  const std::vector<std::string_view> &lines_;
  const WriteSettings &settings_;
  std::vector<std::string> prefixes_;
  std::vector<CompiledRule> rules_;
  std::vector<std::string> normalized_;
  std::string joined_, searched_;
  std::unordered_map<uint32_t, size_t> firstGram_;
  std::vector<size_t> starts_;
};

} // namespace

bool addRuleSet(std::string_view name, std::vector<VariableRule> &rules) {
  for (const RuleSet &set : ruleSets()) {
    if (name == set.name) {
      rules.insert(rules.end(), set.rules.begin(), set.rules.end());
      return true;
    }
  }
  return false;
}

std::string ruleSetNames() {
  std::string out;
  for (const RuleSet &set : ruleSets()) {
    if (!out.empty())
      out += ", ";
    out += set.name;
  }
  return out;
}

std::string variableRegexProblem(std::string_view regex) {
  if (regex.empty())
    return "it is empty";
  std::string error;
  RegexMatcher matcher(regex);
  if (!matcher.isCompiled(error))
    return "it does not compile: " + error;
  if (regex.find_first_of("\n\r") != std::string_view::npos)
    return "it holds a line break";
  // Walk it as the checker walks a [[...]] block: brackets nest, a
  // backslash skips the next byte, "]]" at depth 0 ends the block.
  std::string content = std::string(regex) + "]]";
  int depth = 0;
  for (size_t i = 0; i < content.size(); ++i) {
    if (depth == 0 && content.compare(i, 2, "]]") == 0)
      return i == regex.size() ? std::string()
                               : "its \"]]\" would end the [[...]] block";
    if (content[i] == '\\') {
      ++i;
    } else if (content[i] == '[') {
      ++depth;
    } else if (content[i] == ']') {
      if (depth == 0)
        return "its unbalanced \"]\" would end the [[...]] block";
      --depth;
    }
  }
  return "its brackets do not close inside a [[...]] block";
}

bool isVariableName(std::string_view name) {
  size_t i = 0;
  if (i < name.size() && name[i] == '$')
    ++i;
  if (i >= name.size() || !(isAsciiLetter(name[i]) || name[i] == '_'))
    return false;
  for (++i; i < name.size(); ++i)
    if (!isWordChar(name[i]))
      return false;
  return true;
}

std::string CheckLine::render(std::string_view prefix) const {
  std::string out(prefix);
  out += suffix;
  out += ':';
  if (!pattern.empty()) {
    if (!glued)
      out += ' ';
    out += pattern;
  }
  return out;
}

CheckLine emptyOutputCheck(const WriteSettings &settings) {
  return {"-NOT", "{{.}}", settings.strictWhitespace && settings.matchFullLines};
}

std::string renderBlocks(const std::vector<std::vector<CheckLine>> &blocks,
                         std::string_view prefix) {
  std::string text;
  for (size_t b = 0; b < blocks.size(); ++b) {
    if (b > 0)
      text += '\n';
    for (const CheckLine &line : blocks[b])
      text += line.render(prefix) + "\n";
  }
  return text;
}

std::vector<std::string_view> splitOutputLines(std::string_view output) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < output.size()) {
    size_t feed = output.find('\n', start);
    if (feed == std::string_view::npos) {
      lines.push_back(output.substr(start));
      break;
    }
    size_t end = feed;
    if (end > start && output[end - 1] == '\r')
      --end;
    lines.push_back(output.substr(start, end - start));
    start = feed + 1;
  }
  return lines;
}

std::vector<size_t> findLabelLines(const std::vector<std::string_view> &lines,
                                   const std::vector<std::string> &regexes) {
  std::vector<std::unique_ptr<RegexMatcher>> matchers;
  for (const std::string &regex : regexes)
    matchers.push_back(std::make_unique<RegexMatcher>(regex));
  std::vector<size_t> found;
  for (size_t i = 0; i < lines.size(); ++i)
    for (const auto &matcher : matchers)
      if (matcher->search(lines[i]).isMatch()) {
        found.push_back(i);
        break;
      }
  return found;
}

std::vector<CheckLine> writeBlock(const std::vector<std::string_view> &lines,
                                  size_t begin, size_t end, bool firstIsLabel,
                                  const WriteSettings &settings) {
  Writer writer(lines, settings);
  return writer.block(begin, end, firstIsLabel);
}

std::vector<std::vector<CheckLine>> writeChecks(std::string_view output,
                                                const WriteSettings &settings) {
  std::vector<std::string_view> lines = splitOutputLines(output);
  std::vector<std::vector<CheckLine>> blocks;
  if (lines.empty())
    return blocks;
  std::vector<size_t> labels = findLabelLines(lines, settings.labelRegexes);
  if (settings.matchFullLines) {
    // An anchored pattern for an empty line matches no byte, so a second
    // such label would match where the first one did: empty lines stay in
    // their block.
    std::erase_if(labels, [&](size_t i) { return lines[i].empty(); });
  }
  // A label line that the checker cannot tell from a line before it in the
  // text its search covers (the same text once blanks are folded, but for
  // case, or but for its generalized parts) starts no block: its search
  // would stop at that line.
  Writer writer(lines, settings);
  std::vector<size_t> kept;
  size_t regionStart = 0;
  for (size_t label : labels) {
    if (writer.labelClashes(label, regionStart))
      continue;
    kept.push_back(label);
    regionStart = label + 1;
  }
  labels = std::move(kept);
  size_t firstLabel = labels.empty() ? lines.size() : labels[0];
  if (firstLabel > 0)
    blocks.push_back(writer.block(0, firstLabel, false));
  for (size_t k = 0; k < labels.size(); ++k) {
    size_t end = k + 1 < labels.size() ? labels[k + 1] : lines.size();
    blocks.push_back(writer.block(labels[k], end, true));
  }
  return blocks;
}

} // namespace trovex::suite
