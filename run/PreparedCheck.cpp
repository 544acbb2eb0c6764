// The steps of a run: reading the check text once, then checking inputs.
//
// Each input gets a registry of its own: views of the texts registered while
// reading (in the same order, so the identifiers agree) and then the input.
// The reading's registry is never changed again, and a checked input leaves
// nothing behind in the prepared check.
//
// readAndCheck overlaps the two steps for one large input: the input is
// verified on a thread of its own as the directives come (DirectiveFeed),
// and its registry is copied only once the reading's own buffers are all
// registered (when the feed starts).
#include "run/PreparedCheck.h"

#include "check/CheckDirective.h"
#include "check/CheckPrefixes.h"
#include "check/DirectiveFeed.h"
#include "check/ReadOutcome.h"
#include "check/VariableValues.h"
#include "match/MatchDiag.h"
#include "match/MatchRun.h"
#include "match/Verifier.h"
#include "run/InputAnnotations.h"
#include "run/InputDump.h"
#include "run/InputLoader.h"
#include "run/RunStack.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/system/LargePages.h"
#include "support/system/StackThread.h"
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
// ("Could not open KIND file 'NAME': REASON") and gives nothing.
std::optional<LoadedText> loadText(const RunText &text, NormalizedText &copy,
                                   bool strictWhitespace, OutStream &errors,
                                   std::string_view kind,
                                   std::string_view name) {
  LoadedText result;
  if (!text.fromFile) {
    result.normalized = normalizeText(text.text, copy, strictWhitespace);
    return result;
  }
  result = loadNormalizedFile(text.text, copy, strictWhitespace);
  if (result.error) {
    errors << "Could not open " << kind << " file '" << name
           << "': " << errorText(result.error.value()) << "\n";
    return std::nullopt;
  }
  return result;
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

// An input's check: its text, the registry of the check's texts and the
// input, and the records of the verification. Declaration order matters:
// the texts outlive the registry, which outlives the records pointing into
// it.
struct PreparedCheck::InputRun {
  NormalizedText bytes;
  LoadedText loaded;
  std::string_view name;
  SourceBuffers sourceBuffers;
  MatchDiagList records;
  Verdict verdict = Verdict::NoVerdict;
};

std::optional<int>
PreparedCheck::readStart(const RunText &check, OutStream &errors,
                         OutStream &output, DiagnosticLog *log,
                         std::unique_ptr<RegexMatcher> &prefixRegex,
                         std::string_view &checkText) {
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
  prefixRegex = buildPrefixRegex(engine_.options());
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
  checkText = loaded->normalized;
  checkBufferId_ = sourceBuffers_.addBuffer(
      viewText(checkText, loadedCheck_ ? loadedCheck_->name() : check.name));
  return std::nullopt;
}

std::optional<int> PreparedCheck::readRest(std::string_view checkText,
                                           const RegexMatcher &prefixRegex,
                                           DirectiveFeed *feed) {
  const ReadOutcome outcome = engine_.readDirectives(
      sourceBuffers_, checkText, prefixRegex, &implicitBufferRange_, feed);
  // Inputs are checked with registries and streams of their own.
  sourceBuffers_.setDiagnosticLog(nullptr);
  engine_.setDiagnosticStream(nullptr);
  if (outcome != ReadOutcome::Ok)
    return exitStatusOf(outcome);
  return std::nullopt;
}

std::optional<int> PreparedCheck::read(const RunText &check, OutStream &errors,
                                       OutStream &output, DiagnosticLog *log) {
  std::unique_ptr<RegexMatcher> prefixRegex;
  std::string_view checkText;
  if (std::optional<int> status =
          readStart(check, errors, output, log, prefixRegex, checkText))
    return status;
  return readRest(checkText, *prefixRegex, nullptr);
}

LoadedText PreparedCheck::loadInput(const RunText &input, InputRun &run,
                                    InputLoader *loader) const {
  const bool strict = engine_.options().strictWhitespace;
  LoadedText result;
  if (!input.fromFile)
    result.normalized = normalizeText(input.text, run.bytes, strict);
  else if (loader && loader->loads(input.text, strict))
    result = loader->take();
  else
    result = loadNormalizedFile(input.text, run.bytes, strict);
  return result;
}

bool PreparedCheck::reportInputProblems(const InputRun &run, OutStream &errors,
                                        InputOutcome &outcome) const {
  if (run.loaded.error) {
    errors << "Could not open input file '" << run.name
           << "': " << errorText(run.loaded.error.value()) << "\n";
    return true;
  }
  // Normalizing keeps an empty text empty and any other text not empty, so
  // the rule may look at the normalized text.
  if (run.loaded.normalized.empty() && !engine_.options().allowEmpty) {
    errors << "Trovex error: '" << run.name << "' is empty.\n";
    outcome.emptyInputRefused = true;
    return true;
  }
  return false;
}

bool PreparedCheck::usable(const InputRun &run) const {
  return !run.loaded.error &&
         (!run.loaded.normalized.empty() || engine_.options().allowEmpty);
}

void PreparedCheck::verify(InputRun &run, const RunText &input,
                           OutStream &diagnostics, DiagnosticLog *log,
                           std::vector<ListedVariable> *values,
                           const DirectiveFeed *feed) const {
  const CheckOptions &options = engine_.options();
  run.sourceBuffers.setDiagnosticLog(log);
  for (unsigned id = 1; id <= sourceBuffers_.bufferCount(); ++id) {
    const TextBuffer &text = sourceBuffers_.bufferAt(id);
    run.sourceBuffers.addBuffer(viewText(text.text(), text.name()));
  }
  const std::string_view inputText = run.loaded.normalized;
  const unsigned inputId = run.sourceBuffers.addBuffer(
      viewText(inputText, run.loaded.loaded ? run.loaded.loaded->name()
                                            : input.name));
  if (!run.loaded.lineCheckpoints.empty())
    run.sourceBuffers.setLineCheckpoints(
        inputId, std::move(run.loaded.lineCheckpoints));

  const DumpSettings &dump = settings_.dump;
  if (dump.mode != DumpMode::Never && options.verbose && !feed) {
    // Room for one record per pattern up front: a verbose run records every
    // good match, about that many, and growing a list of a million records
    // would copy it and touch twice the memory. Unused room is never
    // touched. Without verbose only failures and notes are recorded.
    size_t patterns = 0;
    for (const CheckDirective &directive : engine_.directives())
      patterns += 1 + directive.dagNotPatterns().size();
    run.records.reserve(patterns);
    adviseLargePages(run.records.data(),
                     run.records.capacity() * sizeof(MatchDiag));
  }
  std::optional<MatchRun> matchRun;
  if (feed)
    matchRun.emplace(engine_, MatchRun::WhileReading{});
  else
    matchRun.emplace(engine_);
  matchRun->setDiagnosticStream(&diagnostics);
  run.verdict =
      verifyInput(engine_, *matchRun, run.sourceBuffers, inputText,
                  dump.mode != DumpMode::Never ? &run.records : nullptr, feed);
  if (values)
    *values = matchRun->listVariables();
}

void PreparedCheck::finish(InputRun &run, OutStream &errors,
                           InputOutcome &outcome) const {
  // A search that could not be carried out leaves the outcome unknown: its
  // error is shown, and a dump of a partial verification would mislead.
  if (run.verdict == Verdict::NoVerdict)
    return;
  const bool verified = run.verdict == Verdict::Pass;
  outcome.status = verified ? kStatusOk : kStatusFailed;

  const DumpSettings &dump = settings_.dump;
  if (dump.mode == DumpMode::Always ||
      (dump.mode == DumpMode::Fail && !verified)) {
    outcome.dumpStart = errors.tell();
    errors << "\n"
           << "Input file: " << run.name << "\n"
           << "Check file: " << checkName_ << "\n"
           << "\n"
           << "-dump-input=help explains the following input dump.\n"
           << "\n";
    std::vector<DumpAnnotation> annotations;
    unsigned labelWidth = 0;
    buildAnnotations(run.sourceBuffers, checkBufferId_, implicitBufferRange_,
                     run.records, annotations, labelWidth);
    printAnnotatedInput(errors, engine_.options(), dump.filter, dump.context,
                        run.loaded.normalized, annotations, labelWidth);
  }
}

InputOutcome PreparedCheck::check(const RunText &input, OutStream &errors,
                                  DiagnosticLog *log,
                                  std::vector<ListedVariable> *values,
                                  InputLoader *loader) const {
  InputOutcome outcome;
  InputRun run;
  run.name = displayName(input);
  run.loaded = loadInput(input, run, loader);
  if (reportInputProblems(run, errors, outcome))
    return outcome;
  verify(run, input, errors, log, values, nullptr);
  finish(run, errors, outcome);
  return outcome;
}

namespace {

// Where the verification side of readAndCheck writes: nothing reaches the
// run's error stream before reading has ended (so the reader's messages
// come first, as when reading comes first), and nothing at all when
// reading failed. Messages are not held in memory: a note on a line of
// many megabytes goes out in pieces, as it would otherwise.
class HeldStream final : public OutStream {
public:
  HeldStream(OutStream &target, const DirectiveFeed &feed)
      : OutStream(/*unbuffered=*/true), target_(target), feed_(feed) {}

protected:
  void writeDirect(const char *bytes, size_t size) override {
    if (!decided_) {
      open_ = feed_.waitFinished();
      decided_ = true;
    }
    if (open_)
      target_.write(bytes, size);
    written_ += size;
  }
  uint64_t destinationPosition() const override { return written_; }

private:
  OutStream &target_;
  const DirectiveFeed &feed_;
  bool decided_ = false;
  bool open_ = false;
  uint64_t written_ = 0;
};

} // namespace

// The verification side of readAndCheck, on a thread of its own.
struct PreparedCheck::Overlapped {
  const PreparedCheck *prepared;
  InputRun *run;
  const RunText *input;
  InputLoader *loader;
  const DirectiveFeed *feed;
  OutStream *diagnostics;
};

int PreparedCheck::verifyOverlapped(void *cookie) {
  Overlapped &work = *static_cast<Overlapped *>(cookie);
  const PreparedCheck &prepared = *work.prepared;
  InputRun &run = *work.run;
  run.loaded = prepared.loadInput(*work.input, run, work.loader);
  // Problems with the input are reported, and the registry copied, only
  // once reading has got that far.
  if (!prepared.usable(run) || !work.feed->waitStarted())
    return 0;
  prepared.verify(run, *work.input, *work.diagnostics, nullptr, nullptr,
                  work.feed);
  return 0;
}

bool PreparedCheck::mayOverlap(const RunText &input, const OutStream &errors,
                               const InputLoader &loader) const {
  return input.fromFile &&
         loader.loads(input.text, engine_.options().strictWhitespace) &&
         settings_.dump.mode != DumpMode::Help && !engine_.options().verbose &&
         !colorsWanted(errors);
}

InputOutcome PreparedCheck::readAndCheck(const RunText &check,
                                         const RunText &input,
                                         OutStream &errors, OutStream &output,
                                         InputLoader &loader) {
  InputOutcome outcome;
  if (!mayOverlap(input, errors, loader)) {
    if (std::optional<int> status = read(check, errors, output)) {
      outcome.status = *status;
      return outcome;
    }
    return this->check(input, errors, nullptr, nullptr, &loader);
  }

  std::unique_ptr<RegexMatcher> prefixRegex;
  std::string_view checkText;
  if (std::optional<int> status =
          readStart(check, errors, output, nullptr, prefixRegex, checkText)) {
    outcome.status = *status;
    return outcome;
  }

  InputRun run;
  run.name = displayName(input);
  DirectiveFeed feed;
  HeldStream verifierStream(errors, feed);
  Overlapped work{this, &run, &input, &loader, &feed, &verifierStream};
  OwnStackThread verifier;
  const bool overlapped =
      verifier.start(kCheckStackSize, verifyOverlapped, &work) == 0;
  const std::optional<int> readStatus =
      readRest(checkText, *prefixRegex, overlapped ? &feed : nullptr);
  verifier.join();
  if (readStatus) {
    outcome.status = *readStatus;
    return outcome;
  }
  if (!overlapped)
    return this->check(input, errors, nullptr, nullptr, &loader);

  if (reportInputProblems(run, errors, outcome))
    return outcome;
  finish(run, errors, outcome);
  return outcome;
}

} // namespace trovex
