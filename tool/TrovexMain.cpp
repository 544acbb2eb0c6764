// The spine of a run: options, early validation, loading and normalizing the
// check file and the input, reading directives, verification and the dump.
//
// The texts (loaded buffers, normalized in place where they may be changed,
// and the normalized copies otherwise) are declared before the registry and
// the registry before the engine, so that everything pointing into a text is
// destroyed before the text itself.
#include "tool/TrovexMain.h"

#include "check/CheckDirective.h"
#include "check/CheckEngine.h"
#include "check/CheckOptions.h"
#include "check/CheckPrefixes.h"
#include "match/MatchDiag.h"
#include "match/MatchRun.h"
#include "match/Verifier.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/CrashGuard.h"
#include "support/system/LargePages.h"
#include "support/system/Terminal.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"
#include "tool/DumpSettings.h"
#include "tool/InputAnnotations.h"
#include "tool/InputDump.h"
#include "tool/NormalizeText.h"
#include "tool/ToolOptions.h"

#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace trovex {

namespace {

constexpr int kStatusOk = 0;
constexpr int kStatusFailed = 1;
constexpr int kStatusCannotRun = 2;

// Normalizes a loaded text: in place when its bytes may be changed (read
// files, standard input, copy-on-write mappings), so that a large text is
// held once; otherwise into copy, after which loaded may be released.
std::string_view normalizeLoaded(TextBuffer &loaded, NormalizedText &copy,
                                 bool strictWhitespace) {
  if (char *bytes = loaded.writableStart())
    return normalizeInPlace(bytes, loaded.size(), strictWhitespace);
  return normalizeText(loaded.text(), copy, strictWhitespace);
}

// The operating system's text for a loading failure.
std::string loadErrorText(ErrorValue error) {
  std::error_code code = codeOfError(std::move(error));
  return errorText(code.value());
}

// Checks the syntax of every -D value, reporting each bad one, and appends
// the good ones to options. Returns true on failure.
[[nodiscard]] bool collectDefines(CheckOptions &options, OutStream &errors) {
  bool failed = false;
  for (const std::string &value : toolopt::globalDefines) {
    size_t equal = value.find('=');
    if (equal == std::string::npos) {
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

void printCommandLine(int argc, const char *const *argv) {
  OutStream &errors = standardError();
  errors << "Trovex command line: ";
  for (int i = 0; i < argc; ++i)
    errors << ' ' << argv[i];
  errors << '\n';
}

int runTrovex(int argc, char **argv) {
  CrashGuard crashGuard(argc, argv, /*pipeExit=*/true);
  cl::parseArguments(argc, argv, "", nullptr, "TROVEX_OPTS");

  DumpSettings dump =
      computeDumpSettings(toolopt::dumpInput.values(),
                          toolopt::dumpInputFilter.values(),
                          toolopt::dumpInputContext.values());
  if (dump.mode == DumpMode::Help) {
    printDumpHelp();
    return kStatusOk;
  }

  OutStream &errors = standardError();
  const std::string &checkFileName = toolopt::checkFileName.getValue();
  if (checkFileName.empty()) {
    errors << "<check-file> not specified\n";
    return kStatusCannotRun;
  }

  CheckOptions options;
  for (const std::string &prefix : toolopt::checkPrefixes)
    options.checkPrefixes.push_back(prefix);
  for (const std::string &prefix : toolopt::commentPrefixes)
    options.commentPrefixes.push_back(prefix);
  for (const std::string &pattern : toolopt::implicitCheckNot)
    options.implicitCheckNot.push_back(pattern);
  if (collectDefines(options, errors))
    return kStatusCannotRun;

  options.strictWhitespace = toolopt::strictWhitespace;
  options.allowEmpty = toolopt::allowEmpty;
  options.allowUnusedPrefixes = toolopt::allowUnusedPrefixes;
  options.matchFullLines = toolopt::matchFullLines;
  options.ignoreCase = toolopt::ignoreCase;
  options.defaultCheckPrefixInUse = false;
  options.enableVarScope = toolopt::enableVarScope;
  options.allowDeprecatedDagOverlap = toolopt::allowDeprecatedDagOverlap;
  options.verbose = toolopt::verbose;
  options.veryVerbose = toolopt::veryVerbose;
  if (options.veryVerbose)
    options.verbose = true;

  // Declaration order matters: see the file comment.
  NormalizedText checkBytes;
  NormalizedText inputBytes;
  std::unique_ptr<TextBuffer> loadedCheck;
  std::unique_ptr<TextBuffer> loadedInput;
  SourceBuffers sourceBuffers;
  CheckEngine engine(options);

  if (!validatePrefixes(engine.options()))
    return kStatusCannotRun;
  std::unique_ptr<RegexMatcher> prefixRegex =
      buildPrefixRegex(engine.options());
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

  Result<std::unique_ptr<TextBuffer>> checkLoad =
      loadFileOrStdin(checkFileName, /*writable=*/true);
  if (!checkLoad) {
    errors << "Could not open check file '" << checkFileName
           << "': " << loadErrorText(checkLoad.takeError()) << "\n";
    return kStatusCannotRun;
  }
  loadedCheck = std::move(checkLoad.value());
  std::string_view checkText = normalizeLoaded(
      *loadedCheck, checkBytes, engine.options().strictWhitespace);
  unsigned checkBufferId =
      sourceBuffers.addBuffer(viewText(checkText, loadedCheck->name()));
  // A normalized copy is all that later steps point into: the loaded bytes
  // are then released at once rather than kept resident for the whole run.
  if (checkText.data() != loadedCheck->start())
    loadedCheck.reset();

  ImplicitBufferRange implicitBufferRange;
  const ReadOutcome read = engine.readDirectives(
      sourceBuffers, checkText, *prefixRegex, &implicitBufferRange);
  if (read != ReadOutcome::Ok)
    return exitStatusOf(read);

  Result<std::unique_ptr<TextBuffer>> inputLoad =
      loadFileOrStdin(toolopt::inputFileName.getValue(), /*writable=*/true);
  if (toolopt::inputFileName.getValue() == "-")
    toolopt::inputFileName = "<stdin>";
  const std::string &inputName = toolopt::inputFileName.getValue();
  if (!inputLoad) {
    errors << "Could not open input file '" << inputName
           << "': " << loadErrorText(inputLoad.takeError()) << "\n";
    return kStatusCannotRun;
  }
  loadedInput = std::move(inputLoad.value());
  if (loadedInput->size() == 0 && !engine.options().allowEmpty) {
    errors << "Trovex error: '" << inputName << "' is empty.\n";
    printCommandLine(argc, argv);
    return kStatusCannotRun;
  }
  std::string_view inputText = normalizeLoaded(
      *loadedInput, inputBytes, engine.options().strictWhitespace);
  sourceBuffers.addBuffer(viewText(inputText, loadedInput->name()));
  if (inputText.data() != loadedInput->start())
    loadedInput.reset();

  MatchDiagList records;
  if (dump.mode != DumpMode::Never && options.verbose) {
    // Room for one record per pattern up front: a verbose run records every
    // good match, about that many, and growing a list of a million records
    // would copy it and touch twice the memory. Unused room is never
    // touched. Without verbose only failures and notes are recorded.
    size_t patterns = 0;
    for (const CheckDirective &directive : engine.directives())
      patterns += 1 + directive.dagNotPatterns().size();
    records.reserve(patterns);
    adviseLargePages(records.data(), records.capacity() * sizeof(MatchDiag));
  }
  MatchRun run(engine);
  const Verdict verdict =
      verifyInput(engine, run, sourceBuffers, inputText,
                  dump.mode != DumpMode::Never ? &records : nullptr);
  // A search that could not be carried out leaves the outcome unknown: its
  // error is shown, and a dump of a partial verification would mislead.
  if (verdict == Verdict::NoVerdict)
    return kStatusCannotRun;
  const bool verified = verdict == Verdict::Pass;
  int status = verified ? kStatusOk : kStatusFailed;

  if (dump.mode == DumpMode::Always ||
      (dump.mode == DumpMode::Fail && !verified)) {
    errors << "\n"
           << "Input file: " << inputName << "\n"
           << "Check file: " << checkFileName << "\n"
           << "\n"
           << "-dump-input=help explains the following input dump.\n"
           << "\n";
    std::vector<DumpAnnotation> annotations;
    unsigned labelWidth = 0;
    buildAnnotations(sourceBuffers, checkBufferId, implicitBufferRange,
                     records, annotations, labelWidth);
    printAnnotatedInput(errors, options, dump.filter, dump.context, inputText,
                        annotations, labelWidth);
  }
  return status;
}

} // namespace trovex
