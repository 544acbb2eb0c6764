// Prints the annotated input dump (the normalized input with line numbers and
// the annotations under each line) and the -dump-input=help explanation.
//
// The printers read the input text and the annotation list only while they
// run; hidden lines are collected in a string stream until the next shown
// line decides whether they are replayed or collapsed into an ellipsis.
#pragma once

#include "check/CheckOptions.h"
#include "run/DumpSettings.h"
#include "run/InputAnnotations.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace trovex {

class OutStream;
class StringOutStream;

// A line number meaning "no such line".
inline constexpr uint64_t kNoLine = std::numeric_limits<uint64_t>::max();

// Writes the dump of input to stream between "<<<<<<" and ">>>>>>" lines.
// Sorts annotations by line, then record index. Only options.verbose is
// read. labelWidth is the width returned by buildAnnotations.
void printAnnotatedInput(OutStream &stream, const CheckOptions &options,
                         DumpFilter filter, uint32_t context,
                         std::string_view input,
                         std::vector<DumpAnnotation> &annotations,
                         unsigned labelWidth);

// The next input line at or after line that the filter selects, looking at
// the sorted annotations not yet printed; kNoLine when none qualifies.
uint64_t nextFilteredLine(DumpFilter filter, uint64_t line,
                          const DumpAnnotation *remaining,
                          const DumpAnnotation *end);

// Writes the hidden lines collected in elided to stream: unchanged when they
// are at most three output lines, otherwise as a three-line ellipsis of "."
// right-aligned in width columns. Then empties elided. Colours are written
// when elided records them (its colorsEnabled is on).
void flushElidedLines(OutStream &stream, StringOutStream &elided,
                      unsigned width);

// Writes the explanation of the dump format to stream (standard output by
// default).
void printDumpHelp(OutStream *stream = nullptr);

} // namespace trovex
