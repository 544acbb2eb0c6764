// One file's lint. Every set of prefixes the file is read with (each checked
// RUN line's, or the ones given) is scanned with the checker's own directive
// search; misspellings are looked for among the occurrences it skips, and
// the RUN-line findings compare what each run names with what its scan saw.
//
// Scans view the linted text; findings copy what they quote.
#include "suite/Linter.h"

#include "suite/DirectiveScan.h"
#include "suite/MisspeltDirective.h"
#include "suite/RunLines.h"

#include <algorithm>
#include <map>
#include <set>

namespace trovex::suite {

namespace {

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) {
  return isLetter(c) || isDigit(c) || c == '_' || c == '-';
}
bool isIdentifierChar(char c) { return isLetter(c) || isDigit(c) || c == '_'; }

// Offsets at which the lines of a text start.
class LineTable {
public:
  explicit LineTable(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n')
        starts_.push_back(i + 1);
  }
  // 0-based line of offset.
  size_t lineOf(size_t offset) const {
    return size_t(std::upper_bound(starts_.begin(), starts_.end(), offset) -
                  starts_.begin()) -
           1;
  }
  // The text of lines [first, last], line feeds between them included.
  std::string_view span(size_t first, size_t last) const {
    if (first >= starts_.size())
      return {};
    size_t begin = starts_[first];
    size_t end = last + 1 < starts_.size() ? starts_[last + 1] : text_.size();
    return text_.substr(begin, end - begin);
  }

private:
  std::string_view text_;
  std::vector<size_t> starts_;
};

// A checked RUN line: what it asks of the checker, and where it stands.
struct LintRun {
  CheckedRun run;
  RunCommand command;
  // The trovex stage names its prefixes (else CHECK is the default).
  bool namesPrefixes = false;
};

std::string baseName(std::string_view path) {
  size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path
                                                     : path.substr(slash + 1));
}

std::vector<LintRun> readLintRuns(std::string_view text, std::string_view path) {
  // The commands are read as written, never run nor substituted: "%s",
  // "%S/NAME", the path given and the bare file name name the file itself
  // (RUN lines are run from the file's folder).
  const std::vector<std::string> testNames = {
      "%s", "%S/" + baseName(path), std::string(path), baseName(path)};
  std::vector<LintRun> runs;
  for (RunCommand &command : readRunCommands(text)) {
    std::optional<CheckedRun> checked = readCheckedRun(command.text, testNames);
    if (!checked)
      continue;
    LintRun run;
    run.run = std::move(*checked);
    std::vector<PipelineStage> stages = splitPipeline(command.text);
    if (!stages.empty())
      for (const std::string &word : stages.back().words) {
        std::string_view option = word;
        while (option.starts_with("-"))
          option.remove_prefix(1);
        if (option.starts_with("check-prefix"))
          run.namesPrefixes = true;
      }
    run.command = std::move(command);
    runs.push_back(std::move(run));
  }
  return runs;
}

// The variable a -D text defines: "NAME=VALUE", "#NAME=EXPR" or
// "#FORMAT,NAME=EXPR".
std::string definedName(std::string_view define) {
  std::string_view name = define.substr(0, define.find('='));
  if (name.starts_with("#")) {
    name.remove_prefix(1);
    size_t comma = name.find(',');
    if (comma != std::string_view::npos)
      name.remove_prefix(comma + 1);
  }
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t'))
    name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    name.remove_suffix(1);
  return std::string(name);
}

// The first place in text where word stands as a whole name, or npos.
size_t findWord(std::string_view text, std::string_view word, size_t from = 0) {
  if (word.empty())
    return std::string_view::npos;
  for (size_t at = text.find(word, from); at != std::string_view::npos;
       at = text.find(word, at + 1)) {
    bool startsWord = at == 0 || !isNameChar(text[at - 1]);
    size_t end = at + word.size();
    bool endsWord = end >= text.size() || !isNameChar(text[end]);
    if (startsWord && endsWord)
      return at;
  }
  return std::string_view::npos;
}

// A directive of a prefix that no RUN line names, standing at offset at of
// text: a name, then "-NEXT", "-SAME", "-NOT", "-DAG", "-LABEL", "-EMPTY" or
// "-COUNT-n", an optional "{LITERAL}", and ":". Plain "NAME:" words are not
// taken: ordinary text is full of them ("CHECKSUM:", "entry:").
struct UnnamedDirective {
  std::string prefix;
  size_t length = 0;
};
std::optional<UnnamedDirective> unnamedDirectiveAt(std::string_view text,
                                                   size_t at) {
  if ((at > 0 && isNameChar(text[at - 1])) || !isLetter(text[at]))
    return std::nullopt;
  size_t end = at;
  while (end < text.size() && isNameChar(text[end]))
    ++end;
  size_t colon = end;
  if (text.substr(colon).starts_with("{LITERAL}"))
    colon += 9;
  if (colon >= text.size() || text[colon] != ':')
    return std::nullopt;
  std::string_view word = text.substr(at, end - at);
  size_t cut = std::string_view::npos;
  for (std::string_view suffix :
       {"-NEXT", "-SAME", "-NOT", "-DAG", "-LABEL", "-EMPTY"})
    if (word.ends_with(suffix)) {
      cut = word.size() - suffix.size();
      break;
    }
  if (cut == std::string_view::npos) {
    size_t digits = word.size();
    while (digits > 0 && isDigit(word[digits - 1]))
      --digits;
    std::string_view head = word.substr(0, digits);
    if (digits < word.size() && head.ends_with("-COUNT-"))
      cut = head.size() - 7;
  }
  if (cut == std::string_view::npos || cut == 0 || !isLetter(word[0]))
    return std::nullopt;
  return UnnamedDirective{std::string(word.substr(0, cut)), colon + 1 - at};
}

std::string quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '\'';
  out += text;
  out += '\'';
  return out;
}

std::string misspellingMessage(const Misspelling &misspelling) {
  if (!misspelling.shadowedBy.empty())
    return quoted(misspelling.word) +
           " is read as plain text: the longer prefix " +
           quoted(misspelling.shadowedBy) +
           " matches at the same place and is taken instead";
  std::string message = quoted(misspelling.word) +
                        " looks like a directive of prefix " +
                        quoted(misspelling.prefix) +
                        " but is read as plain text";
  if (misspelling.suggestion)
    message += "; did you mean " + quoted(*misspelling.suggestion) + "?";
  return message;
}

// Scans of the text, one per distinct prefix set, made on first use.
class ScanCache {
public:
  explicit ScanCache(std::string_view text) : text_(text) {}
  struct Entry {
    std::optional<DirectiveScanner> scanner;
    std::string error;
    DirectiveScan scan;
  };
  const Entry &get(const PrefixSet &prefixes) {
    for (const auto &[key, entry] : entries_)
      if (key == prefixes)
        return *entry;
    auto entry = std::make_unique<Entry>();
    entry->scanner = DirectiveScanner::make(prefixes, &entry->error);
    if (entry->scanner)
      entry->scan = entry->scanner->scan(text_);
    entries_.emplace_back(prefixes, std::move(entry));
    return *entries_.back().second;
  }

private:
  std::string_view text_;
  std::vector<std::pair<PrefixSet, std::unique_ptr<Entry>>> entries_;
};

class FileLinter {
public:
  FileLinter(std::string_view text, std::string_view path,
             const LintSettings &settings)
      : text_(text), path_(path), settings_(settings), lines_(text),
        scans_(text) {}

  std::optional<std::vector<LintFinding>> run(std::string *error);

private:
  void report(size_t offset, std::string message) {
    findings_.push_back({offset, std::move(message)});
  }
  size_t offsetInText(std::string_view view) const {
    return size_t(view.data() - text_.data());
  }
  void noteScan(const DirectiveScan &scan);
  void lintMisspellings(const ScanCache::Entry &entry);
  void lintRun(const LintRun &run);
  void lintUnnamedPrefixes(const std::vector<LintRun> &runs);
  // Where a finding about run goes: at word in its RUN lines when it
  // stands there as a whole name, else at the RUN line.
  size_t placeInRun(const LintRun &run, std::string_view word) const;
  // At the -D option that defines name, else at the RUN line.
  size_t placeOfDefine(const LintRun &run, std::string_view name) const;

  std::string_view text_;
  std::string_view path_;
  const LintSettings &settings_;
  LineTable lines_;
  ScanCache scans_;
  std::vector<LintFinding> findings_;
  std::set<size_t> commentLines_;
  // [start, end) of each directive's prefix to pattern end: text the
  // checker reads as a directive, not as text.
  std::vector<std::pair<size_t, size_t>> directiveSpans_;
  std::set<size_t> misspeltAt_;
};

void FileLinter::noteScan(const DirectiveScan &scan) {
  for (const ScannedDirective &directive : scan.directives) {
    size_t start = offsetInText(directive.prefix);
    if (directive.type.kind == DirectiveKind::Comment)
      commentLines_.insert(lines_.lineOf(start));
    size_t end = directive.pattern.empty()
                     ? directive.lineEnd
                     : offsetInText(directive.pattern) + directive.pattern.size();
    directiveSpans_.emplace_back(start, std::max(end, start + directive.prefix.size()));
  }
}

void FileLinter::lintMisspellings(const ScanCache::Entry &entry) {
  for (std::string_view occurrence : entry.scan.skipped) {
    size_t at = offsetInText(occurrence);
    if (misspeltAt_.count(at) || commentLines_.count(lines_.lineOf(at)))
      continue;
    std::optional<Misspelling> misspelling =
        findMisspelling(text_.substr(at), *entry.scanner);
    if (!misspelling)
      continue;
    misspeltAt_.insert(at);
    report(at, misspellingMessage(*misspelling));
  }
}

size_t FileLinter::placeInRun(const LintRun &run, std::string_view word) const {
  std::string_view span =
      lines_.span(run.command.firstLine, run.command.lastLine);
  size_t base = offsetInText(span);
  size_t runAt = span.find("RUN:");
  size_t from = runAt == std::string_view::npos ? 0 : runAt + 4;
  size_t at = findWord(span, word, from);
  if (at != std::string_view::npos)
    return base + at;
  return base + (runAt == std::string_view::npos ? 0 : runAt);
}

size_t FileLinter::placeOfDefine(const LintRun &run,
                                 std::string_view name) const {
  std::string_view span =
      lines_.span(run.command.firstLine, run.command.lastLine);
  // The name ends at "=" or a blank, and only name, format and marker
  // characters stand between it and its "-D" ("-DNAME", "-D#%x,NAME").
  for (size_t at = span.find(name); at != std::string_view::npos;
       at = span.find(name, at + 1)) {
    size_t end = at + name.size();
    if (end < span.size() && span[end] != '=' && span[end] != ' ' &&
        span[end] != '\t')
      continue;
    size_t option = span.rfind("-D", at);
    if (option == std::string_view::npos)
      continue;
    std::string_view between = span.substr(option, at - option);
    if (between.find_first_of(" \t\n'\"") == std::string_view::npos)
      return offsetInText(span) + option;
  }
  return placeInRun(run, "RUN");
}

void FileLinter::lintRun(const LintRun &lintRun) {
  const CheckedRun &run = lintRun.run;
  PrefixSet prefixes{run.prefixes, run.commentPrefixes};
  const ScanCache::Entry &entry = scans_.get(prefixes);
  if (!entry.scanner) {
    report(placeInRun(lintRun, "RUN"),
           "the prefixes of this RUN line are invalid: " + entry.error);
    return;
  }

  // Prefixes without directives: the checker itself fails on them unless
  // the run allows it, expects to fail, or checks only implicit patterns.
  std::set<std::string_view> used;
  for (const ScannedDirective &directive : entry.scan.directives)
    if (directive.type.kind != DirectiveKind::Comment)
      used.insert(directive.prefix);
  bool defaultOnly = !lintRun.namesPrefixes;
  if (!run.allowUnusedPrefixes && !run.expectsFailure &&
      !(defaultOnly && !run.implicitCheckNot.empty())) {
    std::set<std::string_view> reported;
    for (const std::string &prefix : entry.scanner->checkPrefixes()) {
      if (used.count(prefix) || !reported.insert(prefix).second)
        continue;
      if (defaultOnly)
        report(placeInRun(lintRun, "trovex"),
               "this RUN line checks with the default prefix 'CHECK', which "
               "no directive of the file uses");
      else
        report(placeInRun(lintRun, prefix),
               "prefix " + quoted(prefix) +
                   " named on this RUN line is used by no directive of the "
                   "file");
    }
  }

  // -D variables that no pattern this run reads uses.
  std::set<std::string> reportedNames;
  for (const std::string &define : run.defines) {
    std::string name = definedName(define);
    if (name.empty() || !reportedNames.insert(name).second)
      continue;
    bool usedByPattern = std::any_of(
        entry.scan.directives.begin(), entry.scan.directives.end(),
        [&](const ScannedDirective &directive) {
          DirectiveKind kind = directive.type.kind;
          return kind != DirectiveKind::Comment &&
                 kind != DirectiveKind::BadNot &&
                 kind != DirectiveKind::BadCount &&
                 !directive.type.isLiteral() &&
                 patternUsesVariable(directive.pattern, name);
        });
    // An implicit pattern on the RUN line itself may use it too.
    bool usedOnRunLine = std::any_of(
        run.implicitCheckNot.begin(), run.implicitCheckNot.end(),
        [&](const std::string &pattern) {
          return patternUsesVariable(pattern, name);
        });
    if (usedByPattern || usedOnRunLine)
      continue;
    report(placeOfDefine(lintRun, name),
           "variable " + quoted(name) +
               " defined with -D on this RUN line is used by no pattern");
  }
}

void FileLinter::lintUnnamedPrefixes(const std::vector<LintRun> &runs) {
  std::set<std::string, std::less<>> named;
  for (const LintRun &run : runs) {
    named.insert(run.run.prefixes.begin(), run.run.prefixes.end());
    named.insert(run.run.commentPrefixes.begin(), run.run.commentPrefixes.end());
  }
  for (const LintRun &run : runs)
    if (run.run.commentPrefixes.empty())
      named.insert({"COM", "RUN"});
  std::sort(directiveSpans_.begin(), directiveSpans_.end());
  std::set<std::string> reported;
  size_t span = 0;
  for (size_t at = 0; at < text_.size(); ++at) {
    while (span < directiveSpans_.size() && directiveSpans_[span].second <= at)
      ++span;
    if (span < directiveSpans_.size() && directiveSpans_[span].first <= at) {
      at = directiveSpans_[span].second - 1;
      continue;
    }
    if (!isLetter(text_[at]) || misspeltAt_.count(at))
      continue;
    std::optional<UnnamedDirective> directive = unnamedDirectiveAt(text_, at);
    if (!directive || named.count(directive->prefix) ||
        commentLines_.count(lines_.lineOf(at)))
      continue;
    if (reported.insert(directive->prefix).second)
      report(at, quoted(text_.substr(at, directive->length)) +
                     " is a directive of prefix " + quoted(directive->prefix) +
                     ", which no RUN line names: it checks nothing");
  }
}

std::optional<std::vector<LintFinding>> FileLinter::run(std::string *error) {
  std::vector<LintRun> runs = readLintRuns(text_, path_);

  // The prefix sets misspellings are looked for with.
  std::vector<PrefixSet> sets;
  if (!settings_.checkPrefixes.empty()) {
    sets.push_back({settings_.checkPrefixes, settings_.commentPrefixes});
  } else {
    for (const LintRun &run : runs) {
      PrefixSet set{run.run.prefixes, settings_.commentPrefixes.empty()
                                          ? run.run.commentPrefixes
                                          : settings_.commentPrefixes};
      if (std::find(sets.begin(), sets.end(), set) == sets.end())
        sets.push_back(std::move(set));
    }
    if (sets.empty())
      sets.push_back({{}, settings_.commentPrefixes});
  }

  // Comment lines first: a misspelling on one is not looked at.
  std::vector<const ScanCache::Entry *> entries;
  for (const PrefixSet &set : sets) {
    const ScanCache::Entry &entry = scans_.get(set);
    if (!entry.scanner) {
      // Given prefixes that are invalid stop the whole run; a RUN line's
      // are reported as a finding of their own.
      if (!settings_.checkPrefixes.empty() ||
          !settings_.commentPrefixes.empty() || runs.empty()) {
        if (error)
          *error = entry.error;
        return std::nullopt;
      }
      continue;
    }
    noteScan(entry.scan);
    entries.push_back(&entry);
  }
  for (const LintRun &run : runs) {
    const ScanCache::Entry &entry =
        scans_.get({run.run.prefixes, run.run.commentPrefixes});
    if (entry.scanner)
      noteScan(entry.scan);
  }
  for (const ScanCache::Entry *entry : entries)
    lintMisspellings(*entry);
  for (const LintRun &run : runs)
    lintRun(run);
  if (!runs.empty())
    lintUnnamedPrefixes(runs);

  std::stable_sort(findings_.begin(), findings_.end(),
                   [](const LintFinding &a, const LintFinding &b) {
                     return a.offset < b.offset;
                   });
  return std::move(findings_);
}

} // namespace

bool patternUsesVariable(std::string_view pattern, std::string_view name) {
  for (size_t open = pattern.find("[["); open != std::string_view::npos;
       open = pattern.find("[[", open + 2)) {
    size_t close = pattern.find("]]", open + 2);
    if (close == std::string_view::npos)
      return false;
    std::string_view body = pattern.substr(open + 2, close - open - 2);
    if (!body.starts_with("#")) {
      // A string variable is used as "[[NAME]]"; "[[NAME:re]]" defines it.
      if (body == name)
        return true;
      continue;
    }
    // In a numeric block every name is a use, except the one a ":" follows
    // (the variable defined) and format letters after "%".
    for (size_t at = 1; at < body.size();) {
      char c = body[at];
      bool marker = c == '$' || c == '@';
      if (!(isLetter(c) || c == '_' || marker)) {
        ++at;
        continue;
      }
      size_t end = at + 1;
      while (end < body.size() && isIdentifierChar(body[end]))
        ++end;
      std::string_view token = body.substr(at, end - at);
      bool format = at > 0 && (body[at - 1] == '%' || body[at - 1] == '.');
      size_t next = end;
      while (next < body.size() && (body[next] == ' ' || body[next] == '\t'))
        ++next;
      bool defined = next < body.size() && body[next] == ':';
      if (token == name && !format && !defined)
        return true;
      at = end;
    }
  }
  return false;
}

std::optional<std::vector<LintFinding>>
lintCheckFile(std::string_view text, std::string_view path,
              const LintSettings &settings, std::string *error) {
  return FileLinter(text, path, settings).run(error);
}

} // namespace trovex::suite
