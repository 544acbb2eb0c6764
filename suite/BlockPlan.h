// The check blocks of a test file and the file rebuilt around new blocks.
//
// scanBlocks finds the lines that update may replace: the directives of the
// updated prefixes, cut into blocks at LABEL lines, and the comment-only
// lines directly above a LABEL line. assembleFile then writes the file with
// each block kept, regenerated, moved, inserted or removed, and every other
// line exactly as it was. Indexes refer to TestFile::lines.
#pragma once

#include "suite/TestFile.h"

#include <optional>
#include <string>
#include <vector>

namespace trovex::suite {

// One block of the existing file.
struct ExistingBlock {
  // The consecutive LABEL lines that open it (empty for the lines before
  // the first LABEL, or for a file without LABEL lines).
  std::vector<size_t> headerLines;
  std::vector<size_t> commentLines;   // comment-only lines above the header
  std::vector<size_t> directiveLines; // header included, in order
  size_t begin = 0;                   // first line of the block's span
  size_t end = 0;                     // one past its last directive line
};

enum class LineKind {
  Other,   // source code or any other text
  Blank,   // empty or only blanks
  Comment, // starts with a comment leader, no check line
  Check,   // a directive of any prefix named by a RUN line
};

struct BlockScan {
  std::vector<LineKind> kinds; // of each line
  // In file order; the block before the first LABEL comes first when it
  // has directives.
  std::vector<ExistingBlock> blocks;
  bool hasLabels = false;
  // The directive on each line, when it is one of the prefixes.
  std::vector<std::optional<Directive>> directives;
};

// What decides the kind of each line.
struct ScanSettings {
  std::vector<std::string> prefixes;        // updated check prefixes
  std::vector<std::string> otherPrefixes;   // other prefixes of RUN lines
  std::vector<std::string> commentPrefixes; // empty: COM and RUN
  // Comment leaders ("; ", "//"): a line starting with one (blanks
  // trimmed) that is no directive is a comment line.
  std::vector<std::string> commentLeaders;
  // Lines that are never comments of a block (RUN lines, the line of
  // remembered options).
  std::vector<size_t> reservedLines;
};

BlockScan scanBlocks(const TestFile &file, const ScanSettings &settings);

// A block of the new file, in output order.
struct PlannedBlock {
  // The existing block it replaces or keeps; none for an inserted block.
  std::optional<size_t> existing;
  // Keep the existing block's lines exactly.
  bool keep = false;
  // The lines to write (without line breaks) when not kept. For a block
  // that replaces an existing one, its comment lines stay above these.
  std::vector<std::string> lines;
};

struct AssembledFile {
  std::vector<FileLine> lines;
  // Set when blocks would have to move across other text: nothing else is
  // then set.
  std::optional<std::string> reorderError;
  // For each new line, the planned block it belongs to (index into the
  // plan), or -1.
  std::vector<long> blockOfLine;
};

// The file with the planned blocks. Existing blocks that no planned block
// names are removed with their comment lines. An inserted block follows
// the planned block before it, after a blank line when the existing blocks
// stand apart by blank lines.
AssembledFile assembleFile(const TestFile &file, const BlockScan &scan,
                           const std::vector<PlannedBlock> &plan);

} // namespace trovex::suite
