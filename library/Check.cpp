// The public checking interface over the run layer: settings become a run's
// settings, texts become run texts, and a run writes into strings of its
// own, from which the result's texts and structured diagnostics are taken.
//
// A ParsedCheck's state owns a copy of the caller's settings, and the run
// settings view into that copy; the prepared check views into the run
// settings. The state never moves once made.
#include "trovex/Check.h"

#include "check/VariableValues.h"
#include "library/ResultDiagnostics.h"
#include "run/PreparedCheck.h"
#include "run/RunStack.h"
#include "support/errors/ErrorValue.h"
#include "support/output/DiagnosticLog.h"
#include "support/output/OutStream.h"
#include "support/system/ErrorHooks.h"
#include "support/system/Terminal.h"

#include <new>

namespace trovex {

namespace {

DumpMode dumpModeOf(InputDumpMode mode) {
  switch (mode) {
  case InputDumpMode::Never:
    return DumpMode::Never;
  case InputDumpMode::Fail:
    return DumpMode::Fail;
  case InputDumpMode::Always:
    return DumpMode::Always;
  case InputDumpMode::Help:
    return DumpMode::Help;
  }
  return DumpMode::Fail;
}

DumpFilter dumpFilterOf(InputDumpFilter filter) {
  switch (filter) {
  case InputDumpFilter::Error:
    return DumpFilter::Error;
  case InputDumpFilter::Annotation:
    return DumpFilter::Annotation;
  case InputDumpFilter::AnnotationFull:
    return DumpFilter::AnnotationFull;
  case InputDumpFilter::All:
    return DumpFilter::All;
  }
  return DumpFilter::Error;
}

// The run settings of settings, viewing into its texts.
RunSettings runSettingsOf(const CheckSettings &settings) {
  RunSettings run;
  CheckOptions &options = run.options;
  for (const std::string &prefix : settings.checkPrefixes)
    options.checkPrefixes.push_back(prefix);
  for (const std::string &prefix : settings.commentPrefixes)
    options.commentPrefixes.push_back(prefix);
  for (const std::string &pattern : settings.implicitCheckNot)
    options.implicitCheckNot.push_back(pattern);
  for (const std::string &define : settings.defines)
    run.defines.push_back(define);
  options.strictWhitespace = settings.strictWhitespace;
  options.allowEmpty = settings.allowEmpty;
  options.allowUnusedPrefixes = settings.allowUnusedPrefixes;
  options.matchFullLines = settings.matchFullLines;
  options.ignoreCase = settings.ignoreCase;
  options.enableVarScope = settings.enableVarScope;
  options.allowDeprecatedDagOverlap = settings.allowDeprecatedDagOverlap;
  options.verbose = settings.verbosity >= 1;
  options.veryVerbose = settings.verbosity >= 2;

  std::vector<DumpFilter> filters;
  if (settings.dumpInputFilter)
    filters.push_back(dumpFilterOf(*settings.dumpInputFilter));
  run.dump = computeDumpSettings({dumpModeOf(settings.dumpInput)}, filters,
                                 {settings.dumpInputContext});
  return run;
}

RunText runTextOf(const TextSource &source) {
  return RunText{source.text(), source.name(), source.isFile()};
}

// The two texts a run writes, and the log of its located diagnostics.
struct RunStreams {
  explicit RunStreams(bool color) {
    for (OutStream *stream : {&errors, &output}) {
      stream->allowColors(color);
      stream->chooseColors(color ? ColorOptionState::On
                                 : ColorOptionState::Off);
    }
  }

  std::string errorText;
  std::string outputText;
  StringOutStream errors{errorText};
  StringOutStream output{outputText};
  DiagnosticLog log{errors};
};

// Runs work where a check has the stack it needs. Running out of memory
// ends the program as it does for the command, rather than escaping as an
// exception. Returns false, with the command's message in streams, when no
// thread with that stack could be made.
template <typename Work> bool runChecked(Work &work, RunStreams &streams) {
  auto call = [](void *cookie) -> int {
    try {
      (*static_cast<Work *>(cookie))();
    } catch (const std::bad_alloc &) {
      outOfMemory("Allocation failed");
    }
    return 0;
  };
  int error = 0;
  runWithCheckStack(call, &work, error);
  if (error == 0)
    return true;
  streams.errors << "Could not create a thread with a stack of "
                 << uint64_t(kCheckStackSize >> 10)
                 << " KiB to run the check: " << errorText(error) << "\n";
  return false;
}

// Moves what streams hold into result, after what it holds already; the
// error text's diagnostics are those before diagnosticsEnd.
void takeTexts(RunStreams &streams, uint64_t diagnosticsEnd,
               CheckResult &result) {
  collectDiagnostics(streams.errorText, diagnosticsEnd, streams.log.entries(),
                     result.diagnostics);
  // A long error text (a diagnostic on a long line holds the line twice) is
  // moved rather than copied when nothing comes before it.
  for (auto [text, into] : {std::pair{&streams.errorText, &result.stderrText},
                            std::pair{&streams.outputText, &result.stdoutText}}) {
    if (into->empty())
      *into = std::move(*text);
    else
      *into += *text;
  }
}

} // namespace

TextSource TextSource::fromText(std::string_view text, std::string name) {
  return TextSource(text, std::move(name), /*isFile=*/false);
}

TextSource TextSource::fromFile(std::string path) {
  return TextSource(std::string_view(), std::move(path), /*isFile=*/true);
}

struct ParsedCheck::State {
  CheckSettings settings;
  RunSettings runSettings;
  std::unique_ptr<PreparedCheck> prepared;
  CheckResult readResult;
  bool ready = false;
};

ParsedCheck::ParsedCheck(std::unique_ptr<State> state)
    : state_(std::move(state)) {}

ParsedCheck::~ParsedCheck() = default;

std::shared_ptr<const ParsedCheck>
ParsedCheck::parse(const TextSource &checkText, const CheckSettings &settings) {
  // Every use of the library starts with a parse: the library's start-up.
  installErrorHooks();
  auto state = std::make_unique<State>();
  state->settings = settings;
  state->runSettings = runSettingsOf(state->settings);
  state->prepared = std::make_unique<PreparedCheck>(state->runSettings);

  RunStreams streams(settings.color);
  const RunText text = runTextOf(checkText);
  std::optional<int> status;
  auto work = [&] {
    status = state->prepared->read(text, streams.errors, streams.output,
                                   &streams.log);
  };
  CheckResult &result = state->readResult;
  if (runChecked(work, streams)) {
    state->ready = !status;
    result.status = status.value_or(0);
  }
  takeTexts(streams, streams.errorText.size(), result);
  return std::shared_ptr<const ParsedCheck>(new ParsedCheck(std::move(state)));
}

std::shared_ptr<const ParsedCheck>
ParsedCheck::parse(std::string_view checkText, const CheckSettings &settings) {
  return parse(TextSource::fromText(checkText, "check"), settings);
}

CheckResult ParsedCheck::run(const TextSource &input) const {
  if (!state_->ready)
    return state_->readResult;
  CheckResult result;
  result.stderrText = state_->readResult.stderrText;
  result.stdoutText = state_->readResult.stdoutText;
  result.diagnostics = state_->readResult.diagnostics;

  RunStreams streams(state_->settings.color);
  const RunText text = runTextOf(input);
  InputOutcome outcome;
  std::vector<ListedVariable> values;
  auto work = [&] {
    outcome = state_->prepared->check(text, streams.errors, &streams.log,
                                      &values);
  };
  if (runChecked(work, streams)) {
    result.status = outcome.status;
    result.emptyInputRefused = outcome.emptyInputRefused;
  }
  result.variables.reserve(values.size());
  for (ListedVariable &value : values)
    result.variables.push_back(
        {std::move(value.name), std::move(value.value), value.numeric});
  takeTexts(streams, std::min<uint64_t>(outcome.dumpStart,
                                        streams.errorText.size()),
            result);
  return result;
}

CheckResult ParsedCheck::run(std::string_view input) const {
  return run(TextSource::fromText(input, "input"));
}

bool ParsedCheck::ok() const { return state_->ready; }

const CheckResult &ParsedCheck::readResult() const {
  return state_->readResult;
}

const CheckSettings &ParsedCheck::settings() const {
  return state_->settings;
}

CheckResult check(const TextSource &checkText, const TextSource &input,
                  const CheckSettings &settings) {
  return ParsedCheck::parse(checkText, settings)->run(input);
}

CheckResult check(std::string_view checkText, std::string_view input,
                  const CheckSettings &settings) {
  return check(TextSource::fromText(checkText, "check"),
               TextSource::fromText(input, "input"), settings);
}

} // namespace trovex
