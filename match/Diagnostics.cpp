// Renders diagnostics through the registry into a caller-chosen stream, so
// that the matching engine's output can be captured.
#include "match/Diagnostics.h"

#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"

namespace trovex {

void emitDiagnostic(const SourceBuffers &sourceBuffers, OutStream &stream,
                    SourcePos position, DiagSeverity severity,
                    std::string_view message,
                    const std::vector<SourceSpan> &ranges) {
  SourceBuffers::render(
      sourceBuffers.makeDiagnostic(position, severity, message, ranges),
      stream);
}

void emitError(const ErrorPayload &error, OutStream &stream) {
  error.writeTo(stream);
  if (error.kind() != ErrorKind::Diagnostic)
    stream << '\n';
}

} // namespace trovex
