// The parsed check: owns its copy of the options, the directive list read
// from the check file, the VariableTable of its variables and the
// PatternStore holding its patterns' expressions and substitutions.
//
// Reading fills the engine; once read, it is never written again: runs
// (match/MatchRun) keep their values apart, so one const engine may be
// verified against any number of inputs, from any number of threads.
// Directives hold views into texts registered with the SourceBuffers given
// to readDirectives; the engine must not outlive that registry. The table
// and the store are destroyed after the directives, which point into them.
#pragma once

#include "check/CheckDirective.h"
#include "check/CheckOptions.h"
#include "check/ReadOutcome.h"

#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trovex {

class DirectiveFeed;
class OutStream;
class PatternStore;
class RegexMatcher;
class SourceBuffers;
class VariableTable;

// The half-open range [first, end) of buffer identifiers registered for
// implicit-check-not patterns; (0, 0) when there are none.
struct ImplicitBufferRange {
  unsigned first = 0;
  unsigned end = 0;
};

class CheckEngine {
public:
  // Takes a copy of options; starts with an empty table, store and
  // directive list.
  explicit CheckEngine(const CheckOptions &options);
  ~CheckEngine();
  CheckEngine(const CheckEngine &) = delete;
  CheckEngine &operator=(const CheckEngine &) = delete;

  // The engine's copy of the options (completed by buildPrefixRegex).
  CheckOptions &options() { return options_; }
  const CheckOptions &options() const { return options_; }
  VariableTable &variables() { return *variables_; }
  const VariableTable &variables() const { return *variables_; }
  PatternStore &patternStore() { return *patternStore_; }
  // The directives in check-file order.
  DirectiveList &directives() { return directives_; }
  const DirectiveList &directives() const { return directives_; }

  // Where reader errors go, and where a run's diagnostics go unless the run
  // is given a stream of its own; standard error unless set.
  void setDiagnosticStream(OutStream *stream) { diagnostics_ = stream; }
  OutStream &diagnosticStream() const;

  // Reads the directives of the normalized check text (a view into a buffer
  // registered with sourceBuffers, followed by a readable byte). Defines the
  // command-line variables and @LINE first, and registers one "command line"
  // buffer per implicit-check-not text, recording their identifiers in
  // implicitBufferRange when given. A malformed implicit pattern is
  // reported without stopping the read, which then fails at its end.
  // Returns Ok; Failed with every diagnostic printed (the command's status
  // 2); or Stopped after the diagnostic of a lone "]" in a [[...]] block
  // (the command prints nothing more and ends with status 1). Called once
  // per engine. The reader is this member and the private helpers below;
  // they are defined in check/CheckReader.cpp, which has no header of its
  // own.
  //
  // With feed, directives are handed over as they are read (see
  // DirectiveFeed): feed is started once the command-line variables and
  // implicit patterns are in place and finished when reading ends, with
  // success only for Ok. Until then only the handed-over directives and
  // what was in place at the start may be looked at from other threads.
  [[nodiscard]] ReadOutcome
  readDirectives(SourceBuffers &sourceBuffers, std::string_view text,
                 const RegexMatcher &prefixRegex,
                 ImplicitBufferRange *implicitBufferRange = nullptr,
                 DirectiveFeed *feed = nullptr);

private:
  // Appends a directive whose NOT and DAG patterns are the implicit ones,
  // then copies of dagNot (kept in the pattern store, where they never
  // move).
  void addDirective(CheckPattern pattern, std::string_view prefix,
                    const std::vector<CheckPattern> &dagNot);
  ReadOutcome readAll(SourceBuffers &sourceBuffers, std::string_view text,
                      const RegexMatcher &prefixRegex,
                      ImplicitBufferRange *implicitBufferRange,
                      DirectiveFeed *feed);

  CheckOptions options_;
  // Declared before directives_ so that they are destroyed after them.
  std::unique_ptr<VariableTable> variables_;
  std::unique_ptr<PatternStore> patternStore_;
  DirectiveList directives_;
  // The implicit NOT patterns, kept once: every directive's list starts
  // with them through implicitList_, which directives point at (the engine
  // never moves).
  std::vector<CheckPattern> implicitPatterns_;
  PatternList implicitList_;
  // The extras of directives without NOT and DAG patterns of their own, by
  // prefix length; the last one handed out is looked up first.
  const DirectiveExtras *sharedExtras(uint32_t prefixSize);
  std::unordered_map<uint32_t, const DirectiveExtras *> sharedExtras_;
  const DirectiveExtras *lastShared_ = nullptr;
  OutStream *diagnostics_ = nullptr;
};

} // namespace trovex
