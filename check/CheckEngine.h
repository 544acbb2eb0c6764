// The checker object: owns its copy of the options, the directive list read
// from the check file and the VariableTable shared by all patterns.
//
// Directives hold views into texts registered with the run's SourceBuffers;
// the engine must not outlive that registry. The VariableTable is destroyed
// after the directives, which point into it.
#pragma once

#include "check/CheckDirective.h"
#include "check/CheckOptions.h"

#include <memory>
#include <string_view>
#include <vector>

namespace trovex {

class OutStream;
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
  // Takes a copy of options; starts with an empty table and directive list.
  explicit CheckEngine(const CheckOptions &options);
  ~CheckEngine();
  CheckEngine(const CheckEngine &) = delete;
  CheckEngine &operator=(const CheckEngine &) = delete;

  // The engine's copy of the options (completed by buildPrefixRegex).
  CheckOptions &options() { return options_; }
  const CheckOptions &options() const { return options_; }
  VariableTable &variables() { return *variables_; }
  const VariableTable &variables() const { return *variables_; }
  // The directives in check-file order.
  std::vector<CheckDirective> &directives() { return directives_; }
  const std::vector<CheckDirective> &directives() const { return directives_; }

  // Where located diagnostics and reader errors go; standard error unless set.
  void setDiagnosticStream(OutStream *stream) { diagnostics_ = stream; }
  OutStream &diagnosticStream() const;

  // Reads the directives of the normalized check text (a view into a buffer
  // registered with sourceBuffers, followed by a readable byte). Defines the
  // command-line variables and @LINE first, and registers one "command line"
  // buffer per implicit-check-not text, recording their identifiers in
  // implicitBufferRange when given. A malformed implicit pattern is
  // reported without stopping the read, which then fails at its end.
  // Returns true on failure, with every diagnostic printed.
  [[nodiscard]] bool readDirectives(SourceBuffers &sourceBuffers,
                                    std::string_view text,
                                    const RegexMatcher &prefixRegex,
                                    ImplicitBufferRange *implicitBufferRange =
                                        nullptr);

private:
  // Appends a directive whose NOT and DAG patterns are the implicit ones,
  // then copies of dagNot.
  void addDirective(CheckPattern pattern, std::string_view prefix,
                    const std::vector<CheckPattern> &dagNot);
  // Points every directive's list at its run of dagNotPatterns_, and the
  // shared implicit list at implicitPatterns_.
  void linkDagNotPatterns();

  CheckOptions options_;
  // Declared before directives_ so that it is destroyed after them.
  std::unique_ptr<VariableTable> variables_;
  std::vector<CheckDirective> directives_;
  // The NOT and DAG patterns written in the check file, each directive's in
  // one run.
  std::vector<CheckPattern> dagNotPatterns_;
  // The implicit NOT patterns, kept once: every directive's list starts
  // with them through implicitList_, which directives point at (the engine
  // never moves).
  std::vector<CheckPattern> implicitPatterns_;
  PatternList implicitList_;
  OutStream *diagnostics_ = nullptr;
};

} // namespace trovex
