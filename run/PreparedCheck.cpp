// The steps of a run: reading the check text once, then checking inputs.
//
// Each input gets a registry of its own: views of the texts registered while
// reading (in the same order, so the identifiers agree) and then the input.
// The reading's registry is never changed again, and a checked input leaves
// nothing behind in the prepared check.
#include "run/PreparedCheck.h"

#include "check/CheckDirective.h"
#include "check/CheckPrefixes.h"
#include "check/ReadOutcome.h"
#include "check/VariableValues.h"
#include "match/MatchDiag.h"
#include "match/MatchRun.h"
#include "match/Verifier.h"
#include "run/InputAnnotations.h"
#include "run/InputLoader.h"
#include "run/InputDump.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/system/LargePages.h"
#include "support/system/Terminal.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <string>
#include <system_error>

namespace trovex {

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusCannotRun = 2;

// The name messages give a text: standard input is "<stdin>".
std::string_view displayName(const RunText &text) {
  return text.fromFile && text.name == "-" ? std::string_view("<stdin>")
                                           : text.name;
}

// Loads and normalizes a text, or reports why its file cannot be read
// ("Could not open KIND file 'NAME': REASON") and gives nothing. A file the
// loader has loaded ahead is taken from it.
std::optional<LoadedText> loadText(const RunText &text, NormalizedText &copy,
                                   bool strictWhitespace, OutStream &errors,
                                   std::string_view kind,
                                   std::string_view name,
                                   InputLoader *loader = nullptr) {
  LoadedText result;
  if (!text.fromFile) {
    result.normalized = normalizeText(text.text, copy, strictWhitespace);
    return result;
  }
  if (loader && loader->loads(text.text, strictWhitespace))
    result = loader->take();
  else
    result = loadNormalizedFile(text.text, copy, strictWhitespace);
  if (result.error) {
    errors << "Could not open " << kind << " file '" << name
           << "': " << errorText(result.error.value()) << "\n";
    return std::nullopt;
  }
  return result;
}

// The name the registry gives a text: the loaded file's own name, or the
// caller's name for bytes in memory.
std::string_view bufferName(const RunText &text, const LoadedText &loaded) {
  return loaded.loaded ? loaded.loaded->name() : text.name;
}

// Checks the syntax of every -D text, reporting each bad one, and appends
// the good ones to options. Returns true on failure.
[[nodiscard]] bool collectDefines(const std::vector<std::string_view> &defines,
                                  CheckOptions &options, OutStream &errors) {
  bool failed = false;
  for (std::string_view value : defines) {
    size_t equal = value.find('=');
    if (equal == std::string_view::npos) {
      errors << "Missing equal sign in command-line definition '-D" << value
             << "'\n";
      failed = true;
    } else if (equal == 0) {
      errors << "Missing variable name in command-line definition '-D"
             << value << "'\n";
      failed = true;
    } else {
      options.globalDefines.push_back(value);
    }
  }
  return failed;
}

} // namespace

PreparedCheck::PreparedCheck(const RunSettings &settings)
    : settings_(settings), engine_(settings.options) {}

PreparedCheck::~PreparedCheck() = default;

std::optional<int> PreparedCheck::read(const RunText &check, OutStream &errors,
                                       OutStream &output, DiagnosticLog *log) {
  if (settings_.dump.mode == DumpMode::Help) {
    printDumpHelp(&output);
    return kStatusOk;
  }
  if (collectDefines(settings_.defines, engine_.options(), errors))
    return kStatusCannotRun;

  sourceBuffers_.setDiagnosticLog(log);
  engine_.setDiagnosticStream(&errors);
  if (!validatePrefixes(engine_.options(), &errors))
    return kStatusCannotRun;
  std::unique_ptr<RegexMatcher> prefixRegex =
      buildPrefixRegex(engine_.options());
  std::string regexError;
  if (prefixRegex->ranOutOfMemory())
    outOfMemory(kRegexOutOfMemory);
  if (!prefixRegex->isCompiled(regexError)) {
    errors << "Unable to combine check-prefix strings into a prefix regular "
              "expression! This is likely a bug in Trovex's verification of "
              "the check-prefix strings. Regular expression parsing failed "
              "with the following error: "
           << regexError << "\n";
    return kStatusCannotRun;
  }

  std::optional<LoadedText> loaded =
      loadText(check, checkBytes_, engine_.options().strictWhitespace, errors,
               "check", check.name);
  if (!loaded)
    return kStatusCannotRun;
  loadedCheck_ = std::move(loaded->loaded);
  checkName_ = check.name;
  std::string_view checkText = loaded->normalized;
  checkBufferId_ = sourceBuffers_.addBuffer(
      viewText(checkText, loadedCheck_ ? loadedCheck_->name() : check.name));

  const ReadOutcome outcome = engine_.readDirectives(
      sourceBuffers_, checkText, *prefixRegex, &implicitBufferRange_);
  // Inputs are checked with registries and streams of their own.
  sourceBuffers_.setDiagnosticLog(nullptr);
  engine_.setDiagnosticStream(nullptr);
  if (outcome != ReadOutcome::Ok)
    return exitStatusOf(outcome);
  return std::nullopt;
}

InputOutcome PreparedCheck::check(const RunText &input, OutStream &errors,
                                  DiagnosticLog *log,
                                  std::vector<ListedVariable> *values,
                                  InputLoader *loader) const {
  InputOutcome outcome;
  const CheckOptions &options = engine_.options();

  // Declaration order matters: the texts outlive the registry, which
  // outlives the records pointing into it.
  NormalizedText inputBytes;

  const std::string_view inputName = displayName(input);
  // Normalizing keeps an empty text empty and any other text not empty, so
  // the rule may look at the normalized text.
  std::optional<LoadedText> loaded =
      loadText(input, inputBytes, options.strictWhitespace, errors, "input",
               inputName, loader);
  if (!loaded)
    return outcome;
  if (loaded->normalized.empty() && !options.allowEmpty) {
    errors << "Trovex error: '" << inputName << "' is empty.\n";
    outcome.emptyInputRefused = true;
    return outcome;
  }

  SourceBuffers sourceBuffers;
  sourceBuffers.setDiagnosticLog(log);
  for (unsigned id = 1; id <= sourceBuffers_.bufferCount(); ++id) {
    const TextBuffer &text = sourceBuffers_.bufferAt(id);
    sourceBuffers.addBuffer(viewText(text.text(), text.name()));
  }
  std::string_view inputText = loaded->normalized;
  sourceBuffers.addBuffer(viewText(inputText, bufferName(input, *loaded)));

  const DumpSettings &dump = settings_.dump;
  MatchDiagList records;
  if (dump.mode != DumpMode::Never && options.verbose) {
    // Room for one record per pattern up front: a verbose run records every
    // good match, about that many, and growing a list of a million records
    // would copy it and touch twice the memory. Unused room is never
    // touched. Without verbose only failures and notes are recorded.
    size_t patterns = 0;
    for (const CheckDirective &directive : engine_.directives())
      patterns += 1 + directive.dagNotPatterns().size();
    records.reserve(patterns);
    adviseLargePages(records.data(), records.capacity() * sizeof(MatchDiag));
  }
  MatchRun run(engine_);
  run.setDiagnosticStream(&errors);
  const Verdict verdict =
      verifyInput(engine_, run, sourceBuffers, inputText,
                  dump.mode != DumpMode::Never ? &records : nullptr);
  if (values)
    *values = run.listVariables();
  // A search that could not be carried out leaves the outcome unknown: its
  // error is shown, and a dump of a partial verification would mislead.
  if (verdict == Verdict::NoVerdict)
    return outcome;
  const bool verified = verdict == Verdict::Pass;
  outcome.status = verified ? kStatusOk : kStatusFailed;

  if (dump.mode == DumpMode::Always ||
      (dump.mode == DumpMode::Fail && !verified)) {
    outcome.dumpStart = errors.tell();
    errors << "\n"
           << "Input file: " << inputName << "\n"
           << "Check file: " << checkName_ << "\n"
           << "\n"
           << "-dump-input=help explains the following input dump.\n"
           << "\n";
    std::vector<DumpAnnotation> annotations;
    unsigned labelWidth = 0;
    buildAnnotations(sourceBuffers, checkBufferId_, implicitBufferRange_,
                     records, annotations, labelWidth);
    printAnnotatedInput(errors, options, dump.filter, dump.context, inputText,
                        annotations, labelWidth);
  }
  return outcome;
}

} // namespace trovex
