// One test file's update, from RUN lines to the verified new bytes.
//
// The steps: run the RUN commands (substituted) and collect each checked
// run's output; cut every output into blocks (at --label lines, or at the
// lines that the file's LABEL lines match); generate each block's lines per
// run and merge them over the runs' prefixes; pair the new blocks with the
// existing ones and keep those that still pass (fix mode); rebuild the file
// around them; verify it against every output with each RUN line's own
// options, regenerating kept blocks that a regenerated one broke; write.
#include "suite/TestUpdater.h"

#include "suite/BlockPlan.h"
#include "suite/CheckWriter.h"
#include "suite/FileRewrite.h"
#include "suite/LineAlignment.h"
#include "suite/RunLines.h"
#include "suite/ShellRunner.h"
#include "suite/TestFile.h"
#include "trovex/Check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace trovex::suite {

namespace {

// The number of last standard-error lines of a failing command that go into the report details.
constexpr size_t kStderrLines = 10;
// The most update rounds for a file whose RUN lines read the file itself.
constexpr int kMaxRounds = 3;
constexpr const char *kOptionsMarker = "trovex-suite:";

// ---- Small helpers ----

std::string absolutePath(const std::string &path) {
  // Only leading "./" pieces are dropped, and ".." is not resolved. For example, "./a/t.txt" run
  // from /w gives "/w/a/t.txt". If getcwd fails, the path comes back unchanged.
  if (!path.empty() && path[0] == '/')
    return path;
  char buffer[4096];
  if (!::getcwd(buffer, sizeof buffer))
    return path;
  std::string out = buffer;
  std::string_view rest(path);
  while (rest.substr(0, 2) == "./")
    rest.remove_prefix(2);
  return out + "/" + std::string(rest);
}

// "t.txt" gives ".", "/t.txt" gives "/" and "a/b/t.txt" gives "a/b".
std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? std::string("/") : std::string(path, 0, slash);
}

std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A word written so that the shell reads it back unchanged.
std::string shellQuote(const std::string &word) {
  // Words made only of letters, digits and the listed characters are returned as they are, and an
  // empty word is quoted as ''. Any other word is put in single quotes, with each ' written as
  // '\''. For example, "it's" becomes 'it'\''s'.
  bool plain = !word.empty();
  for (char c : word)
    if (!(std::isalnum(static_cast<unsigned char>(c)) ||
          std::strchr("%+,-./:=@_^", c)))
      plain = false;
  if (plain)
    return word;
  std::string out = "'";
  for (char c : word) {
    if (c == '\'')
      out += "'\\''";
    else
      out += c;
  }
  return out + "'";
}

// The callback for nftw ignores failures and returns 0, so the walk goes on over every entry.
int removeEntry(const char *path, const struct stat *, int, struct FTW *) {
  ::remove(path);
  return 0;
}

// The folder that holds %t, removed when the update ends.
class TempFolder {
public:
  // mkdtemp replaces the XXXXXX in the template with a unique name. On failure path_ stays empty,
  // which updateTestFile checks before going on.
  TempFolder() {
    const char *base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") +
                        "/trovex-suite.XXXXXX";
    std::vector<char> buffer(templ.begin(), templ.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()))
      path_ = buffer.data();
  }
  // FTW_DEPTH visits a folder's entries before the folder itself, so each folder is empty when it
  // is removed. FTW_PHYS does not follow symbolic links, so links are removed rather than their
  // targets.
  ~TempFolder() {
    if (!path_.empty())
      ::nftw(path_.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  // Copying is forbidden so that one folder is never removed by two destructors.
  TempFolder(const TempFolder &) = delete;
  TempFolder &operator=(const TempFolder &) = delete;
  const std::string &path() const { return path_; }

private:
  std::string path_;
};

// ---- Remembered generation options ----

// The index of the line holding the remembered options, or npos.
size_t findOptionsLine(const TestFile &file) {
  // Picks the first line on which only non-alphanumeric characters stand before the marker. For
  // example, "; trovex-suite: --label x" qualifies, while "echo trovex-suite:" does not.
  for (size_t i = 0; i < file.lines.size(); ++i) {
    std::string_view text = file.lines[i].text;
    size_t at = text.find(kOptionsMarker);
    if (at == std::string_view::npos)
      continue;
    // Only a comment leader may stand before the marker.
    bool leaderOnly = true;
    for (size_t k = 0; k < at; ++k)
      if (std::isalnum(static_cast<unsigned char>(text[k])))
        leaderOnly = false;
    if (leaderOnly)
      return i;
  }
  return std::string::npos;
}

// The line must contain the marker, as findOptionsLine guarantees. The words of every pipeline
// stage after the marker are joined into one list.
std::vector<std::string> optionWords(const TestFile &file, size_t line) {
  std::string_view text = file.lines[line].text;
  text.remove_prefix(text.find(kOptionsMarker) +
                     std::strlen(kOptionsMarker));
  std::vector<PipelineStage> stages = splitPipeline(text);
  std::vector<std::string> words;
  for (const PipelineStage &stage : stages)
    words.insert(words.end(), stage.words.begin(), stage.words.end());
  return words;
}

// The generation options as words, in a fixed order.
std::vector<std::string> generationWords(const UpdateSettings &settings) {
  // The fixed order keeps the written options line the same from one update to the next while the
  // settings stay the same, so an unchanged test gets no diff.
  std::vector<std::string> words;
  for (const std::string &set : settings.ruleSets) {
    words.push_back("--rules");
    words.push_back(set);
  }
  for (const std::string &label : settings.labels) {
    words.push_back("--label");
    words.push_back(label);
  }
  for (const std::string &var : settings.variables) {
    words.push_back("--var");
    words.push_back(var);
  }
  for (const std::string &define : settings.defines)
    words.push_back("-D" + define);
  return words;
}

// Reads words written by generationWords (and the other spellings of the
// same options); false for anything else.
[[nodiscard]] bool readGenerationWords(const std::vector<std::string> &words,
                                       UpdateSettings &settings) {
  // Accepts "-DNAME=VALUE", "--name=value" and "--name value" for --rules, --label and --var,
  // appending to what settings already hold. A bare "-D", an unknown word or a missing value makes
  // the whole read fail.
  for (size_t i = 0; i < words.size(); ++i) {
    std::string word = words[i];
    if (word.rfind("-D", 0) == 0 && word.size() > 2) {
      settings.defines.push_back(word.substr(2));
      continue;
    }
    std::string name = word, value;
    bool hasValue = false;
    size_t equals = word.find('=');
    if (word.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
      hasValue = true;
    }
    if (name != "--rules" && name != "--label" && name != "--var")
      return false;
    if (!hasValue) {
      if (i + 1 >= words.size())
        return false;
      value = words[++i];
    }
    if (name == "--rules")
      settings.ruleSets.push_back(value);
    else if (name == "--label")
      settings.labels.push_back(value);
    else
      settings.variables.push_back(value);
  }
  return true;
}

// ---- Running the RUN lines ----

struct CheckedOutput {
  size_t command = 0; // index into the RUN commands
  CheckedRun run;
  std::string output;
};

struct RunResults {
  std::vector<CheckedOutput> checked;
  std::vector<std::string> otherPrefixes; // of "not trovex" runs
  std::string error;                      // empty on success
  std::string details;
};

// Runs the RUN commands in order in folder. Each command that checks this file with trovex gives
// one CheckedOutput, and the others run only for their side effects. The first failure sets error
// and stops, so later commands never run.
RunResults runCommands(const std::vector<RunCommand> &commands,
                       const Substitutions &subst,
                       const std::vector<std::string> &testNames,
                       const std::string &folder, unsigned timeout) {
  RunResults results;
  // Every command is substituted before any runs: a misspelt name stops
  // the update before a command has had side effects.
  std::vector<std::string> texts;
  for (const RunCommand &command : commands) {
    std::string unknown;
    std::optional<std::string> text = subst.apply(command.text, &unknown);
    if (!text) {
      results.error = "unknown substitution '" + unknown + "' in RUN line " +
                      std::to_string(command.firstLine + 1);
      return results;
    }
    texts.push_back(std::move(*text));
  }
  for (size_t c = 0; c < commands.size(); ++c) {
    const RunCommand &command = commands[c];
    std::string where = "RUN line " + std::to_string(command.firstLine + 1);
    // The text was already substituted in the loop above.
    std::optional<std::string> text = texts[c];
    auto fail = [&](const ShellResult &shell) {
      if (shell.timedOut)
        results.error = where + " timed out after " +
                        std::to_string(timeout) + " s";
      else
        results.error = where + " failed with status " +
                        std::to_string(shell.status);
      std::string tail = lastLines(shell.standardError, kStderrLines);
      if (!tail.empty())
        results.details = tail + "\n";
    };
    // A command that does not check this file, or expects the checker to fail, must still exit
    // with 0. Its prefixes are collected so that their lines in the file are not taken for managed
    // ones.
    std::optional<CheckedRun> run = readCheckedRun(*text, testNames);
    if (!run || run->expectsFailure) {
      if (run)
        for (const std::string &prefix : run->prefixes)
          results.otherPrefixes.push_back(prefix);
      ShellResult shell = runShellCommand(*text, folder, timeout);
      if (shell.status != 0 || shell.timedOut) {
        fail(shell);
        return results;
      }
      continue;
    }
    CheckedOutput checked;
    checked.command = c;
    // The producer is the part of the command before the checker. Its standard output becomes the
    // checked output only when it feeds the checker's input. Otherwise the output stays empty
    // unless an input file supplies it.
    if (!run->producer.empty()) {
      ShellResult shell = runShellCommand(run->producer, folder, timeout);
      if (shell.status != 0 || shell.timedOut) {
        fail(shell);
        return results;
      }
      if (run->producerFeedsInput)
        checked.output = std::move(shell.standardOutput);
    }
    if (run->inputFile) {
      std::string file = *run->inputFile;
      // A relative input file is taken from the test's folder, where the commands run.
      if (file.empty() || file[0] != '/')
        file = folder + "/" + file;
      if (!readWholeFile(file, checked.output)) {
        results.error = where + ": cannot read the input file " + file;
        return results;
      }
    }
    checked.run = std::move(*run);
    results.checked.push_back(std::move(checked));
  }
  return results;
}

// ---- Matching LABEL lines as the checker would ----

// A LABEL line of the file, read once, to try against output lines.
class LabelMatcher {
public:
  // The LABEL line is parsed alone with the run's settings. Unused prefixes and empty input are
  // allowed, and implicit CHECK-NOTs are cleared, so only the label pattern decides whether a line
  // matches.
  LabelMatcher(const std::string &lineText, const CheckedRun &run) {
    CheckSettings settings = checkSettingsOf(run);
    settings.allowUnusedPrefixes = true;
    settings.allowEmpty = true;
    settings.implicitCheckNot.clear();
    settings.dumpInput = InputDumpMode::Never;
    check_ = ParsedCheck::parse(lineText, settings);
  }
  // Each output line is checked alone, with a '\n' added. A line that failed to parse matches
  // nothing.
  bool matches(std::string_view outputLine) const {
    std::string input(outputLine);
    input += '\n';
    return check_->ok() && check_->run(input).passed();
  }

private:
  std::shared_ptr<const ParsedCheck> check_;
};

// ---- Blocks of the new output ----

// The lines [begin, end) of one run's output that make one new block.
struct RunBlock {
  size_t begin = 0;
  size_t end = 0;
};

// One block of the new file, across the runs.
struct NewBlock {
  // The key is "" for the head block. In --label mode it is the label text, a 0x1f byte and its
  // occurrence number; with the file's own labels it is "#" and the block index.
  std::string key;              // "" for the lines before the first label
  std::string labelText;        // the output line that opens it
  // One entry per run; it is empty for a run whose output has no part in this block.
  std::vector<std::optional<RunBlock>> perRun;
  std::optional<size_t> existing; // the paired block of the file
  std::vector<std::string> lines; // rendered, when regenerated
};

// Holds references to planUpdate's arguments, so it must not outlive that call. outputLines,
// writeSettings and runPrefixes are indexed like runs.
struct Context {
  const std::string &path;
  const TestFile &file;
  const UpdateSettings &settings;
  std::vector<CheckedOutput> &runs;
  std::vector<std::vector<std::string_view>> outputLines;
  std::vector<WriteSettings> writeSettings;
  std::vector<std::vector<std::string>> runPrefixes;
  std::vector<std::string> managedPrefixes;
  std::map<std::string, std::string> leaderOfPrefix;
  BlockScan scan;
  std::vector<RunCommand> commands;
};

// at() requires a leader for every prefix. planUpdate gives one to each prefix of every run.
void renderLines(const Context &ctx, const std::vector<PrefixedLine> &lines,
                 std::vector<std::string> &out) {
  for (const PrefixedLine &line : lines)
    out.push_back(ctx.leaderOfPrefix.at(line.prefix) +
                  line.line.render(line.prefix));
}

// The generated lines of a new block, merged over the runs; an error text
// when the runs' lines cannot be given prefixes.
std::string generateBlock(Context &ctx, NewBlock &block, bool labelMode,
                          bool keepHeader) {
  // A run with no part in the block stays nullopt here, so the alignment can tell a run that is
  // absent from one whose block is empty.
  std::vector<std::optional<std::vector<CheckLine>>> lists(ctx.runs.size());
  for (size_t r = 0; r < ctx.runs.size(); ++r) {
    if (!block.perRun[r])
      continue;
    RunBlock range = *block.perRun[r];
    bool isLabel = labelMode && !block.key.empty();
    std::vector<CheckLine> lines =
        writeBlock(ctx.outputLines[r], range.begin, range.end, isLabel,
                   ctx.writeSettings[r]);
    // When the file's LABEL line is kept, the generated label line is dropped and replaced below
    // by the existing header lines.
    if (keepHeader && isLabel && !lines.empty())
      lines.erase(lines.begin());
    lists[r] = std::move(lines);
  }
  std::vector<AlignedLine> merged = alignRuns(lists);
  PrefixAssignment assigned = assignPrefixes(merged, ctx.runPrefixes);
  // A conflict is a merged line shared by a set of runs that no single prefix names exactly. Its
  // message gives the 1-based first lines of those RUN commands.
  if (assigned.conflict) {
    const PrefixConflict &conflict = *assigned.conflict;
    std::string runLines;
    for (size_t r : conflict.runs) {
      if (!runLines.empty())
        runLines += ", ";
      runLines += std::to_string(
          ctx.commands[ctx.runs[r].command].firstLine + 1);
    }
    std::string where =
        block.key.empty() ? std::string("") : " in the block of '" +
                                                  block.labelText + "'";
    return "prefix conflict: the line '" + conflict.line.render("PREFIX") +
           "'" + where + " (position " + std::to_string(conflict.position + 1) +
           ") is common to the RUN lines at lines " + runLines +
           ", and no prefix is named by exactly those";
  }
  if (keepHeader && block.existing) {
    for (size_t line : ctx.scan.blocks[*block.existing].headerLines)
      block.lines.push_back(ctx.file.lines[line].text);
  }
  renderLines(ctx, assigned.lines, block.lines);
  return {};
}

// The file's text with the managed directives outside the given block
// blanked: line numbers stay, so @LINE still counts right.
std::string isolateBlock(const Context &ctx, size_t existing) {
  // Every line ends with '\n' whatever its break was, and blanked lines stay as empty lines, so
  // line numbers inside the block do not change.
  std::vector<bool> keep(ctx.file.lines.size(), true);
  for (size_t b = 0; b < ctx.scan.blocks.size(); ++b)
    if (b != existing)
      for (size_t line : ctx.scan.blocks[b].directiveLines)
        keep[line] = false;
  std::string text;
  for (size_t i = 0; i < ctx.file.lines.size(); ++i) {
    if (keep[i])
      text += ctx.file.lines[i].text;
    text += '\n';
  }
  return text;
}

// Tells whether any directive of the block uses one of the run's prefixes. Runs it does not name
// are not checked against it.
bool blockNamesPrefixOf(const Context &ctx, size_t existing, size_t run) {
  for (size_t line : ctx.scan.blocks[existing].directiveLines) {
    const Directive &d = *ctx.scan.directives[line];
    const std::string &prefix = ctx.managedPrefixes[d.prefixIndex];
    const std::vector<std::string> &mine = ctx.runPrefixes[run];
    if (std::find(mine.begin(), mine.end(), prefix) != mine.end())
      return true;
  }
  return false;
}

std::string joinOutputLines(const std::vector<std::string_view> &lines,
                            size_t begin, size_t end) {
  std::string text;
  for (size_t i = begin; i < end; ++i) {
    text += lines[i];
    text += '\n';
  }
  return text;
}

// ---- The update of one file's text ----

struct PlanResult {
  std::string newText;
  std::string error;
  std::string details;
  bool internalError = false;
};

// Builds the new text of one file from the runs' outputs. It cuts the outputs into blocks, pairs
// them with the file's blocks, keeps the ones that still pass, generates the rest and verifies the
// whole file. runs must not be empty, and its allowUnusedPrefixes flags may be set on the way.
PlanResult planUpdate(const std::string &path, const TestFile &file,
                      const std::vector<RunCommand> &commands,
                      std::vector<CheckedOutput> &runs,
                      const std::vector<std::string> &otherPrefixes,
                      const UpdateSettings &settings) {
  PlanResult result;
  // The aggregate follows the order of Context's fields: the six derived members start empty, and
  // commands comes last.
  Context ctx{path, file, settings, runs, {}, {}, {}, {}, {}, {}, commands};

  // Prefixes: each run's, all of them in RUN-line order, and the comment
  // leader each is written with (that of the first RUN line naming it).
  for (const CheckedOutput &run : runs) {
    ctx.runPrefixes.push_back(run.run.prefixes);
    // managedPrefixes lists each prefix once, in first-use order over the runs.
    for (const std::string &prefix : run.run.prefixes)
      if (std::find(ctx.managedPrefixes.begin(), ctx.managedPrefixes.end(),
                    prefix) == ctx.managedPrefixes.end()) {
        ctx.managedPrefixes.push_back(prefix);
        ctx.leaderOfPrefix[prefix] = commands[run.command].commentLeader;
      }
  }

  // The lines of the file.
  ScanSettings scanSettings;
  scanSettings.prefixes = ctx.managedPrefixes;
  for (const std::string &prefix : otherPrefixes)
    if (std::find(ctx.managedPrefixes.begin(), ctx.managedPrefixes.end(),
                  prefix) == ctx.managedPrefixes.end())
      scanSettings.otherPrefixes.push_back(prefix);
  // The scan uses the first run's comment prefixes, which relies on runs not being empty.
  scanSettings.commentPrefixes = runs.front().run.commentPrefixes;
  for (const RunCommand &command : commands) {
    scanSettings.commentLeaders.push_back(command.commentLeader);
    // RUN lines, and the remembered options line below, are reserved, so the scan never takes them
    // as check lines.
    for (size_t line = command.firstLine; line <= command.lastLine; ++line)
      scanSettings.reservedLines.push_back(line);
  }
  size_t optionsLine = findOptionsLine(file);
  if (optionsLine != std::string::npos)
    scanSettings.reservedLines.push_back(optionsLine);
  ctx.scan = scanBlocks(file, scanSettings);

  // How lines are written for each run.
  std::vector<VariableRule> rules;
  for (const std::string &set : settings.ruleSets)
    if (!addRuleSet(set, rules)) {
      result.error = "unknown rule set '" + set + "'";
      return result;
    }
  for (const std::string &var : settings.variables) {
    size_t equals = var.find('=');
    // An '=' at index 0 would give an empty name, so it is refused like a missing '='.
    if (equals == std::string::npos || equals == 0) {
      result.error = "malformed --var '" + var + "' (NAME=REGEX)";
      return result;
    }
    rules.push_back({var.substr(0, equals), var.substr(equals + 1)});
  }
  for (CheckedOutput &run : runs) {
    WriteSettings ws;
    ws.labelRegexes = settings.labels;
    ws.variables = rules;
    for (const std::string &define : run.run.defines) {
      size_t equals = define.find('=');
      // Defines from the run that are empty, start with '#' or lack '=' are skipped. The
      // command-line defines are then appended after the run's own.
      if (define.empty() || define[0] == '#' || equals == std::string::npos)
        continue;
      ws.defines.push_back({define.substr(0, equals), define.substr(equals + 1)});
    }
    for (const std::string &define : settings.defines) {
      size_t equals = define.find('=');
      if (equals == std::string::npos)
        continue;
      ws.defines.push_back({define.substr(0, equals), define.substr(equals + 1)});
    }
    ws.matchFullLines = run.run.matchFullLines;
    ws.strictWhitespace = run.run.strictWhitespace;
    ws.ignoreCase = run.run.ignoreCase;
    ws.enableVarScope = run.run.enableVarScope;
    ws.checkPrefixes = ctx.managedPrefixes;
    // The writer is given every prefix found in the file, the managed ones followed by the other
    // runs' ones.
    ws.checkPrefixes.insert(ws.checkPrefixes.end(),
                            scanSettings.otherPrefixes.begin(),
                            scanSettings.otherPrefixes.end());
    ws.commentPrefixes = run.run.commentPrefixes;
    ctx.writeSettings.push_back(std::move(ws));
    ctx.outputLines.push_back(splitOutputLines(run.output));
    // An empty output is an error unless that run allows empty input.
    if (ctx.outputLines.back().empty() && !run.run.allowEmpty) {
      result.error = "the output of the RUN line at line " +
                     std::to_string(commands[run.command].firstLine + 1) +
                     " is empty";
      return result;
    }
  }

  // Cut each output into blocks.
  bool labelMode = !settings.labels.empty();
  // File labels are followed only when --label is not given; with --label, the file's LABEL lines
  // do not guide the cuts.
  bool existingLabels = !labelMode && ctx.scan.hasLabels;
  size_t runCount = runs.size();
  std::vector<std::vector<std::string>> keyLists(runCount);
  std::map<std::string, NewBlock> blocksByKey;
  auto addBlock = [&](size_t r, const std::string &key,
                      const std::string &labelText, size_t begin,
                      size_t end) {
    keyLists[r].push_back(key);
    NewBlock &block = blocksByKey[key];
    block.key = key;
    if (block.perRun.empty()) {
      block.perRun.resize(runCount);
      block.labelText = labelText;
    }
    block.perRun[r] = RunBlock{begin, end};
  };
  for (size_t r = 0; r < runCount; ++r) {
    const std::vector<std::string_view> &lines = ctx.outputLines[r];
    std::vector<std::pair<size_t, std::string>> cuts; // line, key
    if (labelMode) {
      std::map<std::string, size_t> seen;
      for (size_t line : findLabelLines(lines, settings.labels)) {
        std::string text(lines[line]);
        // The occurrence number keeps repeated label lines apart and lines them up across runs.
        // For example, two lines "define @f" get keys ending in 0x1f "0" and 0x1f "1".
        size_t occurrence = seen[text]++;
        cuts.push_back({line, text + '\x1f' + std::to_string(occurrence)});
      }
    } else if (existingLabels) {
      // Each file block's label is searched for only after the previous cut, so the cuts keep the
      // file's block order. A label with no match in this run makes no cut.
      size_t cursor = 0;
      for (size_t b = 0; b < ctx.scan.blocks.size(); ++b) {
        const ExistingBlock &block = ctx.scan.blocks[b];
        // The header line of this run's prefixes.
        std::optional<size_t> header;
        for (size_t line : block.headerLines) {
          const std::string &prefix =
              ctx.managedPrefixes[ctx.scan.directives[line]->prefixIndex];
          if (std::find(ctx.runPrefixes[r].begin(), ctx.runPrefixes[r].end(),
                        prefix) != ctx.runPrefixes[r].end()) {
            header = line;
            break;
          }
        }
        if (!header)
          continue;
        LabelMatcher matcher(file.lines[*header].text, runs[r].run);
        for (size_t line = cursor; line < lines.size(); ++line)
          if (matcher.matches(lines[line])) {
            cuts.push_back({line, "#" + std::to_string(b)});
            cursor = line + 1;
            break;
          }
      }
    }
    // The lines before the first cut form the "" block, which is skipped when there are none.
    size_t headEnd = cuts.empty() ? lines.size() : cuts.front().first;
    if (headEnd > 0)
      addBlock(r, "", "", 0, headEnd);
    for (size_t k = 0; k < cuts.size(); ++k) {
      size_t end = k + 1 < cuts.size() ? cuts[k + 1].first : lines.size();
      addBlock(r, cuts[k].second, std::string(lines[cuts[k].first]),
               cuts[k].first, end);
    }
  }
  std::vector<NewBlock> blocks;
  for (const std::string &key : mergeKeyOrders(keyLists))
    blocks.push_back(std::move(blocksByKey[key]));
  // The lines before the first label always come first. A file whose
  // checks all stand in LABEL blocks left those lines unchecked on purpose:
  // they get no block.
  std::stable_partition(blocks.begin(), blocks.end(),
                        [](const NewBlock &b) { return b.key.empty(); });
  if (ctx.scan.hasLabels && !ctx.scan.blocks.front().headerLines.empty() &&
      !blocks.empty() && blocks.front().key.empty())
    blocks.erase(blocks.begin());

  // Pair the file's blocks with the new ones.
  std::vector<std::string> removed;
  if (!ctx.scan.hasLabels) {
    // One block of the file, replaced or kept as a whole.
  } else {
    std::vector<bool> taken(blocks.size(), false);
    size_t lastPartner = 0; // where the search for the next pair starts
    for (size_t b = 0; b < ctx.scan.blocks.size(); ++b) {
      const ExistingBlock &existing = ctx.scan.blocks[b];
      std::optional<size_t> partner;
      if (existing.headerLines.empty()) {
        // A file block without a header pairs with the untaken "" block. The loop does not break,
        // but the key map allows only one such block.
        for (size_t n = 0; n < blocks.size(); ++n)
          if (blocks[n].key.empty() && !taken[n])
            partner = n;
      } else if (existingLabels) {
        for (size_t n = 0; n < blocks.size(); ++n)
          if (blocks[n].key == "#" + std::to_string(b))
            partner = n;
      } else {
        size_t header = existing.headerLines.front();
        const std::string &prefix =
            ctx.managedPrefixes[ctx.scan.directives[header]->prefixIndex];
        // The LABEL line is matched with the settings of the first run that names its prefix, or
        // of run 0 if none does.
        size_t owner = 0;
        for (size_t r = 0; r < runCount; ++r)
          if (std::find(ctx.runPrefixes[r].begin(), ctx.runPrefixes[r].end(),
                        prefix) != ctx.runPrefixes[r].end()) {
            owner = r;
            break;
          }
        // The first unpaired block whose label line the LABEL matches,
        // looking from the last pair on (blocks mostly keep their order, so
        // this is usually the first one tried) and then from the start.
        LabelMatcher matcher(file.lines[header].text, runs[owner].run);
        for (size_t k = 0; k < blocks.size() && !partner; ++k) {
          // Indices wrap around. For example, with lastPartner 3 and 5 blocks, the order tried is
          // 3, 4, 0, 1, 2.
          size_t n = (lastPartner + k) % blocks.size();
          if (!taken[n] && !blocks[n].key.empty() &&
              matcher.matches(blocks[n].labelText))
            partner = n;
        }
      }
      if (partner) {
        lastPartner = *partner;
        taken[*partner] = true;
        blocks[*partner].existing = b;
      } else {
        std::string what =
            existing.headerLines.empty()
                ? std::string("the checks before the first label")
                : "the block of '" +
                      std::string(trimBlanks(
                          file.lines[existing.headerLines.front()].text)) +
                      "'";
        // A file block left without a partner is dropped from the new file. The note gives its
        // first directive line, 1-based, and is reported only if the update succeeds.
        removed.push_back("removed " + what + " (line " +
                          std::to_string(existing.directiveLines.front() + 1) +
                          "): it matches no block of the new output\n");
      }
    }
  }

  // Which existing blocks still pass on the new outputs. Variables that
  // other blocks define are given as definitions, taken from a run of the
  // whole file.
  std::vector<std::vector<std::string>> carried(runCount);
  // The whole file is checked once per run to collect string variables, skipping numeric and
  // unnamed ones and those the run already defines. Each becomes a NAME=VALUE define, so a block
  // checked alone can still use them.
  if (!settings.regenerateAll && !ctx.scan.blocks.empty()) {
    std::string whole = file.render();
    for (size_t r = 0; r < runCount; ++r) {
      CheckSettings cs = checkSettingsOf(runs[r].run);
      cs.allowUnusedPrefixes = true;
      cs.dumpInput = InputDumpMode::Never;
      CheckResult all = trovex::check(whole, runs[r].output, cs);
      for (const VariableValue &var : all.variables) {
        if (var.numeric || var.name.empty())
          continue;
        bool defined = false;
        for (const std::string &d : runs[r].run.defines)
          defined = defined || d.rfind(var.name + "=", 0) == 0;
        if (!defined)
          carried[r].push_back(var.name + "=" + var.value);
      }
    }
  }
  auto passes = [&](size_t existing, const std::vector<std::optional<RunBlock>>
                                          &perRun) {
    std::string text = isolateBlock(ctx, existing);
    for (size_t r = 0; r < runCount; ++r) {
      if (!blockNamesPrefixOf(ctx, existing, r))
        continue;
      std::string input;
      // An empty perRun means the single-block case, which is checked against the whole output. A
      // run named by the block but without a part in it fails the block.
      if (perRun.empty()) // the whole output
        input = runs[r].output;
      else if (perRun[r])
        input = joinOutputLines(ctx.outputLines[r], perRun[r]->begin,
                                perRun[r]->end);
      else
        return false;
      CheckSettings cs = checkSettingsOf(runs[r].run);
      cs.allowUnusedPrefixes = true;
      cs.dumpInput = InputDumpMode::Never;
      cs.defines.insert(cs.defines.end(), carried[r].begin(),
                        carried[r].end());
      if (!trovex::check(text, input, cs).passed())
        return false;
    }
    return true;
  };

  // The plan.
  std::vector<PlannedBlock> plan;
  std::vector<size_t> planToBlock; // for regenerating later
  // Without labels, the file is one block. It is kept if it passes on the whole output; otherwise
  // every new block is generated and joined, with an empty line between non-empty ones.
  if (!ctx.scan.hasLabels) {
    PlannedBlock single;
    if (!ctx.scan.blocks.empty())
      single.existing = 0;
    single.keep = single.existing && !settings.regenerateAll &&
                  passes(0, {});
    if (!single.keep) {
      for (NewBlock &block : blocks) {
        std::string error = generateBlock(ctx, block, labelMode, false);
        if (!error.empty()) {
          result.error = error;
          return result;
        }
        if (!single.lines.empty() && !block.lines.empty())
          single.lines.push_back("");
        single.lines.insert(single.lines.end(), block.lines.begin(),
                            block.lines.end());
      }
    }
    plan.push_back(std::move(single));
  } else {
    // One planned block per new block, in the new order. File blocks left unpaired above do not
    // appear here.
    for (size_t n = 0; n < blocks.size(); ++n) {
      PlannedBlock planned;
      planned.existing = blocks[n].existing;
      planned.keep = planned.existing && !settings.regenerateAll &&
                     passes(*planned.existing, blocks[n].perRun);
      plan.push_back(std::move(planned));
      planToBlock.push_back(n);
    }
  }

  // Regenerates planned block p (a block with labels).
  auto regenerate = [&](size_t p) -> std::string {
    NewBlock &block = blocks[planToBlock[p]];
    block.lines.clear();
    std::string error =
        generateBlock(ctx, block, labelMode || existingLabels, existingLabels);
    plan[p].keep = false;
    plan[p].lines = block.lines;
    return error;
  };
  if (ctx.scan.hasLabels)
    for (size_t p = 0; p < plan.size(); ++p)
      if (!plan[p].keep) {
        std::string error = regenerate(p);
        if (!error.empty()) {
          result.error = error;
          return result;
        }
      }

  // Assemble, settle unused prefixes and remembered options, verify; a kept
  // block that fails now (it used a variable of a regenerated block) is
  // regenerated too.
  for (size_t attempt = 0;; ++attempt) {
    AssembledFile assembled = assembleFile(file, ctx.scan, plan);
    if (assembled.reorderError) {
      result.error = *assembled.reorderError;
      return result;
    }
    std::vector<FileLine> lines = std::move(assembled.lines);
    // blockOfLine gives each assembled line's plan index, or -1 for lines outside the planned
    // blocks.
    std::vector<long> blockOfLine = std::move(assembled.blockOfLine);

    // Prefixes left without lines.
    std::set<std::string> used;
    // Directives are found again on the assembled lines, so a prefix that only a dropped block
    // used counts as unused.
    for (const FileLine &line : lines)
      if (std::optional<Directive> d =
              findDirective(line.text, ctx.managedPrefixes,
                            scanSettings.commentPrefixes))
        used.insert(ctx.managedPrefixes[d->prefixIndex]);
    std::vector<bool> addAllowUnused(runCount, false);
    for (size_t r = 0; r < runCount; ++r) {
      if (runs[r].run.allowUnusedPrefixes)
        continue;
      for (const std::string &prefix : ctx.runPrefixes[r]) {
        if (used.count(prefix))
          continue;
        if (!settings.allowUnused) {
          result.error =
              "prefix '" + prefix + "' of the RUN line at line " +
              std::to_string(commands[runs[r].command].firstLine + 1) +
              " would have no check lines (--allow-unused lets update add "
              "--allow-unused-prefixes to it)";
          return result;
        }
        addAllowUnused[r] = true;
      }
    }
    // Edit the RUN lines and the remembered options on the new lines.
    TestFile edited("");
    edited.lines = lines;
    edited.lineBreak = file.lineBreak;
    // RUN commands are read again from the assembled text, because blocks may have moved them.
    // Indexing by runs[r].command assumes the RUN commands keep their number and order.
    std::vector<RunCommand> newCommands = readRunCommands(edited.render());
    for (size_t r = 0; r < runCount; ++r) {
      if (!addAllowUnused[r] || runs[r].command >= newCommands.size())
        continue;
      const RunCommand &command = newCommands[runs[r].command];
      // After the last word "trovex" (or ".../trovex") of the command.
      bool done = false;
      // The lines run from lastLine down to firstLine, and each line is searched from its end, so
      // the last standalone "trovex" gets the option. For example, "RUN: %cc %s | trovex %s"
      // becomes "... | trovex --allow-unused-prefixes %s".
      for (size_t line = command.lastLine + 1;
           line-- > command.firstLine && !done;) {
        std::string &text = lines[line].text;
        size_t at = text.size();
        while (!done && at > 0) {
          at = text.rfind("trovex", at - 1);
          if (at == std::string::npos)
            break;
          size_t after = at + 6;
          bool endsWord = after == text.size() || text[after] == ' ' ||
                          text[after] == '\t';
          bool startsWord = at == 0 || text[at - 1] == ' ' ||
                            text[at - 1] == '/' || text[at - 1] == '\t' ||
                            text[at - 1] == '|';
          if (endsWord && startsWord) {
            text.insert(after, " --allow-unused-prefixes");
            done = true;
          }
          // Stopping at index 0 keeps at - 1 from wrapping around in the next rfind.
          if (at == 0)
            break;
        }
      }
      // Marking the run makes the verification below use the option just written, and keeps later
      // passes from adding it again.
      runs[r].run.allowUnusedPrefixes = true;
    }
    std::vector<std::string> optionWordsNow = generationWords(settings);
    // The options line is written only when there are generation words and RUN lines. It replaces
    // an existing options line, or is inserted after the last RUN line.
    if (!optionWordsNow.empty() && !newCommands.empty()) {
      std::string text = newCommands.front().commentLeader + kOptionsMarker;
      for (const std::string &word : optionWordsNow)
        text += " " + shellQuote(word);
      TestFile probe("");
      probe.lines = lines;
      size_t existingLine = findOptionsLine(probe);
      if (existingLine != std::string::npos) {
        lines[existingLine].text = text;
      } else {
        size_t after = newCommands.back().lastLine + 1;
        lines.insert(lines.begin() + long(after), FileLine{text, file.lineBreak});
        blockOfLine.insert(blockOfLine.begin() + long(after), -1);
        // When the new line is last, it takes the old last line's break, which may be "", so a
        // missing final newline stays missing.
        if (after + 1 == lines.size()) {
          // Inserted as the last line: the final-newline state moves to it.
          lines[after].brk = lines[after - 1].brk;
          lines[after - 1].brk = file.lineBreak;
        }
      }
    }
    std::string newText;
    for (const FileLine &line : lines)
      newText += line.text + line.brk;

    // Verify against every run with its own options.
    std::set<size_t> toRegenerate;
    std::string failures;
    for (size_t r = 0; r < runCount; ++r) {
      // Verification uses each run's own settings, without the allowances used above for matching
      // labels and testing blocks.
      CheckSettings cs = checkSettingsOf(runs[r].run);
      CheckResult check = trovex::check(TextSource::fromText(newText, path),
                                        TextSource::fromText(runs[r].output,
                                                             "<output>"),
                                        cs);
      if (check.passed())
        continue;
      failures += check.stderrText;
      for (const Diagnostic &d : check.diagnostics) {
        // Only errors on lines of this file count; d.line is 1-based. A failing kept block goes to
        // regeneration, while a failing generated one cannot be fixed here.
        if (d.kind != DiagnosticKind::Error || d.file != path || d.line == 0 ||
            d.line > blockOfLine.size())
          continue;
        long p = blockOfLine[d.line - 1];
        if (p >= 0 && plan[size_t(p)].keep)
          toRegenerate.insert(size_t(p));
      }
    }
    if (failures.empty()) {
      result.newText = std::move(newText);
      for (const std::string &note : removed)
        result.details += note;
      return result;
    }
    // With labels and no kept block to blame, the failures come from freshly generated lines, so
    // they are reported as an internal error.
    if (toRegenerate.empty() || !ctx.scan.hasLabels) {
      if (!toRegenerate.empty() && !ctx.scan.hasLabels) {
        // The one kept block failed the whole check: write it anew.
        plan[0].keep = false;
        plan[0].lines.clear();
        for (NewBlock &block : blocks) {
          block.lines.clear();
          std::string error = generateBlock(ctx, block, labelMode, false);
          if (!error.empty()) {
            result.error = error;
            return result;
          }
          if (!plan[0].lines.empty() && !block.lines.empty())
            plan[0].lines.push_back("");
          plan[0].lines.insert(plan[0].lines.end(), block.lines.begin(),
                               block.lines.end());
        }
        continue;
      }
      result.error = "internal error: the new check lines fail on the output "
                     "they were made from";
      result.details = failures;
      result.internalError = true;
      return result;
    }
    for (size_t p : toRegenerate) {
      std::string error = regenerate(p);
      if (!error.empty()) {
        result.error = error;
        return result;
      }
    }
  }
}

} // namespace

// Gives no words when the text has no options line.
std::vector<std::string> readRememberedOptions(const std::string &fileText) {
  TestFile file(fileText);
  size_t line = findOptionsLine(file);
  if (line == std::string::npos)
    return {};
  return optionWords(file, line);
}

// Runs the file's RUN lines, plans new text and writes it, repeating while the commands read the
// file itself. If writing is on and the update fails after an earlier round wrote the file, the
// original bytes are written back.
UpdateReport updateTestFile(const std::string &path,
                            const UpdateSettings &given) {
  UpdateReport report;
  std::string original;
  if (!readWholeFile(path, original)) {
    report.reason = std::string("cannot read the file: ") + std::strerror(errno);
    return report;
  }
  UpdateSettings settings = given;
  // Remembered options are read only when the command line gives no generation option, so given
  // options replace the remembered ones entirely.
  bool generationGiven = !given.labels.empty() || !given.variables.empty() ||
                         !given.ruleSets.empty() || !given.defines.empty();
  if (!generationGiven) {
    std::vector<std::string> remembered = readRememberedOptions(original);
    if (!readGenerationWords(remembered, settings)) {
      report.reason = "cannot read the remembered options line";
      return report;
    }
  }

  std::string absolute = absolutePath(path);
  std::string folder = folderOf(absolute);
  // These spellings of the test's name tell which RUN lines check this file, and which read it.
  std::vector<std::string> testNames = {absolute, path, baseName(path),
                                        "./" + baseName(path)};
  TempFolder temp;
  if (temp.path().empty()) {
    report.reason = "cannot create a temporary folder";
    return report;
  }
  // The first argument is the test's absolute path; the second, a file name inside the temporary
  // folder, which is removed when temp goes out of scope.
  Substitutions subst(absolute, temp.path() + "/" + baseName(path) + ".tmp");
  for (const std::string &entry : settings.substitutions)
    if (!subst.add(entry)) {
      report.reason = "malformed --subst '" + entry + "' (%NAME=VALUE)";
      return report;
    }

  std::string current = original;
  bool written = false;
  for (int round = 1;; ++round) {
    std::vector<RunCommand> commands = readRunCommands(current);
    if (commands.empty()) {
      report.reason = "no RUN lines";
      break;
    }
    RunResults ran = runCommands(commands, subst, testNames, folder,
                                 settings.timeoutSeconds);
    if (!ran.error.empty()) {
      report.reason = ran.error;
      report.details = ran.details;
      break;
    }
    if (ran.checked.empty()) {
      report.reason = "no RUN line checks this file with trovex";
      break;
    }
    TestFile file(current);
    PlanResult plan = planUpdate(path, file, commands, ran.checked,
                                 ran.otherPrefixes, settings);
    if (!plan.error.empty()) {
      report.reason = plan.error;
      report.details = plan.details;
      report.internalError = plan.internalError;
      break;
    }
    report.details = plan.details;
    // Unchanged text ends the update: Updated if an earlier round wrote the file, otherwise
    // Unchanged.
    if (plan.newText == current) {
      report.outcome =
          written ? UpdateOutcome::Updated : UpdateOutcome::Unchanged;
      return report;
    }
    // Without writing, the first round's text is reported, with an optional diff against the
    // original, and the file is left as it is.
    if (!settings.write) {
      report.outcome = UpdateOutcome::Updated;
      if (settings.wantDiff)
        report.diff = unifiedDiff(path, original, plan.newText);
      return report;
    }
    std::string failure = writeFileAtomically(path, plan.newText);
    if (!failure.empty()) {
      report.reason = failure;
      break;
    }
    written = true;
    current = plan.newText;
    // A file whose RUN lines read the file itself may give another output
    // now that its lines moved: run again until it settles.
    bool readsItself = false;
    // A command whose producer, or whole text when it does not check this file with trovex, names
    // the file in any spelling counts as reading itself. Commands whose substitution fails are
    // skipped.
    for (const RunCommand &command : commands) {
      std::optional<std::string> text = subst.apply(command.text);
      if (!text)
        continue;
      std::optional<CheckedRun> run = readCheckedRun(*text, testNames);
      std::string producer = run ? run->producer : *text;
      for (const std::string &name : testNames)
        if (producer.find(name) != std::string::npos)
          readsItself = true;
    }
    if (!readsItself) {
      report.outcome = UpdateOutcome::Updated;
      return report;
    }
    // After kMaxRounds writes without settling, the file is restored below and the update fails.
    if (round == kMaxRounds) {
      report.reason = "the output does not settle after " +
                      std::to_string(kMaxRounds) +
                      " rounds (the file is left as it was)";
      break;
    }
  }
  // Failed: a file already rewritten in an earlier round is put back.
  if (written) {
    // A failed restore is only added to the details; the outcome is Failed either way.
    std::string failure = writeFileAtomically(path, original);
    if (!failure.empty())
      report.details += "could not restore the file: " + failure + "\n";
  }
  report.outcome = UpdateOutcome::Failed;
  return report;
}

} // namespace trovex::suite
