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

  // One line per record: "kind startLine:startColumn-endLine:endColumn
  // patternLine note", for compact comparisons.
  std::string recordSummary() const {
    return summarizeRecords(records, buffers);
  }

  // recordSummary of any list, whose pattern locations buffers can place.
  static std::string summarizeRecords(const MatchDiagList &records,
                                      const SourceBuffers &buffers) {
    std::string out;
    for (const MatchDiag &record : records) {
      out += std::to_string(unsigned(record.kind)) + " " +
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
