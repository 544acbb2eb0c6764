// What the user sees of each match attempt. Found and not-found attempts
// follow the verbosity rules: errors are always printed (and recorded when a
// list exists); verbose-only reports go to the record list when there is one
// and are printed only without it.
#include "match/MatchReport.h"

#include "check/CheckOptions.h"
#include "check/CheckPattern.h"
#include "match/Diagnostics.h"
#include "match/PatternMatcher.h"
#include "support/output/DiagnosticError.h"
#include "support/output/FormatText.h"
#include "support/output/OutStream.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace trovex {

namespace {

// The members of an error value, groups taken apart, in order.
std::vector<std::unique_ptr<ErrorPayload>> takeApart(ErrorValue error) {
  // A group's members are moved out in their order and any other payload becomes the single entry;
  // a success yields an empty list.
  std::vector<std::unique_ptr<ErrorPayload>> parts;
  std::unique_ptr<ErrorPayload> payload = error.takePayload();
  if (!payload)
    return parts;
  if (payload->kind() == ErrorKind::Group) {
    for (auto &member : static_cast<ErrorGroup &>(*payload).members())
      parts.push_back(std::move(member));
  } else {
    parts.push_back(std::move(payload));
  }
  return parts;
}

// "{name}: {word} string [not ]found in input", with the COUNT attempt.
std::string summary(const char *pattern, std::string_view prefix,
                    const CheckPattern &checkPattern, bool expected,
                    int attempt) {
  // When COUNT is above 1, the attempt is appended; with COUNT 3 and attempt 2 the text ends in "
  // (2 out of 3)".
  std::string text =
      formatText(pattern, describeDirectiveType(checkPattern.type(), prefix),
                 expected ? "expected" : "excluded")
          .str();
  if (checkPattern.type().count > 1)
    text += formatText(" ({0} out of {1})", attempt, checkPattern.type().count)
                .str();
  return text;
}

// The message text of an error found at match time.
std::string messageOf(const ErrorPayload &error) {
  // Located diagnostics give their bare message text; every other payload gives its asText form.
  if (error.kind() == ErrorKind::Diagnostic)
    return static_cast<const DiagnosticError &>(error).message().message;
  return error.asText();
}

} // namespace

bool consumeReported(ErrorValue error) {
  // The verdict is read before discardError consumes the value.
  bool failed = error.isError();
  discardError(std::move(error));
  return failed;
}

bool reportNoVerdict(MatchResult &result, OutStream &diagnostics) {
  // Any other result is left whole, so the caller can still pass it to reportResult.
  if (!result.noVerdict)
    return false;
  for (auto &error : takeApart(std::move(result.error)))
    emitError(*error, diagnostics);
  return true;
}

SourceSpan addRecord(MatchKind kind, const SourceBuffers &sourceBuffers,
                     SourcePos location, const DirectiveType &type,
                     std::string_view slice, uint64_t offset, uint64_t length,
                     MatchDiagList *records) {
  // The range starts at slice.data() + offset and ends length bytes later; with offset 4 and
  // length 3 it is [data+4, data+7). The caller keeps offset + length within slice, as no check is
  // made here.
  SourcePos start = slice.data() + offset;
  SourceSpan range{start, start + length};
  if (records)
    records->emplace_back(sourceBuffers, type, location, kind, range.start,
                          range.end);
  return range;
}

ErrorValue reportResult(bool expected, const SourceBuffers &sourceBuffers,
                        OutStream &diagnostics, std::string_view prefix,
                        SourcePos location, const CheckPattern &pattern,
                        const VariableValues &values, int attempt,
                        std::string_view slice, MatchResult result,
                        const CheckOptions &options, MatchDiagList *records) {
  // The choice rests on the match alone: a match that carries an error (a capture that could not
  // be read) still goes to reportFound.
  if (result.match)
    return reportFound(expected, sourceBuffers, diagnostics, prefix, location,
                       pattern, values, attempt, slice, std::move(result),
                       options, records);
  return reportNotFound(expected, sourceBuffers, diagnostics, prefix, location,
                        pattern, values, attempt, slice, std::move(result),
                        options, records);
}

ErrorValue reportFound(bool expected, const SourceBuffers &sourceBuffers,
                       OutStream &diagnostics, std::string_view prefix,
                       SourcePos location, const CheckPattern &pattern,
                       const VariableValues &values, int attempt,
                       std::string_view slice, MatchResult result,
                       const CheckOptions &options, MatchDiagList *records) {
  // A found match fails when the pattern is a NOT pattern or when an error came after matching.
  const bool isError = !expected || result.error.isError();
  bool print = true;
  if (!isError) {
    // A clean match is reported only when verbose, and an end-of-file match only when very
    // verbose.
    if (!options.verbose)
      return ErrorValue::success();
    if (!options.veryVerbose && pattern.type().kind == DirectiveKind::EndOfFile)
      return ErrorValue::success();
    // With a record list, a clean match is recorded but not printed.
    print = records == nullptr;
  }

  const MatchKind kind =
      expected ? MatchKind::ExpectedFound : MatchKind::ExcludedFound;
  // This is called even without records, as the printed notes need the range.
  SourceSpan range =
      addRecord(kind, sourceBuffers, location, pattern.type(), slice,
                result.match->offset, result.match->length, records);
  // The recorded notes are added before the print check, so a clean match that is not printed is
  // still fully recorded.
  if (records) {
    explainSubstitutions(pattern, values, sourceBuffers, diagnostics,
                         range.start, kind, records);
    explainCaptures(pattern, values, sourceBuffers, diagnostics, kind, records);
  }
  if (!print)
    return ErrorValue::success();

  // An expected match gives a remark; a NOT match is the error itself.
  emitDiagnostic(sourceBuffers, diagnostics, location,
                 expected ? DiagSeverity::Remark : DiagSeverity::Error,
                 summary("{0}: {1} string found in input", prefix, pattern,
                         expected, attempt));
  emitDiagnostic(sourceBuffers, diagnostics, range.start, DiagSeverity::Note,
                 "found here", {range});
  // A null record list makes these notes print instead of being recorded.
  explainSubstitutions(pattern, values, sourceBuffers, diagnostics, range.start,
                       kind, nullptr);
  explainCaptures(pattern, values, sourceBuffers, diagnostics, kind, nullptr);

  for (auto &error : takeApart(std::move(result.error))) {
    emitError(*error, diagnostics);
    if (!records)
      continue;
    // A located diagnostic keeps its own range; other errors are recorded over the whole match.
    SourceSpan errorRange = range;
    if (error->kind() == ErrorKind::Diagnostic)
      errorRange = static_cast<const DiagnosticError &>(*error).range();
    records->emplace_back(sourceBuffers, pattern.type(), location,
                          MatchKind::ErrorAfterMatch, errorRange.start,
                          errorRange.end, messageOf(*error));
  }

  // The failure has been printed here, so the caller only turns this into a bool through
  // consumeReported.
  if (isError)
    return makeError<AlreadyReportedError>();
  return ErrorValue::success();
}

ErrorValue reportNotFound(bool expected, const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, std::string_view prefix,
                          SourcePos location, const CheckPattern &pattern,
                          const VariableValues &values, int attempt,
                          std::string_view slice, MatchResult result,
                          const CheckOptions &options, MatchDiagList *records) {
  // The common case of an excluded pattern that is absent reports nothing;
  // it comes before every directive for each implicit pattern, so it skips
  // taking the error apart, which costs a list per attempt.
  if (!expected && !options.veryVerbose && result.error.as<NoMatchError>()) {
    // This early exit sees only a lone NoMatchError; a grouped error goes on to be taken apart
    // below.
    discardError(std::move(result.error));
    return ErrorValue::success();
  }
  // A missing expected pattern fails; a missing NOT pattern passes unless a pattern error turns up
  // below.
  bool isError = expected;
  bool patternError = false;
  MatchKind kind =
      expected ? MatchKind::ExpectedNotFound : MatchKind::ExcludedNotFound;
  std::vector<std::string> savedMessages;
  for (auto &error : takeApart(std::move(result.error))) {
    // NoMatch members only mean absence; any other member, such as a failed substitution, is a
    // pattern error that fails even a NOT pattern and changes the record kind to InvalidPattern.
    if (error->kind() == ErrorKind::NoMatch)
      continue;
    isError = true;
    patternError = true;
    kind = MatchKind::InvalidPattern;
    emitError(*error, diagnostics);
    // The messages are kept until addRecord has given the range they are recorded over.
    if (records)
      savedMessages.push_back(messageOf(*error));
  }

  bool print = true;
  if (!isError) {
    // A passing not-found attempt is shown only when very verbose.
    if (!options.veryVerbose)
      return ErrorValue::success();
    print = records == nullptr;
  }

  // The record covers the whole searched slice, offset 0 for slice.size() bytes.
  SourceSpan range = addRecord(kind, sourceBuffers, location, pattern.type(),
                               slice, 0, slice.size(), records);
  if (records) {
    for (std::string &message : savedMessages)
      records->emplace_back(sourceBuffers, pattern.type(), location, kind,
                            range.start, range.end, std::move(message));
    explainSubstitutions(pattern, values, sourceBuffers, diagnostics,
                         range.start, kind, records);
  }
  if (!print)
    return ErrorValue::success();

  // A pattern error was already printed above, so the summary and the scanning note are left out.
  if (!patternError) {
    emitDiagnostic(sourceBuffers, diagnostics, location,
                   expected ? DiagSeverity::Error : DiagSeverity::Remark,
                   summary("{0}: {1} string not found in input", prefix,
                           pattern, expected, attempt));
    emitDiagnostic(sourceBuffers, diagnostics, range.start, DiagSeverity::Note,
                   "scanning from here");
  }
  explainSubstitutions(pattern, values, sourceBuffers, diagnostics, range.start,
                       kind, nullptr);
  // Only a missing expected pattern gets the nearest-candidate note, which is also recorded when a
  // list exists.
  if (expected)
    noteNearestCandidate(pattern, sourceBuffers, diagnostics, slice, records);

  if (isError)
    return makeError<AlreadyReportedError>();
  return ErrorValue::success();
}

} // namespace trovex
