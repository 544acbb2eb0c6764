// The generate sub-command: reads an output (standard input or
// --input-file), writes its check lines with suite/CheckWriter, checks them
// in-process on that very output under the same options, and prints them.
// Nothing is printed when the check fails: that is an internal error.
#include "suite/CheckWriter.h"
#include "suite/SuiteCommands.h"
#include "suite/SuiteOptions.h"

#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/system/Terminal.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <trovex/Check.h>

#include <algorithm>
#include <string>

namespace trovex::suite {

namespace {

// Messages of this tool start with this. Messages worded like the checker's own (bad prefix, -D
// errors) are printed without it.
constexpr const char *kProgram = "trovex-suite: ";

// A prefix the checker accepts: a letter, then letters, digits, "-", "_".
bool isValidPrefix(std::string_view prefix) {
  // Letters and digits are tested as ASCII ranges, so the test does not depend on the locale.
  if (prefix.empty() ||
      !((prefix[0] >= 'a' && prefix[0] <= 'z') || (prefix[0] >= 'A' && prefix[0] <= 'Z')))
    return false;
  for (char c : prefix)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
          (c >= '0' && c <= '9') || c == '-' || c == '_'))
      return false;
  return true;
}

// Reads the options into settings and the prefix. Reports every problem
// and returns true on failure.
[[nodiscard]] bool readSettings(WriteSettings &settings, std::string &prefix,
                                std::vector<std::string> &numericDefines) {
  // Every problem is reported before returning, so one run shows them all. The result is inverted:
  // true means failure.
  OutStream &err = standardError();
  bool failed = false;
  if (suiteopt::checkPrefixes.size() > 1) {
    err << kProgram << "generate writes one prefix; --check-prefix was given "
        << uint64_t(suiteopt::checkPrefixes.size()) << " times\n";
    failed = true;
  }
  // With several --check-prefix values an error is already set, but the first one is still
  // validated so its problems show too.
  prefix = suiteopt::checkPrefixes.empty() ? "CHECK" : suiteopt::checkPrefixes[0];
  if (!isValidPrefix(prefix)) {
    err << "error: supplied check prefix must start with a letter and contain "
           "only alphanumeric characters, hyphens, and underscores: '"
        << prefix << "'\n";
    failed = true;
  } else if (prefix == "COM" || prefix == "RUN") {
    err << "error: supplied check prefix must be unique among check and "
           "comment prefixes: '"
        << prefix << "'\n";
    failed = true;
  }
  settings.checkPrefixes = {prefix};

  for (const std::string &regex : suiteopt::labels.values()) {
    std::string error;
    RegexMatcher matcher(regex);
    // The regex is compiled only to validate it. An invalid one is still stored, but the failed
    // flag stops the command before it is used.
    if (!matcher.isCompiled(error)) {
      err << kProgram << "--label '" << regex << "' is not a valid regular "
          << "expression: " << error << "\n";
      failed = true;
    }
    settings.labelRegexes.push_back(regex);
  }

  // Rule sets and --var rules are tried in the order of the command line.
  struct RuleArgument {
    unsigned position;
    bool isSet;
    const std::string *text;
  };
  std::vector<RuleArgument> ruleArguments;
  for (size_t i = 0; i < suiteopt::ruleSets.size(); ++i)
    ruleArguments.push_back({suiteopt::ruleSets.positions()[i], true,
                             &suiteopt::ruleSets[i]});
  for (size_t i = 0; i < suiteopt::variables.size(); ++i)
    ruleArguments.push_back({suiteopt::variables.positions()[i], false,
                             &suiteopt::variables[i]});
  // The stable sort by command-line position interleaves rule sets and --var rules in the order
  // they were typed. A --var at position 2 comes before a rule set at position 5. Ties keep the
  // rule sets first.
  std::stable_sort(ruleArguments.begin(), ruleArguments.end(),
                   [](const RuleArgument &a, const RuleArgument &b) {
                     return a.position < b.position;
                   });
  for (const RuleArgument &argument : ruleArguments) {
    const std::string &text = *argument.text;
    if (argument.isSet) {
      if (!addRuleSet(text, settings.variables)) {
        err << kProgram << "unknown rule set '" << text << "' (known: "
            << ruleSetNames() << ")\n";
        failed = true;
      }
      continue;
    }
    size_t equal = text.find('=');
    // Without '=', substr(0, npos) takes the whole text, and the npos test below rejects it.
    std::string name = text.substr(0, equal);
    if (equal == std::string::npos || !isVariableName(name)) {
      err << kProgram << "--var '" << text
          << "' is not NAME=REGEX with a variable name\n";
      failed = true;
      continue;
    }
    std::string regex = text.substr(equal + 1);
    std::string problem = variableRegexProblem(regex);
    if (!problem.empty()) {
      err << kProgram << "--var '" << text << "': the expression cannot be "
          << "used, " << problem << "\n";
      failed = true;
      continue;
    }
    settings.variables.push_back({name, regex, false});
  }

  for (const std::string &define : suiteopt::defines.values()) {
    // "-DX=" is accepted with an empty value. Only the first '=' splits, so the value may itself
    // contain '='.
    size_t equal = define.find('=');
    if (equal == std::string::npos) {
      err << "Missing equal sign in command-line definition '-D" << define
          << "'\n";
      failed = true;
      continue;
    }
    if (equal == 0) {
      err << "Missing variable name in command-line definition '-D" << define
          << "'\n";
      failed = true;
      continue;
    }
    std::string name = define.substr(0, equal);
    // For "#N" the name checked is "N"; for "#%x,N" it is the part after the first comma, "N".
    if (name[0] == '#') {
      // Numeric variables are left to the checker; no text is written as
      // them. "#NAME" or "#FORMAT,NAME".
      std::string numericName = name.substr(name.find(',') == std::string::npos
                                                ? 1
                                                : name.find(',') + 1);
      if (!isVariableName(numericName)) {
        err << kProgram << "-D" << define << ": '" << numericName
            << "' is not a variable name\n";
        failed = true;
        continue;
      }
      // The numeric define is kept whole and passed to the in-process check unchanged.
      numericDefines.push_back(define);
      continue;
    }
    if (!isVariableName(name)) {
      err << kProgram << "-D" << define << ": '" << name
          << "' is not a variable name\n";
      failed = true;
      continue;
    }
    // NAME_0, NAME_1, ... belong to the variable rules.
    for (const VariableRule &rule : settings.variables) {
      std::string_view rest(name);
      if (rest.substr(0, rule.name.size()) != rule.name)
        continue;
      rest.remove_prefix(rule.name.size());
      // With rule "ADDR", names like "ADDR_0" or "ADDR_12" are rejected. "ADDR_", "ADDR_x" and
      // "ADDRX" pass: the size test demands at least one digit after the underscore.
      if (rest.size() >= 2 && rest[0] == '_' &&
          rest.find_first_not_of("0123456789", 1) == std::string_view::npos) {
        err << kProgram << "-D" << define << ": the name '" << name
            << "' belongs to the variables of rule '" << rule.name << "'\n";
        failed = true;
        break;
      }
    }
    settings.defines.emplace_back(name, define.substr(equal + 1));
  }

  settings.matchFullLines = suiteopt::matchFullLines;
  settings.strictWhitespace = suiteopt::strictWhitespace;
  settings.ignoreCase = suiteopt::ignoreCase;
  settings.enableVarScope = suiteopt::enableVarScope;
  return failed;
}

} // namespace

// Returns 2 when the options or the input are unusable or the written lines fail their own check,
// and 0 once the lines are printed.
int runGenerate() {
  OutStream &err = standardError();
  WriteSettings settings;
  std::string prefix;
  std::vector<std::string> numericDefines;
  if (readSettings(settings, prefix, numericDefines))
    return 2;

  const std::string &path = suiteopt::inputFile;
  Result<std::unique_ptr<TextBuffer>> loaded = loadFileOrStdin(path);
  // "-" stands for standard input and is named "<stdin>" in messages.
  std::string name = path == "-" ? "<stdin>" : path;
  if (!loaded) {
    err << kProgram << "cannot read '" << name
        << "': " << errorText(codeOfError(loaded.takeError()).value()) << "\n";
    return 2;
  }
  std::string_view output = loaded.value()->text();
  if (output.empty() && !suiteopt::allowEmpty) {
    err << kProgram << "the output in '" << name
        << "' is empty (--allow-empty accepts it)\n";
    return 2;
  }

  std::string text;
  if (output.empty()) {
    text = emptyOutputCheck(settings).render(prefix) + "\n";
  } else {
    text = renderBlocks(writeChecks(output, settings), prefix);
  }

  // What is printed must pass on the output it came from, under exactly the
  // options given.
  CheckSettings check;
  // The check settings mirror the write settings. Text defines are rebuilt as NAME=VALUE, and
  // numeric defines follow in their original form.
  check.checkPrefixes = {prefix};
  for (const auto &[var, value] : settings.defines)
    check.defines.push_back(var + "=" + value);
  check.defines.insert(check.defines.end(), numericDefines.begin(),
                       numericDefines.end());
  check.strictWhitespace = settings.strictWhitespace;
  check.matchFullLines = settings.matchFullLines;
  check.ignoreCase = settings.ignoreCase;
  check.enableVarScope = settings.enableVarScope;
  // --allow-empty is passed on, so an empty output is judged the way the checker would judge it
  // under the same flag.
  check.allowEmpty = suiteopt::allowEmpty;
  // No input dump is asked for; on failure only the checker's stderrText is shown.
  check.dumpInput = InputDumpMode::Never;
  CheckResult result = trovex::check(TextSource::fromText(text, "<generated>"),
                                     TextSource::fromText(output, name), check);
  // Nothing goes to standard output on failure, so a caller never receives check lines that do not
  // pass.
  if (!result.passed()) {
    err << kProgram << "internal error: the check lines written for '" << name
        << "' do not pass on it (status " << result.status << "):\n"
        << result.stderrText;
    return 2;
  }
  standardOutput() << text;
  standardOutput().flush();
  return 0;
}

} // namespace trovex::suite
