// Finding the check blocks of a test file and rebuilding the file around
// the planned blocks, copying every other line unchanged.
#include "suite/BlockPlan.h"

#include <algorithm>

namespace trovex::suite {

namespace {

bool isBlankLine(const FileLine &line) { return trimBlanks(line.text).empty(); }

} // namespace

BlockScan scanBlocks(const TestFile &file, const ScanSettings &settings) {
  BlockScan scan;
  size_t count = file.lines.size();
  std::vector<bool> reserved(count, false);
  for (size_t line : settings.reservedLines)
    if (line < count)
      reserved[line] = true;
  scan.directives.resize(count);
  std::vector<bool> checkLine(count, false);
  std::vector<std::string> allPrefixes = settings.prefixes;
  allPrefixes.insert(allPrefixes.end(), settings.otherPrefixes.begin(),
                     settings.otherPrefixes.end());
  for (size_t i = 0; i < count; ++i) {
    if (reserved[i])
      continue;
    std::optional<Directive> directive = findDirective(
        file.lines[i].text, allPrefixes, settings.commentPrefixes);
    if (!directive)
      continue;
    checkLine[i] = true;
    if (directive->prefixIndex < settings.prefixes.size())
      scan.directives[i] = std::move(directive);
  }
  scan.kinds.assign(count, LineKind::Other);
  for (size_t i = 0; i < count; ++i) {
    if (checkLine[i])
      scan.kinds[i] = LineKind::Check;
    else if (trimBlanks(file.lines[i].text).empty())
      scan.kinds[i] = LineKind::Blank;
  }
  auto isComment = [&](size_t i) {
    if (reserved[i] || checkLine[i])
      return false;
    std::string_view text = trimBlanks(file.lines[i].text);
    for (const std::string &leader : settings.commentLeaders) {
      std::string_view core = trimBlanks(leader);
      if (!core.empty() && text.substr(0, core.size()) == core)
        return true;
    }
    return false;
  };

  for (size_t i = 0; i < count; ++i)
    if (scan.kinds[i] == LineKind::Other && isComment(i))
      scan.kinds[i] = LineKind::Comment;

  std::optional<size_t> previousDirective;
  for (size_t i = 0; i < count; ++i) {
    if (!scan.directives[i])
      continue;
    bool label = scan.directives[i]->isLabel;
    // LABEL lines on consecutive lines (one per prefix) open one block.
    bool continuesHeader = label && previousDirective &&
                           *previousDirective + 1 == i &&
                           !scan.blocks.empty() &&
                           !scan.blocks.back().headerLines.empty() &&
                           scan.blocks.back().headerLines.back() ==
                               *previousDirective;
    if (label && !continuesHeader) {
      scan.hasLabels = true;
      ExistingBlock block;
      size_t top = i;
      while (top > 0 && scan.kinds[top - 1] == LineKind::Comment)
        --top;
      for (size_t c = top; c < i; ++c)
        block.commentLines.push_back(c);
      block.begin = top;
      scan.blocks.push_back(std::move(block));
    } else if (scan.blocks.empty()) {
      ExistingBlock head;
      head.begin = i;
      scan.blocks.push_back(std::move(head));
    }
    ExistingBlock &block = scan.blocks.back();
    if (label)
      block.headerLines.push_back(i);
    block.directiveLines.push_back(i);
    block.end = i + 1;
    previousDirective = i;
  }
  return scan;
}

AssembledFile assembleFile(const TestFile &file, const BlockScan &scan,
                           const std::vector<PlannedBlock> &plan) {
  AssembledFile out;
  const std::string &brk = file.lineBreak;
  auto emitOld = [&](size_t line, long block) {
    out.lines.push_back(file.lines[line]);
    out.blockOfLine.push_back(block);
  };
  auto emitNew = [&](const std::string &text, long block) {
    out.lines.push_back({text, brk});
    out.blockOfLine.push_back(block);
  };
  // The blank line written between two blocks that did not stand together.
  const std::string separator;

  // Lines that belong to an existing block and are managed by the plan.
  size_t count = file.lines.size();
  std::vector<bool> managed(count, false);
  for (const ExistingBlock &block : scan.blocks) {
    for (size_t line : block.directiveLines)
      managed[line] = true;
    for (size_t line : block.commentLines)
      managed[line] = true;
  }

  // The content of planned block p, written in place of an existing span.
  auto emitBlock = [&](size_t p) {
    const PlannedBlock &planned = plan[p];
    long id = static_cast<long>(p);
    if (!planned.existing) {
      for (const std::string &text : planned.lines)
        emitNew(text, id);
      return;
    }
    const ExistingBlock &block = scan.blocks[*planned.existing];
    if (planned.keep) {
      for (size_t line = block.begin; line < block.end; ++line)
        emitOld(line, id);
      return;
    }
    for (size_t line : block.commentLines)
      emitOld(line, id);
    for (const std::string &text : planned.lines)
      emitNew(text, id);
    // Other lines inside the span (blank lines, other prefixes' checks)
    // stay, after the new lines.
    for (size_t line = block.begin; line < block.end; ++line)
      if (!managed[line])
        emitOld(line, id);
  };

  if (!scan.hasLabels) {
    // One block: the span from the first to the last directive, or a new
    // block appended at the end of the file.
    if (scan.blocks.empty()) {
      for (size_t line = 0; line < count; ++line)
        emitOld(line, -1);
      if (!out.lines.empty() && out.lines.back().brk.empty())
        out.lines.back().brk = brk;
      bool first = true;
      for (size_t p = 0; p < plan.size(); ++p) {
        if (plan[p].lines.empty())
          continue;
        if (first ? !out.lines.empty() && !isBlankLine(out.lines.back())
                  : true)
          emitNew(separator, -1);
        first = false;
        emitBlock(p);
      }
    } else {
      const ExistingBlock &block = scan.blocks[0];
      for (size_t line = 0; line < block.begin; ++line)
        emitOld(line, -1);
      bool emitted = false;
      for (size_t p = 0; p < plan.size(); ++p) {
        if (plan[p].existing == std::optional<size_t>(0)) {
          emitBlock(p);
          emitted = true;
        }
      }
      if (!emitted)
        for (size_t line = block.begin; line < block.end; ++line)
          if (!managed[line])
            emitOld(line, -1);
      for (size_t line = block.end; line < count; ++line)
        emitOld(line, -1);
    }
  } else {
    // Blocks with labels. Paired blocks take the existing blocks' places in
    // output order; inserted blocks follow the block before them.
    std::vector<long> planOfExisting(scan.blocks.size(), -1);
    std::vector<size_t> pairedInOutputOrder;
    for (size_t p = 0; p < plan.size(); ++p)
      if (plan[p].existing) {
        planOfExisting[*plan[p].existing] = static_cast<long>(p);
        pairedInOutputOrder.push_back(*plan[p].existing);
      }
    std::vector<size_t> pairedInFileOrder = pairedInOutputOrder;
    std::sort(pairedInFileOrder.begin(), pairedInFileOrder.end());
    if (pairedInFileOrder != pairedInOutputOrder) {
      for (size_t b = 0; b + 1 < scan.blocks.size(); ++b) {
        size_t from = scan.blocks[b].end, to = scan.blocks[b + 1].begin;
        for (size_t i = from; i < to; ++i)
          if (scan.kinds[i] == LineKind::Other) {
            out.reorderError =
                "the blocks' order changed and other text stands between "
                "them (line " +
                std::to_string(i + 1) + ")";
            out.lines.clear();
            out.blockOfLine.clear();
            return out;
          }
      }
    }
    std::vector<long> slotContent(scan.blocks.size(), -1);
    for (size_t k = 0; k < pairedInFileOrder.size(); ++k)
      slotContent[pairedInFileOrder[k]] =
          planOfExisting[pairedInOutputOrder[k]];
    // The inserted blocks written after each paired one, and those that
    // come before every paired block (at the start of the check region).
    std::vector<std::vector<size_t>> chainAfter(plan.size());
    std::vector<size_t> leading;
    long lastPaired = -1;
    for (size_t p = 0; p < plan.size(); ++p) {
      if (plan[p].existing)
        lastPaired = static_cast<long>(p);
      else if (lastPaired < 0)
        leading.push_back(p);
      else
        chainAfter[size_t(lastPaired)].push_back(p);
    }
    // Inserted blocks stand apart by a blank line unless the existing
    // blocks follow each other without one.
    bool blankBetween = scan.blocks.size() < 2;
    for (size_t b = 0; b + 1 < scan.blocks.size(); ++b)
      for (size_t i = scan.blocks[b].end; i < scan.blocks[b + 1].begin; ++i)
        if (scan.kinds[i] == LineKind::Blank)
          blankBetween = true;

    bool leadingWritten = false;
    size_t line = 0;
    size_t nextBlock = 0;
    while (line < count) {
      if (nextBlock >= scan.blocks.size() ||
          line != scan.blocks[nextBlock].begin) {
        emitOld(line, -1);
        ++line;
        continue;
      }
      size_t b = nextBlock++;
      const ExistingBlock &block = scan.blocks[b];
      if (!leadingWritten) {
        leadingWritten = true;
        for (size_t p : leading) {
          emitBlock(p);
          if (blankBetween)
            emitNew(separator, -1);
        }
      }
      line = block.end;
      long p = slotContent[b];
      if (p >= 0) {
        emitBlock(size_t(p));
        for (size_t q : chainAfter[size_t(p)]) {
          if (blankBetween)
            emitNew(separator, -1);
          emitBlock(q);
        }
        continue;
      }
      // Removed: its lines go, and so does the blank line that separated
      // it from its neighbour.
      for (size_t i = block.begin; i < block.end; ++i)
        if (!managed[i])
          emitOld(i, -1);
      if (!out.lines.empty() && out.blockOfLine.back() == -1 &&
          isBlankLine(out.lines.back()) && b > 0) {
        out.lines.pop_back();
        out.blockOfLine.pop_back();
      } else if (line < count && scan.kinds[line] == LineKind::Blank &&
                 nextBlock < scan.blocks.size() &&
                 scan.blocks[nextBlock].begin > line) {
        ++line;
      }
    }
  }

  // The final-newline state of the file is kept: only the last line lacks
  // a break, and only when it did before.
  bool endedWithBreak = file.lines.empty() || !file.lines.back().brk.empty();
  for (FileLine &l : out.lines)
    if (l.brk.empty())
      l.brk = brk;
  if (!endedWithBreak && !out.lines.empty())
    out.lines.back().brk.clear();
  return out;
}

} // namespace trovex::suite
