// A run's state is made from the parsed check's initial values; the
// expression cache starts empty.
#include "match/MatchRun.h"

#include "check/CheckEngine.h"
#include "check/VariableTable.h"
#include "support/output/OutStream.h"

namespace trovex {

MatchRun::MatchRun(const CheckEngine &engine)
    : variables_(&engine.variables()), engine_(&engine),
      values_(engine.variables()) {}

MatchRun::MatchRun(const CheckEngine &engine, WhileReading)
    : variables_(&engine.variables()), engine_(&engine),
      values_(engine.variables().initialValues()) {}

MatchRun::MatchRun(const VariableTable &variables)
    : variables_(&variables), values_(variables) {}

OutStream &MatchRun::diagnosticStream() const {
  if (diagnostics_)
    return *diagnostics_;
  return engine_ ? engine_->diagnosticStream() : standardError();
}

} // namespace trovex
