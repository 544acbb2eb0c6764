// Matching a pattern: fixed strings by linear substring search, expressions
// by a matcher for the expression after the substitutions are inserted
// (taken from the run's cache of compiled expressions);
// captures go to the run's VariableValues. The explaining notes and the fuzzy
// candidate search live here too, next to the data they read.
#include "match/PatternMatcher.h"

#include "check/CheckPattern.h"
#include "check/NumericExpression.h"
#include "check/Substitution.h"
#include "check/VariableTable.h"
#include "check/VariableValues.h"
#include "match/Diagnostics.h"
#include "match/ExpressionCache.h"
#include "match/ExpressionSearch.h"
#include "match/MatchRun.h"
#include "match/TextSearch.h"
#include "support/output/DiagnosticError.h"
#include "support/output/OutStream.h"
#include "support/text/CharacterSets.h"
#include "support/text/EditDistance.h"
#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace trovex {

namespace {

// Turns one failure of a substitution into a located diagnostic.
ErrorValue locateSubstitutionError(std::unique_ptr<ErrorPayload> payload,
                                   const Substitution &substitution,
                                   const SourceBuffers &sourceBuffers) {
  switch (payload->kind()) {
  case ErrorKind::NumericOverflow: {
    std::string_view from = substitution.fromText;
    return makeDiagnosticError(
        sourceBuffers, from.data(),
        "unable to substitute variable or numeric expression: overflow error",
        SourceSpan{from.data(), from.data() + from.size()});
  }
  case ErrorKind::UndefinedVariable: {
    std::string_view name =
        static_cast<const UndefinedVariableError &>(*payload).name();
    return makeDiagnosticError(
        sourceBuffers, name.data(), payload->asText(),
        SourceSpan{name.data(), name.data() + name.size()});
  }
  default:
    return ErrorValue(std::move(payload));
  }
}

// Takes a (possibly grouped) error apart and locates each member.
ErrorValue locateSubstitutionErrors(ErrorValue error,
                                    const Substitution &substitution,
                                    const SourceBuffers &sourceBuffers) {
  std::unique_ptr<ErrorPayload> payload = error.takePayload();
  if (payload->kind() != ErrorKind::Group)
    return locateSubstitutionError(std::move(payload), substitution,
                                   sourceBuffers);
  ErrorValue located;
  for (auto &member : static_cast<ErrorGroup &>(*payload).members())
    located = combineErrors(
        std::move(located),
        locateSubstitutionError(std::move(member), substitution,
                                sourceBuffers));
  return located;
}

std::string escaped(std::string_view text) {
  std::string out;
  StringOutStream stream(out);
  stream.writeWithEscapes(text);
  return out;
}

// The result of a search that could not be carried out: the run can give
// no verdict, except when memory ran out, which ends the program.
MatchResult searchFailed(const CheckPattern &pattern,
                         const RegexOutcome &outcome,
                         const SourceBuffers &sourceBuffers) {
  if (outcome.isOutOfMemory())
    outOfMemory(kRegexOutOfMemory);
  std::string message;
  if (outcome.reason() == RegexOutcome::NotCompiled)
    message = pattern.substitutions().empty()
                  ? "invalid regex: "
                  : "invalid regex once variables are substituted: ";
  else
    message = "unable to search input: ";
  message += outcome.failureText();
  SourcePos at = pattern.location();
  MatchResult result;
  result.error =
      makeDiagnosticError(sourceBuffers, at, message, SourceSpan{at, at});
  result.noVerdict = true;
  return result;
}

} // namespace

MatchResult matchPattern(const CheckPattern &pattern, std::string_view text,
                         const SourceBuffers &sourceBuffers, MatchRun &run) {
  MatchResult result;
  if (pattern.type().kind == DirectiveKind::EndOfFile) {
    result.match = MatchRange{text.size(), 0};
    return result;
  }

  if (!pattern.fixedString().empty()) {
    size_t at =
        findFixedString(text, pattern.fixedString(), pattern.ignoreCase());
    if (at == std::string_view::npos)
      result.error = makeError<NoMatchError>();
    else
      result.match = MatchRange{at, pattern.fixedString().size()};
    return result;
  }

  VariableValues &values = run.values();
  ExpressionCache &cache = run.expressionCache();
  std::string_view expression = pattern.regexText();
  if (!pattern.substitutions().empty()) {
    std::string &assembled = cache.expressionScratch();
    assembled.assign(expression);
    if (pattern.lineNumber()) {
      if (const NumericVariable *line = run.variableTable().lineVariable())
        values.setNumericValue(*line,
                               NumberValue::fromUnsigned(*pattern.lineNumber()),
                               std::nullopt);
    }
    size_t shift = 0;
    ErrorValue errors;
    for (const Substitution *substitution : pattern.substitutions()) {
      Result<std::string> value = substitution->substitutedText(values);
      if (!value) {
        errors = combineErrors(
            std::move(errors),
            locateSubstitutionErrors(value.takeError(), *substitution,
                                     sourceBuffers));
        continue;
      }
      assembled.insert(substitution->insertIndex + shift, *value);
      shift += value->size();
    }
    if (errors) {
      result.error = std::move(errors);
      return result;
    }
    expression = assembled;
  }

  unsigned flags = NewlineSensitive;
  if (pattern.ignoreCase())
    flags |= CaseInsensitive;
  std::vector<std::string_view> &groups = cache.groupScratch();
  RegexOutcome outcome =
      findExpressionMatch(expression, flags, text, groups, cache);
  if (outcome.isFailure())
    return searchFailed(pattern, outcome, sourceBuffers);
  if (!outcome.isMatch()) {
    result.error = makeError<NoMatchError>();
    return result;
  }

  std::string_view whole = groups[0];
  // A group that took no part in the match captures an empty text at the
  // match start, so that every stored value has a position.
  auto groupText = [&](unsigned group) -> std::string_view {
    if (group >= groups.size() || groups[group].data() == nullptr)
      return std::string_view(whole.data(), 0);
    return groups[group];
  };

  for (const auto &[name, group] : pattern.stringVarDefs())
    values.setStringValue(name, groupText(group));

  uint64_t offset = static_cast<uint64_t>(whole.data() - text.data());
  uint64_t length = whole.size();
  if (pattern.type().kind == DirectiveKind::Empty) {
    offset += 1;
    length -= 1;
  }
  result.match = MatchRange{offset, length};

  for (const auto &[name, definition] : pattern.numericVarDefs()) {
    const NumericVariable &variable = *definition.variable;
    if (result.error) {
      // Not read by this match: its text from an earlier match must not be
      // explained as captured here. The earlier value stays.
      values.forgetMatchedText(variable);
      continue;
    }
    std::string_view captured = groupText(definition.group);
    Result<NumberValue> value =
        parseValue(variable.implicitFormat, captured, sourceBuffers);
    if (!value) {
      result.error = value.takeError();
      values.forgetMatchedText(variable);
      continue;
    }
    values.setNumericValue(variable, *value, captured);
  }
  return result;
}

void explainSubstitutions(const CheckPattern &pattern,
                          const VariableValues &values,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, SourcePos rangeStart,
                          MatchKind matchKind, MatchDiagList *records) {
  for (const Substitution *substitution : pattern.substitutions()) {
    Result<std::string> value = substitution->substitutedText(values);
    if (!value) {
      discardError(value.takeError());
      continue;
    }
    std::string message = "with \"" + escaped(substitution->fromText) +
                          "\" equal to \"" + escaped(*value) + "\"";
    if (records)
      records->emplace_back(sourceBuffers, pattern.type(), pattern.location(),
                            matchKind, rangeStart, rangeStart,
                            std::move(message));
    else
      emitDiagnostic(sourceBuffers, diagnostics, rangeStart, DiagSeverity::Note,
                     message);
  }
}

void explainCaptures(const CheckPattern &pattern, const VariableValues &values,
                     const SourceBuffers &sourceBuffers, OutStream &diagnostics,
                     MatchKind matchKind, MatchDiagList *records) {
  if (pattern.stringVarDefs().empty() && pattern.numericVarDefs().empty())
    return;
  struct Capture {
    std::string_view name;
    std::string_view range;
  };
  std::vector<Capture> captures;
  for (const auto &entry : pattern.stringVarDefs()) {
    std::optional<std::string_view> value = values.stringValue(entry.name);
    if (value && value->data())
      captures.push_back({entry.name, *value});
  }
  for (const auto &[name, definition] : pattern.numericVarDefs())
    if (std::optional<std::string_view> matched =
            values.matchedText(*definition.variable))
      captures.push_back({name, *matched});
  std::stable_sort(captures.begin(), captures.end(),
                   [](const Capture &a, const Capture &b) {
                     return a.range.data() < b.range.data();
                   });
  for (const Capture &capture : captures) {
    std::string message = "captured var \"" + std::string(capture.name) + "\"";
    SourcePos start = capture.range.data();
    SourcePos end = start + capture.range.size();
    if (records)
      records->emplace_back(sourceBuffers, pattern.type(), pattern.location(),
                            matchKind, start, end, std::move(message));
    else
      emitDiagnostic(sourceBuffers, diagnostics, start, DiagSeverity::Note,
                     message, {SourceSpan{start, end}});
  }
}

size_t findNearestCandidate(std::string_view example, std::string_view text) {
  if (text.empty())
    return std::string_view::npos;
  // The cost bound: only the first kMaxFuzzyExample bytes of the example
  // are compared, and every candidate is cut to as many bytes. A position
  // then costs at most kMaxFuzzyExample * 101 steps of the banded distance,
  // which is exact wherever a distance is wanted (never above 50), so even
  // a long example against a long line of near misses is searched in a
  // bounded time; whole examples cost the example's length squared per
  // position, half a minute for a 2,000-byte one. Examples of up to 256
  // bytes therefore rank exactly as with the plain distance. For a longer
  // one the bytes past the bound no longer count: its note may now point at
  // a text that resembles only its start, or appear where the whole example
  // scored 50 or more everywhere.
  example = example.substr(0, kMaxFuzzyExample);
  const size_t limit = std::min<size_t>(4096, text.size());
  // Only a score below 50 can ever give a note, so the best score so far is
  // never taken above that: it serves as the cut-off for the edit distance.
  const double noteLimit = 50.0;
  bool examined = false;
  size_t bestPosition = 0;
  double bestScore = 0;
  unsigned lineFeeds = 0;
  for (size_t i = 0; i < limit; ++i) {
    if (text[i] == '\n')
      ++lineFeeds;
    if (isSpaceOrTab(text[i]))
      continue;
    std::string_view candidate = text.substr(i, example.size());
    candidate = candidate.substr(0, candidate.find('\n'));
    const double penalty = double(lineFeeds) / 100;
    if (!examined) {
      // Any distance above the note limit is as good as another.
      bestScore = double(boundedEditDistance(
                      candidate, example, static_cast<unsigned>(noteLimit))) +
                  penalty;
      bestPosition = i;
      examined = true;
      continue;
    }
    // Largest distance that would still give a strictly lower score.
    const double threshold = std::min(bestScore, noteLimit);
    double room = std::floor(threshold - penalty);
    while (room >= 0 && room + penalty >= threshold)
      room -= 1;
    if (room < 0)
      continue;
    const unsigned maxDistance = static_cast<unsigned>(room);
    // The distance is at least the difference in length.
    if (example.size() - candidate.size() > maxDistance)
      continue;
    unsigned distance;
    if (maxDistance == 0)
      distance = candidate == example ? 0 : 1;
    else
      distance = boundedEditDistance(candidate, example, maxDistance);
    if (distance > maxDistance)
      continue;
    const double score = double(distance) + penalty;
    if (score < bestScore) {
      bestScore = score;
      bestPosition = i;
    }
  }
  if (!examined || bestPosition == 0 || bestScore >= noteLimit)
    return std::string_view::npos;
  return bestPosition;
}

void noteNearestCandidate(const CheckPattern &pattern,
                          const SourceBuffers &sourceBuffers,
                          OutStream &diagnostics, std::string_view text,
                          MatchDiagList *records) {
  std::string_view example = !pattern.fixedString().empty()
                                 ? pattern.fixedString()
                                 : std::string_view(pattern.regexText());
  size_t position = findNearestCandidate(example, text);
  if (position == std::string_view::npos)
    return;
  SourcePos at = text.data() + position;
  if (records)
    records->emplace_back(sourceBuffers, pattern.type(), pattern.location(),
                          MatchKind::FuzzyCandidate, at, at);
  emitDiagnostic(sourceBuffers, diagnostics, at, DiagSeverity::Note,
                 "possible intended match here");
}

} // namespace trovex
