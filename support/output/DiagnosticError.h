// The error kind that carries a located diagnostic.
//
// A DiagnosticError holds a fully rendered DiagMessage (independent of the
// registry) and the span it is about; the span points into a registered text
// and is valid while that registry lives. Writing the error prints the
// diagnostic in the usual located layout.
#pragma once

#include "support/errors/ErrorValue.h"
#include "support/output/SourceBuffers.h"

#include <string_view>
#include <system_error>
#include <utility>

namespace trovex {

// A located diagnostic travelling as an error value.
class DiagnosticError final : public ErrorPayload {
public:
  static constexpr ErrorKind kKind = ErrorKind::Diagnostic;
  DiagnosticError(DiagMessage message, SourceSpan range)
      : message_(std::move(message)), range_(range) {}

  // Header, colored label, message, source line and caret line (colors in
  // automatic mode).
  void writeTo(OutStream &stream) const override;
  // Code 3 of the "Error" category: no system code stands for it.
  std::error_code systemCode() const override;
  ErrorKind kind() const override { return kKind; }

  const DiagMessage &message() const { return message_; }
  SourceSpan range() const { return range_; }

private:
  DiagMessage message_;
  SourceSpan range_;
};

// An error diagnostic located at position, with range highlighted.
ErrorValue makeDiagnosticError(const SourceBuffers &buffers, SourcePos position,
                               std::string_view message, SourceSpan range);

} // namespace trovex
