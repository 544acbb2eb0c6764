// Construction and ownership of the checker object.
//
// The engine keeps its own copy of the options; the VariableTable it creates
// lives exactly as long as the engine and outlives every directive.
#include "check/CheckEngine.h"

#include "check/VariableTable.h"
#include "support/output/OutStream.h"

namespace trovex {

CheckEngine::CheckEngine(const CheckOptions &options)
    : options_(options), variables_(std::make_unique<VariableTable>()) {}

CheckEngine::~CheckEngine() {
  // Patterns point into the table: drop them before the table goes.
  directives_.clear();
}

OutStream &CheckEngine::diagnosticStream() const {
  return diagnostics_ ? *diagnostics_ : standardError();
}

} // namespace trovex
