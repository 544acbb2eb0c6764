// The fuzz targets: each takes one arbitrary byte string and drives a part
// of Trovex with it, writing every message into string streams.
//
// The same functions serve the libFuzzer programs (fuzz/FuzzMain.cpp) and
// the corpus replay program that ctest runs (fuzz/ReplayMain.cpp). Nothing
// returned points into the input, which only has to live during the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace trovex::fuzz {

// Runs one input through a target; always returns 0 (the libFuzzer
// convention for an input that was accepted or ignored).
using FuzzTarget = int (*)(const uint8_t *data, size_t size);

// One named target.
struct NamedTarget {
  std::string_view name;
  FuzzTarget run;
};

// The check-file reader: a header byte, then sections separated by the line
// "%%%": check text, -D definitions, implicit NOT patterns, check prefixes,
// comment prefixes (one per line).
int fuzzReader(const uint8_t *data, size_t size);
// One pattern text parsed for a directive kind and options from the header.
int fuzzPattern(const uint8_t *data, size_t size);
// One numeric block parsed and, when it parses, evaluated and printed.
int fuzzNumeric(const uint8_t *data, size_t size);
// Splitting a command line into words, then parsing the words as arguments
// of the registered options with an error stream.
int fuzzArguments(const uint8_t *data, size_t size);
// A format pattern and arguments taken from the input, written out.
int fuzzFormat(const uint8_t *data, size_t size);
// A located diagnostic about an arbitrary registered text, rendered.
int fuzzDiagnostic(const uint8_t *data, size_t size);
// A whole run: option bits, check text and input text, verified and dumped.
int fuzzWholeRun(const uint8_t *data, size_t size);
// Every shortcut of the expression search (the simple form included, also
// against the engine's windowed search) against the plain search. A
// header byte, then: when its bit 0 is set, an expression and a text in two
// sections (bit 1 folds case); otherwise the choices of the case generator
// of the differential tests. A disagreement aborts.
int fuzzShortcut(const uint8_t *data, size_t size);

// Every target, in a fixed order; ends with an entry whose run is null.
extern const NamedTarget kFuzzTargets[];

// The target named name, or null.
FuzzTarget findFuzzTarget(std::string_view name);

} // namespace trovex::fuzz
