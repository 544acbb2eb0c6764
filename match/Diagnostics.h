// Printing located diagnostics of the matching engine to a chosen stream.
//
// The tool passes standard error; tests pass a string stream. Positions
// point into texts registered with the given registry.
#pragma once

#include "support/output/SourceBuffers.h"

#include <string_view>
#include <vector>

namespace trovex {

class ErrorPayload;
class OutStream;

// Renders one located diagnostic at position to stream.
void emitDiagnostic(const SourceBuffers &sourceBuffers, OutStream &stream,
                    SourcePos position, DiagSeverity severity,
                    std::string_view message,
                    const std::vector<SourceSpan> &ranges = {});

// Writes an error payload (a DiagnosticError renders as a whole located
// diagnostic, ending in a line feed; any other kind gets one added).
void emitError(const ErrorPayload &error, OutStream &stream);

} // namespace trovex
