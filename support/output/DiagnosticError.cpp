// The located-diagnostic error kind.
//
// The payload keeps its own copy of the rendered diagnostic; only the span
// still points into the registry's texts.
#include "support/output/DiagnosticError.h"

#include "support/output/OutStream.h"

namespace trovex {

void DiagnosticError::writeTo(OutStream &stream) const {
  SourceBuffers::render(message_, stream);
}

std::error_code DiagnosticError::systemCode() const {
  return makeErrorCode(ErrorCode::Inconvertible);
}

ErrorValue makeDiagnosticError(const SourceBuffers &buffers, SourcePos position,
                               std::string_view message, SourceSpan range) {
  DiagMessage diagnostic =
      buffers.makeDiagnostic(position, DiagSeverity::Error, message, {range});
  return makeError<DiagnosticError>(std::move(diagnostic), range);
}

} // namespace trovex
