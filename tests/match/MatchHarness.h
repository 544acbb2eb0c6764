// A small test bench for the matching engine: reads a check text with the
// real reader, verifies an input, and captures diagnostics and records.
//
// Both texts are registered copies owned by the harness's registry, so every
// position in diagnostics and records stays valid for the test's life.
#pragma once

#include "check/CheckEngine.h"
#include "check/CheckPrefixes.h"
#include "match/MatchDiag.h"
#include "match/MatchRun.h"
#include "match/Verifier.h"
#include "support/output/OutStream.h"
#include "support/output/SourceBuffers.h"
#include "support/system/TextBuffer.h"
#include "support/text/RegexMatcher.h"

#include <memory>
#include <string>
#include <string_view>

namespace trovex::testing {

// The name of kind as written in MatchDiag.h.
inline std::string_view kindName(MatchKind kind) {
  switch (kind) {
  case MatchKind::ExpectedFound:
    return "ExpectedFound";
  case MatchKind::ExcludedFound:
    return "ExcludedFound";
  case MatchKind::WrongLine:
    return "WrongLine";
  case MatchKind::Discarded:
    return "Discarded";
  case MatchKind::ErrorAfterMatch:
    return "ErrorAfterMatch";
  case MatchKind::ExcludedNotFound:
    return "ExcludedNotFound";
  case MatchKind::ExpectedNotFound:
    return "ExpectedNotFound";
  case MatchKind::InvalidPattern:
    return "InvalidPattern";
  case MatchKind::FuzzyCandidate:
    return "FuzzyCandidate";
  }
  return "unknown kind";
}

// The number of places in text where what starts (overlaps count).
inline size_t countOf(std::string_view text, std::string_view what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string_view::npos;
       at = text.find(what, at + 1))
    ++count;
  return count;
}

struct MatchHarness {
  CheckOptions options;
  SourceBuffers buffers;
  std::unique_ptr<CheckEngine> engine;
  std::string diagnostics;
  StringOutStream diagnosticStream{diagnostics};
  MatchDiagList records;
  std::string_view input;
  // The state of the last verification.
  std::unique_ptr<MatchRun> lastRun;

  // Reads the directives of check (already normalized); true on success.
  bool read(std::string_view check) {
    engine = std::make_unique<CheckEngine>(options);
    engine->setDiagnosticStream(&diagnosticStream);
    std::unique_ptr<RegexMatcher> prefixes =
        buildPrefixRegex(engine->options());
    unsigned id = buffers.addBuffer(copyText(check, "check.txt"));
    return engine->readDirectives(buffers, buffers.bufferAt(id).text(),
                                  *prefixes) == ReadOutcome::Ok;
  }

  // Registers text as the input and verifies it with a fresh run (kept in
  // lastRun); true when all passed.
  bool verify(std::string_view text, bool keepRecords = true) {
    unsigned id = buffers.addBuffer(copyText(text, "input.txt"));
    input = buffers.bufferAt(id).text();
    lastRun = std::make_unique<MatchRun>(*engine);
    return verifyInput(*engine, *lastRun, buffers, input,
                       keepRecords ? &records : nullptr) == Verdict::Pass;
  }

  // read then verify; diagnostics of both are captured.
  bool run(std::string_view check, std::string_view text,
           bool keepRecords = true) {
    return read(check) && verify(text, keepRecords);
  }

  // One line per record: "Kind startLine:startColumn-endLine:endColumn
  // @patternLine note" (Kind is the MatchKind's name), for compact
  // comparisons.
  std::string recordSummary() const {
    return summarizeRecords(records, buffers);
  }

  // recordSummary of any list, whose pattern locations buffers can place.
  static std::string summarizeRecords(const MatchDiagList &records,
                                      const SourceBuffers &buffers) {
    std::string out;
    for (const MatchDiag &record : records) {
      out += std::string(kindName(record.kind)) + " " +
             std::to_string(record.startLine) + ":" +
             std::to_string(record.startColumn) + "-" +
             std::to_string(record.endLine) + ":" +
             std::to_string(record.endColumn) + " @" +
             std::to_string(
                 buffers.lineAndColumn(record.patternLocation).first);
      if (!record.note.empty())
        out += " " + std::string(record.note.view());
      out += "\n";
    }
    return out;
  }
};

} // namespace trovex::testing
