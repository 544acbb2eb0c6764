// The structured diagnostics of a result, taken from the error text a run
// wrote and the log of the located diagnostics rendered into it.
//
// Nothing here keeps a view: the diagnostics made own their texts.
#pragma once

#include "trovex/Check.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace trovex {

struct LoggedDiagnostic;

// Appends to diagnostics one Diagnostic per message of text[0, end): each
// logged (located) diagnostic, whose offsets are into text, and each line
// of the bytes between them, which are messages without a place ("error: "
// and "warning: " give their kind, anything else is an error). Notes are
// attached to the diagnostic before them.
void collectDiagnostics(std::string_view text, uint64_t end,
                        const std::vector<LoggedDiagnostic> &log,
                        std::vector<Diagnostic> &diagnostics);

} // namespace trovex
