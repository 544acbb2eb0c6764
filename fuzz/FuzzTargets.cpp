// The fuzz targets. Each one cuts its input into a header and sections,
// builds the objects a real run would build around them and sends every
// message to a string stream, so that only faults (crashes, sanitizer
// reports, hangs and broken invariants, which abort) stand out.
//
// Inputs that would end the process on purpose (the help and version
// options) are skipped: they are not faults. A lone "]" in a variable block
// only stops reading, so such inputs are fuzzed like any other.
#include "fuzz/FuzzTargets.h"

#include "check/CheckEngine.h"
#include "check/CheckOptions.h"
#include "check/CheckPattern.h"
#include "check/CheckPrefixes.h"
#include "check/NumberFormat.h"
#include "check/NumericExpression.h"
#include "check/PatternStore.h"
#include "check/VariableTable.h"
#include "check/VariableValues.h"
#include "match/MatchDiag.h"
#include "match/MatchRun.h"
#include "match/Verifier.h"
#include "support/errors/ErrorValue.h"
#include "support/options/CommandLine.h"
#include "support/output/DiagnosticError.h"
#include "support/output/FormatText.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/ErrorHooks.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"
#include "tests/match/SearchDifferential.h"
#include "run/DumpSettings.h"
#include "run/InputAnnotations.h"
#include "run/InputDump.h"
#include "run/NormalizeText.h"
#include "tool/ToolOptions.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace trovex::fuzz {

namespace {

// The line that separates the sections of an input.
constexpr std::string_view kSeparator = "\n%%%\n";

// The input as a header of fixed size (zero-filled when short) and the rest.
struct SplitInput {
  uint8_t header[4] = {0, 0, 0, 0};
  std::vector<std::string_view> sections;
};

SplitInput splitInput(const uint8_t *data, size_t size, size_t headerSize) {
  SplitInput input;
  size_t taken = size < headerSize ? size : headerSize;
  for (size_t i = 0; i < taken; ++i)
    input.header[i] = data[i];
  std::string_view rest(reinterpret_cast<const char *>(data) + taken,
                        size - taken);
  while (true) {
    size_t at = rest.find(kSeparator);
    if (at == std::string_view::npos)
      break;
    input.sections.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kSeparator.size());
  }
  input.sections.push_back(rest);
  return input;
}

std::string_view section(const SplitInput &input, size_t index) {
  return index < input.sections.size() ? input.sections[index]
                                       : std::string_view();
}

// The lines of text, without their line feeds; no entry for an empty text.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos)
      break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A -D value the command line accepts: an equal sign after a name.
bool isWellFormedDefine(std::string_view text) {
  size_t equal = text.find('=');
  return equal != std::string_view::npos && equal != 0;
}

// A finding the sanitizers cannot see: a broken promise of the program.
[[noreturn]] void invariantBroken(const char *what) {
  standardError() << "fuzz invariant broken: " << what << "\n";
  standardError().flush();
  std::abort();
}

// Reads check text with the options and lists given; returns the engine's
// verdict (true on failure) after printing into diagnostics.
bool readCheckText(CheckEngine &engine, SourceBuffers &buffers,
                   NormalizedText &normalized, std::string_view checkText,
                   OutStream &diagnostics, ImplicitBufferRange *range,
                   unsigned *checkBufferId) {
  engine.setDiagnosticStream(&diagnostics);
  if (!validatePrefixes(engine.options(), &diagnostics))
    return true;
  std::unique_ptr<RegexMatcher> prefixRegex = buildPrefixRegex(engine.options());
  if (!prefixRegex->isCompiled())
    return true;
  std::string_view text = normalizeText(checkText, normalized,
                                        engine.options().strictWhitespace);
  unsigned id = buffers.addBuffer(viewText(text, "check.txt"));
  if (checkBufferId)
    *checkBufferId = id;
  return engine.readDirectives(buffers, text, *prefixRegex, range) !=
         ReadOutcome::Ok;
}

// The MatchKinds that report an unsatisfied directive.
bool isFailureKind(MatchKind kind) {
  switch (kind) {
  case MatchKind::ExcludedFound:
  case MatchKind::WrongLine:
  case MatchKind::ErrorAfterMatch:
  case MatchKind::ExpectedNotFound:
  case MatchKind::InvalidPattern:
    return true;
  default:
    return false;
  }
}

} // namespace

int fuzzReader(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 1);
  uint8_t bits = input.header[0];
  std::string_view checkText = section(input, 0);
  std::vector<std::string_view> defines = linesOf(section(input, 1));
  std::vector<std::string_view> implicit = linesOf(section(input, 2));

  CheckOptions options;
  options.strictWhitespace = bits & 1;
  options.matchFullLines = bits & 2;
  options.ignoreCase = bits & 4;
  options.enableVarScope = bits & 8;
  options.allowUnusedPrefixes = bits & 16;
  if (bits & 32)
    for (std::string_view define : defines)
      if (isWellFormedDefine(define))
        options.globalDefines.push_back(define);
  if (bits & 64)
    options.implicitCheckNot = implicit;
  if (bits & 128) {
    options.checkPrefixes = linesOf(section(input, 3));
    options.commentPrefixes = linesOf(section(input, 4));
  }

  std::string messages;
  StringOutStream diagnostics(messages);
  NormalizedText normalized;
  SourceBuffers buffers;
  CheckEngine engine(options);
  ImplicitBufferRange range;
  bool failed = readCheckText(engine, buffers, normalized, checkText,
                              diagnostics, &range, nullptr);
  diagnostics.flush();
  if (failed && messages.empty())
    invariantBroken("the reader failed without a message");
  return 0;
}

int fuzzPattern(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 2);
  std::string_view text = section(input, 0);
  CheckOptions options;
  options.strictWhitespace = input.header[0] & 1;
  options.matchFullLines = input.header[0] & 2;
  options.ignoreCase = input.header[0] & 4;
  DirectiveType type;
  // Plain through Empty: the kinds a pattern can belong to.
  type.kind = static_cast<DirectiveKind>(1 + (input.header[1] & 7) % 7);
  if (input.header[1] & 8)
    type.setModifier(DirectiveModifier::Literal);

  std::string messages;
  StringOutStream diagnostics(messages);
  SourceBuffers buffers;
  PatternStore store;
  VariableTable variables;
  variables.makeLinePseudoVariable();
  unsigned id = buffers.addBuffer(copyText(text, "check.txt"));
  CheckPattern pattern(type, store, 1 + (input.header[0] >> 4));
  bool failed = pattern.parsePatternText(buffers.bufferAt(id).text(), "CHECK",
                                         buffers, options, store, variables,
                                         &diagnostics) != ReadOutcome::Ok;
  diagnostics.flush();
  if (failed && messages.empty())
    invariantBroken("a pattern failed without a message");
  if (!failed) {
    (void)pattern.debugDump();
    if (pattern.fixedString().empty()) {
      // The assembled expression must be one the engine accepts, compiled
      // as matching compiles it: a pattern that cannot compile is refused
      // when it is read.
      RegexMatcher matcher(pattern.regexText(),
                           NewlineSensitive | (pattern.ignoreCase()
                                                   ? CaseInsensitive
                                                   : NoRegexFlags));
      if (!matcher.isCompiled() && !matcher.ranOutOfMemory())
        invariantBroken("a pattern was read that does not compile");
    }
  }
  return 0;
}

int fuzzNumeric(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 1);
  bool lineOffsetMode = input.header[0] & 1;
  std::string_view text = section(input, 0);
  std::string_view valueText = section(input, 1);

  SourceBuffers buffers;
  VariableTable variables;
  variables.makeLinePseudoVariable();
  if (input.header[0] & 2) {
    std::vector<std::string_view> defines = {"#N=7", "#%x,H=0xff", "S=text",
                                             "#$G=-3"};
    discardError(variables.defineGlobalVariables(defines, buffers));
  }
  unsigned id = buffers.addBuffer(copyText(text, "check.txt"));
  std::string messages;
  StringOutStream diagnostics(messages);
  NumericVariable *defined = nullptr;
  PatternArena nodes;
  Result<NumericExpression> expression =
      parseNumericBlock(buffers.bufferAt(id).text(), defined, lineOffsetMode,
                        std::optional<uint64_t>(1 + (input.header[0] >> 2)),
                        variables, buffers, nodes);
  if (!expression) {
    printErrors(expression.takeError(), diagnostics, "");
    return 0;
  }
  NumberFormat format = expression->format();
  if (const ExprNode *ast = expression->ast()) {
    (void)dumpExpression(*ast);
    const VariableValues values(variables);
    Result<NumberValue> value = ast->evaluate(values);
    if (value) {
      Result<std::string> printed = formatValue(format, *value);
      if (printed) {
        // A printed value must read back as itself.
        unsigned printedId = buffers.addBuffer(copyText(*printed, "value"));
        Result<NumberValue> back =
            parseValue(format, buffers.bufferAt(printedId).text(), buffers);
        if (!back)
          invariantBroken("a printed value does not parse");
        if (!(*back == *value) && value->bits != 0)
          invariantBroken("a printed value reads back differently");
      } else {
        discardError(printed.takeError());
      }
    } else {
      printErrors(value.takeError(), diagnostics, "");
    }
    Result<std::string> substituted =
        numericSubstitutionText(*expression, values);
    if (!substituted)
      discardError(substituted.takeError());
  }
  // A text the format's expression matches must read without a fault.
  Result<std::string> expressionText = matchRegex(format);
  if (expressionText) {
    RegexMatcher whole("^(" + *expressionText + ")$");
    unsigned valueId = buffers.addBuffer(copyText(valueText, "value"));
    std::string_view registered = buffers.bufferAt(valueId).text();
    if (whole.match(registered)) {
      Result<NumberValue> parsed = parseValue(format, registered, buffers);
      if (!parsed)
        discardError(parsed.takeError());
    }
  } else {
    discardError(expressionText.takeError());
  }
  return 0;
}

int fuzzArguments(const uint8_t *data, size_t size) {
  std::string_view text(reinterpret_cast<const char *>(data), size);
  std::vector<std::string> words;
  words.push_back("trovex");
  cl::splitGnuCommandLine(text, words);
  // The tool's options are the ones parsed; refer to one so they link in.
  (void)toolopt::checkFileName.getValue();
  cl::CommandScope &scope = cl::OptionRegistry::get().activeScope();
  for (const std::string &word : words) {
    // Response files would read the machine's files; help and version
    // options end the process on purpose.
    if (word.starts_with("@"))
      return 0;
    std::string_view name = word;
    if (!name.starts_with("-"))
      continue;
    while (name.starts_with("-"))
      name.remove_prefix(1);
    name = name.substr(0, name.find('='));
    if (name.starts_with("version") || name.starts_with("print-"))
      return 0;
    // "h" (help) alone or inside a group of one-letter options.
    for (size_t i = 0; i < name.size(); ++i) {
      if (name[i] == 'h')
        return 0;
      if (!scope.find(name.substr(i, 1)))
        break;
    }
  }
  std::vector<const char *> argv;
  for (const std::string &word : words)
    argv.push_back(word.c_str());
  argv.push_back(nullptr);

  std::string messages;
  StringOutStream errors(messages);
  bool parsed = cl::parseArguments(static_cast<int>(words.size()), argv.data(),
                                   "fuzz", &errors);
  errors.flush();
  if (!parsed && messages.empty())
    invariantBroken("a failed parse printed nothing");
  cl::OptionRegistry::get().resetForNextParse();
  return 0;
}

int fuzzFormat(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 4);
  std::string_view pattern = section(input, 0);
  // Patterns are the program's own constants; a width or digit count of
  // five or more digits only asks for megabytes of padding, which is slow
  // without being a fault.
  size_t run = 0;
  for (char c : pattern) {
    run = std::isxdigit(static_cast<unsigned char>(c)) || c == 'x' ||
                  c == 'X' || c == 'o' || c == 'O'
              ? run + 1
              : 0;
    if (run >= 5)
      return 0;
  }
  std::vector<FormatArg> args;
  for (size_t i = 1; i < input.sections.size(); ++i)
    args.emplace_back(input.sections[i]);
  int32_t number = int32_t(uint32_t(input.header[0]) |
                           uint32_t(input.header[1]) << 8 |
                           uint32_t(input.header[2]) << 16 |
                           uint32_t(input.header[3]) << 24);
  args.emplace_back(number);
  args.emplace_back(int32_t(0u - uint32_t(number)));
  (void)splitFormatPattern(pattern);
  FormatText format(pattern, std::move(args));
  std::string plain = format.str();
  std::string written;
  StringOutStream stream(written);
  stream << format;
  stream.flush();
  if (plain != written)
    invariantBroken("str() and writeTo() disagree");
  return 0;
}

int fuzzDiagnostic(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 4);
  std::string_view text = section(input, 0);
  std::string_view message = section(input, 1);
  SourceBuffers buffers;
  unsigned id = buffers.addBuffer(copyText(text, "input.txt"));
  std::string_view registered = buffers.bufferAt(id).text();
  // Positions anywhere in the text, its end included.
  auto at = [&](uint8_t byte) {
    return registered.data() + (registered.size() * byte) / 255;
  };
  SourcePos position = at(input.header[0]);
  std::vector<SourceSpan> spans;
  SourcePos a = at(input.header[2]);
  SourcePos b = at(input.header[3]);
  if (input.header[1] & 4)
    spans.push_back(SourceSpan{a < b ? a : b, a < b ? b : a});
  if (input.header[1] & 8)
    spans.push_back(SourceSpan{position, position});
  DiagSeverity kind = static_cast<DiagSeverity>(input.header[1] & 3);
  std::string rendered;
  StringOutStream stream(rendered);
  if (input.header[1] & 16)
    stream.allowColors(true);
  DiagMessage diagnostic =
      buffers.makeDiagnostic(position, kind, message, spans);
  SourceBuffers::render(diagnostic, stream);
  // And as a travelling error value, as the parsers make them.
  printErrors(makeDiagnosticError(buffers, position, message,
                                  spans.empty() ? SourceSpan{} : spans[0]),
              stream, "");
  stream.flush();
  return 0;
}

int fuzzWholeRun(const uint8_t *data, size_t size) {
  SplitInput input = splitInput(data, size, 2);
  uint8_t bits = input.header[0];
  uint8_t more = input.header[1];
  std::string_view checkText = section(input, 0);
  std::string_view inputText = section(input, 1);

  CheckOptions options;
  options.strictWhitespace = bits & 1;
  options.matchFullLines = bits & 2;
  options.ignoreCase = bits & 4;
  options.allowEmpty = bits & 8;
  options.enableVarScope = bits & 16;
  options.allowDeprecatedDagOverlap = bits & 32;
  options.verbose = bits & 64;
  options.veryVerbose = bits & 128;
  if (options.veryVerbose)
    options.verbose = true;
  if (more & 8)
    options.implicitCheckNot = {"error", "{{warn(ing)?}}"};
  if (more & 16)
    options.globalDefines = {"VAR=value", "#N=3", "#%X,H=0xA"};
  if (more & 32)
    options.checkPrefixes = {"CHECK", "OTHER"};

  std::string messages;
  StringOutStream diagnostics(messages);
  if (more & 64)
    diagnostics.allowColors(true);
  NormalizedText checkBytes;
  NormalizedText inputBytes;
  SourceBuffers buffers;
  CheckEngine engine(options);
  ImplicitBufferRange range;
  unsigned checkBufferId = 0;
  if (readCheckText(engine, buffers, checkBytes, checkText, diagnostics,
                    &range, &checkBufferId))
    return 0;
  if (inputText.empty() && !engine.options().allowEmpty)
    return 0;
  std::string_view normalizedInput =
      normalizeText(inputText, inputBytes, engine.options().strictWhitespace);
  buffers.addBuffer(viewText(normalizedInput, "input.txt"));

  MatchDiagList records;
  MatchRun run(engine);
  const Verdict verdict =
      verifyInput(engine, run, buffers, normalizedInput, &records);
  const bool verified = verdict == Verdict::Pass;
  diagnostics.flush();
  for (const MatchDiag &record : records)
    if (verified && isFailureKind(record.kind))
      invariantBroken("a run passed with a failure recorded");
  if (!verified && messages.empty())
    invariantBroken("a run failed without a message");

  std::vector<DumpAnnotation> annotations;
  unsigned labelWidth = 0;
  buildAnnotations(buffers, checkBufferId, range, records, annotations,
                   labelWidth);
  DumpFilter filter = static_cast<DumpFilter>(more & 3);
  uint32_t context = (more >> 2) & 1 ? 0 : 5;
  printAnnotatedInput(diagnostics, options, filter, context, normalizedInput,
                      annotations, labelWidth);
  diagnostics.flush();
  return 0;
}

int fuzzShortcut(const uint8_t *data, size_t size) {
  // Sizes stay small: the engine's running time grows steeply with some
  // expressions, which is no fault of the shortcuts.
  constexpr size_t kMaxExpression = 256;
  constexpr size_t kMaxText = 2048;
  SplitInput input = splitInput(data, size, 1);
  testing::SearchCase search;
  if (input.header[0] & 1) {
    search.expression = section(input, 0).substr(0, kMaxExpression);
    search.text = section(input, 1).substr(0, kMaxText);
    search.flags = NewlineSensitive;
    if (input.header[0] & 2)
      search.flags |= CaseInsensitive;
  } else {
    std::string_view choiceBytes(reinterpret_cast<const char *>(data), size);
    choiceBytes.remove_prefix(size > 0 ? 1 : 0);
    testing::ByteChoices choices(choiceBytes);
    search = testing::generateSearchCase(choices);
  }
  const std::string difference = testing::compareSearches(search);
  if (!difference.empty()) {
    standardError() << difference << "\n";
    invariantBroken("a search shortcut disagrees with the plain search");
  }
  return 0;
}

const NamedTarget kFuzzTargets[] = {
    {"reader", &fuzzReader},       {"pattern", &fuzzPattern},
    {"numeric", &fuzzNumeric},     {"arguments", &fuzzArguments},
    {"format", &fuzzFormat},       {"diagnostic", &fuzzDiagnostic},
    {"wholerun", &fuzzWholeRun},   {"shortcut", &fuzzShortcut},
    {"", nullptr},
};

FuzzTarget findFuzzTarget(std::string_view name) {
  // Looked up first thing by both fuzz programs: their start-up.
  installErrorHooks();
  for (const NamedTarget *target = kFuzzTargets; target->run; ++target)
    if (target->name == name)
      return target->run;
  return nullptr;
}

} // namespace trovex::fuzz
