// Reading the check file: the directive loop that turns the normalized
// check text into the engine's ordered list of CheckDirective records.
//
// Prefixes, locations and pattern texts are views into the check-file buffer
// or into the "command line" buffers registered here for implicit patterns;
// the registry keeps all of them alive for the run.
#include "check/CheckEngine.h"

#include "check/CheckPrefixes.h"
#include "check/DirectiveFeed.h"
#include "check/PatternStore.h"
#include "check/VariableTable.h"
#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/LargePages.h"
#include "support/text/LineFeeds.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trovex {

namespace {

// The text of an implicit pattern's option up to the pattern, which starts
// right after it.
constexpr std::string_view kImplicitOptionStart = "-implicit-check-not='";
constexpr size_t kImplicitTextOffset = kImplicitOptionStart.size();

// An error at the line of position, given by file name and line number
// only: the line itself may be gigabytes long, too long to show.
void reportUnsearchable(const SourceBuffers &sourceBuffers,
                        SourcePos position, std::string_view message,
                        OutStream &errors) {
  DiagMessage diagnostic;
  diagnostic.kind = DiagSeverity::Error;
  diagnostic.message = std::string(message);
  diagnostic.position = position;
  if (unsigned id = sourceBuffers.findBuffer(position)) {
    diagnostic.fileName = std::string(sourceBuffers.bufferAt(id).name());
    diagnostic.line =
        decltype(diagnostic.line)(sourceBuffers.lineNumber(id, position));
  }
  SourceBuffers::render(diagnostic, errors);
}

// The first line feed or carriage return in [p, end), or end; blocks of 16
// bytes are looked at whole.
const char *findLineEnd(const char *p, const char *end) {
#if defined(__SSE2__)
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const unsigned found = unsigned(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(block, newline),
                     _mm_cmpeq_epi8(block, carriageReturn))));
    if (found != 0)
      return p + __builtin_ctz(found);
  }
#endif
  while (p != end && *p != '\n' && *p != '\r')
    ++p;
  return p;
}

} // namespace

void CheckEngine::addDirective(CheckPattern pattern, std::string_view prefix,
                               const std::vector<CheckPattern> &dagNot) {
  // A directive's list has a 32-bit count; so many patterns could not even
  // be held in memory.
  if (dagNot.size() > UINT32_MAX)
    outOfMemory("Too many NOT and DAG patterns before one directive");
  // A prefix longer than 4 GiB could not have been given in memory either.
  if (prefix.size() > UINT32_MAX)
    outOfMemory("Prefix too long");
  const PatternList *implicit =
      implicitPatterns_.empty() ? nullptr : &implicitList_;
  // The pattern's type finds the prefix again when it gives the distance
  // back to it; otherwise the extras keep the prefix's place.
  const char *location = pattern.location();
  const bool near = prefix.data() <= location &&
                    pattern.type().prefixDistance != 0 &&
                    location - pattern.type().prefixDistance == prefix.data();
  const DirectiveExtras *extras = nullptr;
  if (dagNot.empty() && near) {
    extras = sharedExtras(uint32_t(prefix.size()));
  } else {
    void *block = patternStore_->arena().allocate(
        sizeof(DirectiveExtras) + dagNot.size() * sizeof(CheckPattern),
        alignof(DirectiveExtras));
    auto *own = ::new (block)
        DirectiveExtras{implicit, near ? nullptr : prefix.data(),
                        uint32_t(dagNot.size()), uint32_t(prefix.size())};
    std::uninitialized_copy(dagNot.begin(), dagNot.end(),
                            const_cast<CheckPattern *>(own->own()));
    extras = own;
  }
  directives_.emplace_back(std::move(pattern), *extras);
}

const DirectiveExtras *CheckEngine::sharedExtras(uint32_t prefixSize) {
  if (lastShared_ && lastShared_->prefixSize == prefixSize)
    return lastShared_;
  const DirectiveExtras *&shared = sharedExtras_[prefixSize];
  if (!shared)
    shared = patternStore_->arena().create<DirectiveExtras>(DirectiveExtras{
        implicitPatterns_.empty() ? nullptr : &implicitList_, nullptr, 0,
        prefixSize});
  lastShared_ = shared;
  return shared;
}

ReadOutcome
CheckEngine::readDirectives(SourceBuffers &sourceBuffers, std::string_view text,
                            const RegexMatcher &prefixRegex,
                            ImplicitBufferRange *implicitBufferRange,
                            DirectiveFeed *feed) {
  const ReadOutcome outcome =
      readAll(sourceBuffers, text, prefixRegex, implicitBufferRange, feed);
  if (feed)
    feed->finish(directives_.size(), outcome == ReadOutcome::Ok);
  return outcome;
}

ReadOutcome CheckEngine::readAll(SourceBuffers &sourceBuffers,
                                 std::string_view text,
                                 const RegexMatcher &prefixRegex,
                                 ImplicitBufferRange *implicitBufferRange,
                                 DirectiveFeed *feed) {
  OutStream &errors = diagnosticStream();
  auto report = [&](SourcePos position, const std::string &message) {
    SourceBuffers::render(
        sourceBuffers.makeDiagnostic(position, DiagSeverity::Error, message),
        errors);
  };

  if (implicitBufferRange)
    *implicitBufferRange = ImplicitBufferRange{};

  if (ErrorValue error =
          variables_->defineGlobalVariables(options_.globalDefines,
                                            sourceBuffers)) {
    printErrors(std::move(error), errors, "");
    return ReadOutcome::Failed;
  }
  variables_->makeLinePseudoVariable();

  // One buffer per implicit text, so that diagnostics show the option as it
  // could have been typed with the caret inside the quotes. The patterns are
  // kept once, however many directives they stand before.
  std::vector<CheckPattern> &implicitPatterns = implicitPatterns_;
  bool implicitFailed = false;
  for (std::string_view notText : options_.implicitCheckNot) {
    std::string optionText =
        std::string(kImplicitOptionStart) + std::string(notText) + "'";
    unsigned id = sourceBuffers.addBuffer(copyText(optionText, "command line"));
    if (implicitBufferRange) {
      if (implicitBufferRange->first == implicitBufferRange->end)
        implicitBufferRange->first = id;
      implicitBufferRange->end = id + 1;
    }
    implicitPatterns.emplace_back(DirectiveType{DirectiveKind::Not, 1, 0},
                                  *patternStore_, std::nullopt);
    std::string_view patternText = sourceBuffers.bufferAt(id).text().substr(
        kImplicitTextOffset, notText.size());
    // A malformed implicit pattern does not stop reading, so that the
    // check file's own errors are reported too; the read still fails at
    // the end rather than verifying with a half-parsed pattern.
    ReadOutcome parsed = implicitPatterns.back().parsePatternText(
        patternText, "IMPLICIT-CHECK", sourceBuffers, options_, *patternStore_,
        *variables_, &errors);
    if (parsed == ReadOutcome::Stopped)
      return parsed;
    if (parsed == ReadOutcome::Failed)
      implicitFailed = true;
  }

  // A directive's pattern ends at a line feed or a carriage return, so
  // there is at most one directive per such end, one after the last and the
  // end-of-file one. Reserving that much up front spares the copies of a
  // growing list, keeps it in place while a feed hands it over (a verifier
  // may be reading it), and room that is never used is never touched.
  size_t lineEnds = size_t(countLineFeeds(text.data(), text.data() + text.size()));
  for (const char *p = text.data(), *end = p + text.size();
       (p = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p))));
       ++p)
    ++lineEnds;
  directives_.reserve(directives_.size() + lineEnds + 2);
  const size_t reserved = directives_.capacity();
  // A large check file's pattern pieces go straight to large blocks.
  if (text.size() >= kLargeBlockMinimum)
    patternStore_->arena().useLargeBlocks();
  // Every directive's list starts with the implicit patterns, now complete.
  implicitList_ = PatternList(implicitPatterns.data(), implicitPatterns.size());
  sharedExtras_.clear();
  lastShared_ = nullptr;
  // Directives may be verified as they come, unless an implicit pattern
  // failed (its directives never are).
  if (feed && !implicitFailed)
    feed->start();

  std::vector<CheckPattern> pendingDagNot;
  std::set<std::string_view> prefixesNotFound(options_.checkPrefixes.begin(),
                                              options_.checkPrefixes.end());
  const size_t initialPrefixCount = prefixesNotFound.size();
  std::optional<std::string_view> lastPrefixUsed;
  const bool keepBlanks = options_.strictWhitespace && options_.matchFullLines;

  PrefixFinder prefixFinder(options_.checkPrefixes, options_.commentPrefixes);
  uint64_t lineNumber = 1;
  std::string_view remaining = text;
  const char *const textEnd = text.data() + text.size();
  while (true) {
    FoundDirective found = findFirstDirective(remaining, prefixRegex,
                                              lineNumber,
                                              options_.commentPrefixes,
                                              &prefixFinder);
    if (found.failure.isFailure()) {
      // Directives may stand in the part not searched: reading cannot go
      // on as if there were none.
      if (found.failure.isOutOfMemory())
        outOfMemory(kRegexOutOfMemory);
      reportUnsearchable(sourceBuffers,
                         remaining.data() + found.failure.offset(),
                         "unable to search for directives: " +
                             found.failure.failureText(),
                         errors);
      return ReadOutcome::Failed;
    }
    if (found.prefix.empty())
      break;
    std::string_view prefix = found.prefix;
    DirectiveKind kind = found.type.kind;
    // Consecutive directives mostly share their prefix: the set is looked
    // up only when the prefix changes.
    if (kind != DirectiveKind::Comment && !prefixesNotFound.empty() &&
        (!lastPrefixUsed || prefix != *lastPrefixUsed)) {
      prefixesNotFound.erase(prefix);
      lastPrefixUsed = prefix;
    }

    // When nothing follows the suffix the file ends there; resume just past
    // the prefix so that the rest of the line is still taken as the pattern.
    const char *position = found.afterSuffix.empty()
                               ? prefix.data() + prefix.size()
                               : found.afterSuffix.data();
    if (kind == DirectiveKind::BadCount) {
      report(position, "invalid count in -COUNT specification on prefix '" +
                           std::string(prefix) + "'");
      return ReadOutcome::Failed;
    }
    if (kind == DirectiveKind::BadNot) {
      report(position, "unsupported -NOT combo on prefix '" +
                           std::string(prefix) + "'");
      return ReadOutcome::Failed;
    }
    if (!keepBlanks) {
      while (position != textEnd && (*position == ' ' || *position == '\t'))
        ++position;
    }
    const char *lineEnd = findLineEnd(position, textEnd);
    std::string_view patternText(position, size_t(lineEnd - position));
    remaining = std::string_view(lineEnd, size_t(textEnd - lineEnd));

    if (kind == DirectiveKind::Comment)
      continue;

    DirectiveType type = found.type;
    const size_t distance = size_t(patternText.data() - prefix.data());
    type.prefixDistance = distance <= UINT16_MAX ? uint16_t(distance) : 0;
    CheckPattern pattern(type, *patternStore_, lineNumber);
    ReadOutcome parsed =
        pattern.parsePatternText(patternText, prefix, sourceBuffers, options_,
                                 *patternStore_, *variables_, &errors);
    if (parsed != ReadOutcome::Ok)
      return parsed;

    if (kind == DirectiveKind::Label &&
        pattern.hasVariableUseOrStringDefinition()) {
      report(prefix.data(), "found '" + std::string(prefix) +
                                "-LABEL:' with variable definition or use");
      return ReadOutcome::Failed;
    }
    if ((kind == DirectiveKind::Next || kind == DirectiveKind::Same ||
         kind == DirectiveKind::Empty) &&
        directives_.empty()) {
      std::string_view word = kind == DirectiveKind::Next   ? "NEXT"
                              : kind == DirectiveKind::Same ? "SAME"
                                                            : "EMPTY";
      report(prefix.data(), "found '" + std::string(prefix) + "-" +
                                std::string(word) + "' without previous '" +
                                std::string(prefix) + ": line");
      return ReadOutcome::Failed;
    }
    if (kind == DirectiveKind::Not || kind == DirectiveKind::Dag) {
      pendingDagNot.push_back(std::move(pattern));
      continue;
    }
    addDirective(std::move(pattern), prefix, pendingDagNot);
    pendingDagNot.clear();
    if (feed) {
      // Never reached: a list that moved would leave the verifier reading
      // freed memory.
      if (directives_.capacity() != reserved)
        unreachable("directive list moved while it was handed over",
                    __FILE__, __LINE__);
      feed->publish(directives_.size());
    }
  }

  bool someUsed = prefixesNotFound.size() < initialPrefixCount;
  bool accepted =
      (someUsed &&
       (options_.allowUnusedPrefixes || prefixesNotFound.empty())) ||
      (!options_.implicitCheckNot.empty() && options_.defaultCheckPrefixInUse);
  if (accepted) {
    if (!implicitPatterns.empty() || !pendingDagNot.empty()) {
      std::string_view eofPrefix = options_.checkPrefixes.empty()
                                       ? std::string_view()
                                       : options_.checkPrefixes.front();
      CheckPattern eofPattern(DirectiveType{DirectiveKind::EndOfFile, 1, 0},
                              *patternStore_, lineNumber + 1);
      eofPattern.setLocation(remaining.data());
      addDirective(std::move(eofPattern), eofPrefix, pendingDagNot);
    }
    return implicitFailed ? ReadOutcome::Failed : ReadOutcome::Ok;
  }

  errors << "error: no check strings found with prefix"
         << (prefixesNotFound.size() > 1 ? "es " : " ");
  bool first = true;
  for (std::string_view prefix : prefixesNotFound) {
    if (!first)
      errors << ", ";
    first = false;
    errors << "'" << prefix << ":'";
  }
  errors << "\n";
  return ReadOutcome::Failed;
}

} // namespace trovex
