// Construction and ownership of the checker object.
//
// The engine keeps its own copy of the options; the VariableTable and the
// PatternStore it creates live exactly as long as the engine and outlive
// every directive.
#include "check/CheckEngine.h"

#include "check/PatternStore.h"
#include "check/Substitution.h"
#include "check/VariableTable.h"
#include "support/output/OutStream.h"

namespace trovex {

CheckEngine::CheckEngine(const CheckOptions &options)
    : options_(options), variables_(std::make_unique<VariableTable>()),
      patternStore_(std::make_unique<PatternStore>()) {}

CheckEngine::~CheckEngine() {
  // Patterns point into the table and the store: drop them first.
  directives_.clear();
}

OutStream &CheckEngine::diagnosticStream() const {
  return diagnostics_ ? *diagnostics_ : standardError();
}

} // namespace trovex
