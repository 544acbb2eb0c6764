// The state of one verification: the variable values the run gives and
// reads, the cache of expressions it compiles, and where its diagnostics
// go.
//
// The cache is the calling thread's (ExpressionCache::forThisThread): a
// compiled expression depends on nothing but its text and flags, so the
// runs one thread makes one after another share their compilations, and a
// parsed check run many times compiles its expressions once per thread.
//
// A run only reads its CheckEngine (or VariableTable), which must outlive
// it; every write of a verification goes into the run. Any number of runs
// may use one engine at once, each from one thread, provided each writes
// its diagnostics to a stream of its own (setDiagnosticStream) and renders
// them through a registry no other thread uses. String values and matched
// texts are views into the input, which must outlive the run's use of them.
#pragma once

#include "check/VariableValues.h"
#include "match/ExpressionCache.h"

#include <vector>

namespace trovex {

class CheckEngine;
class OutStream;
class VariableTable;

class MatchRun {
public:
  // A run of engine's directives: its values start as the initial values
  // of engine's table (the command-line definitions); its diagnostics go to
  // engine's diagnostic stream until setDiagnosticStream is called.
  explicit MatchRun(const CheckEngine &engine);
  // The same for an engine still being read on another thread: the run
  // looks only at what was in place before the first directive (the
  // initial values), never at the table's growing list of variables.
  struct WhileReading {};
  MatchRun(const CheckEngine &engine, WhileReading);
  // A run of patterns read into variables without an engine (single
  // patterns, tests); diagnostics go to standard error unless set.
  explicit MatchRun(const VariableTable &variables);
  MatchRun(const MatchRun &) = delete;
  MatchRun &operator=(const MatchRun &) = delete;

  const VariableTable &variableTable() const { return *variables_; }
  VariableValues &values() { return values_; }
  const VariableValues &values() const { return values_; }
  ExpressionCache &expressionCache() { return *cache_; }

  // Where this run's diagnostics go; null restores the default.
  void setDiagnosticStream(OutStream *stream) { diagnostics_ = stream; }
  OutStream &diagnosticStream() const;

  // Every variable with a value now, sorted by name, @LINE left out (see
  // VariableValues::listValues); at the end of a verification, its final
  // values.
  std::vector<ListedVariable> listVariables() const {
    return values_.listValues(*variables_);
  }

private:
  const VariableTable *variables_;
  const CheckEngine *engine_ = nullptr;
  OutStream *diagnostics_ = nullptr;
  VariableValues values_;
  ExpressionCache *cache_ = &ExpressionCache::forThisThread();
};

} // namespace trovex
