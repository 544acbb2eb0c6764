// The merge of several runs' line lists: a longest-common-subsequence
// alignment of each list against the merged list so far, then an ordering
// pass that keeps each run's order and puts widely shared lines first.
#include "suite/LineAlignment.h"

#include <algorithm>
#include <cstdint>

namespace trovex::suite {

namespace {

// Above this many cells the table is not built: the lists are then aligned
// on their common start and end only.
constexpr size_t kMaxTableCells = size_t(1) << 25;

// The index pairs (i in a, j in b) of a longest common subsequence.
template <typename Equal>
std::vector<std::pair<size_t, size_t>> commonSubsequence(size_t n, size_t m,
                                                         Equal equal) {
  std::vector<std::pair<size_t, size_t>> pairs;
  size_t head = 0;
  while (head < n && head < m && equal(head, head)) {
    pairs.emplace_back(head, head);
    ++head;
  }
  size_t tail = 0;
  while (tail < n - head && tail < m - head &&
         equal(n - 1 - tail, m - 1 - tail))
    ++tail;
  size_t rows = n - head - tail;
  size_t cols = m - head - tail;
  if (rows > 0 && cols > 0 && (rows + 1) * (cols + 1) <= kMaxTableCells) {
    // table[i][j]: the length of a longest common subsequence of the
    // middle parts from i and from j on.
    std::vector<uint32_t> table((rows + 1) * (cols + 1), 0);
    auto at = [&](size_t i, size_t j) -> uint32_t & {
      return table[i * (cols + 1) + j];
    };
    for (size_t i = rows; i-- > 0;)
      for (size_t j = cols; j-- > 0;)
        at(i, j) = equal(head + i, head + j)
                       ? at(i + 1, j + 1) + 1
                       : std::max(at(i + 1, j), at(i, j + 1));
    size_t i = 0, j = 0;
    while (i < rows && j < cols) {
      if (equal(head + i, head + j)) {
        pairs.emplace_back(head + i, head + j);
        ++i;
        ++j;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  for (size_t k = tail; k > 0; --k)
    pairs.emplace_back(n - k, m - k);
  return pairs;
}

// A merged entry: its key and the runs (lists) that hold it.
template <typename T> struct Entry {
  T value;
  std::vector<size_t> runs;
};

template <typename T>
std::vector<Entry<T>> mergeLists(
    const std::vector<std::optional<std::vector<T>>> &lists) {
  std::vector<Entry<T>> merged;
  for (size_t r = 0; r < lists.size(); ++r) {
    if (!lists[r])
      continue;
    const std::vector<T> &list = *lists[r];
    std::vector<std::pair<size_t, size_t>> pairs = commonSubsequence(
        merged.size(), list.size(),
        [&](size_t i, size_t j) { return merged[i].value == list[j]; });
    std::vector<Entry<T>> next;
    size_t i = 0, j = 0;
    auto flushUntil = [&](size_t iEnd, size_t jEnd) {
      for (; i < iEnd; ++i)
        next.push_back(std::move(merged[i]));
      for (; j < jEnd; ++j)
        next.push_back({list[j], {r}});
    };
    for (auto [pi, pj] : pairs) {
      flushUntil(pi, pj);
      Entry<T> entry = std::move(merged[i]);
      entry.runs.push_back(r);
      next.push_back(std::move(entry));
      ++i;
      ++j;
    }
    flushUntil(merged.size(), list.size());
    merged = std::move(next);
  }

  // Reorder where the runs leave the order free: repeatedly take, among the
  // entries whose earlier entries of the same runs are all placed, the one
  // shared by most runs, then the one of the earliest run, then the first.
  size_t n = merged.size();
  std::vector<bool> placed(n, false);
  std::vector<Entry<T>> ordered;
  ordered.reserve(n);
  size_t runCount = lists.size();
  // For each run, the index of its next unplaced entry.
  std::vector<std::vector<size_t>> runEntries(runCount);
  for (size_t e = 0; e < n; ++e)
    for (size_t r : merged[e].runs)
      runEntries[r].push_back(e);
  std::vector<size_t> cursor(runCount, 0);
  for (size_t step = 0; step < n; ++step) {
    size_t best = n;
    for (size_t r = 0; r < runCount; ++r) {
      if (cursor[r] >= runEntries[r].size())
        continue;
      size_t e = runEntries[r][cursor[r]];
      bool ready = true;
      for (size_t other : merged[e].runs)
        if (runEntries[other][cursor[other]] != e)
          ready = false;
      if (!ready)
        continue;
      if (best == n || merged[e].runs.size() > merged[best].runs.size() ||
          (merged[e].runs.size() == merged[best].runs.size() &&
           (merged[e].runs.front() < merged[best].runs.front() ||
            (merged[e].runs.front() == merged[best].runs.front() &&
             e < best))))
        best = e;
    }
    if (best == n) // cannot happen: the merged order itself is valid
      break;
    placed[best] = true;
    for (size_t r : merged[best].runs)
      ++cursor[r];
    ordered.push_back(std::move(merged[best]));
  }
  return ordered;
}

} // namespace

std::vector<AlignedLine>
alignRuns(const std::vector<std::optional<std::vector<CheckLine>>> &lists) {
  std::vector<AlignedLine> out;
  for (Entry<CheckLine> &entry : mergeLists(lists))
    out.push_back({std::move(entry.value), std::move(entry.runs)});
  return out;
}

std::vector<std::string>
mergeKeyOrders(const std::vector<std::vector<std::string>> &lists) {
  std::vector<std::optional<std::vector<std::string>>> optional(lists.begin(),
                                                                lists.end());
  std::vector<std::string> out;
  for (Entry<std::string> &entry : mergeLists(optional))
    out.push_back(std::move(entry.value));
  return out;
}

PrefixAssignment
assignPrefixes(const std::vector<AlignedLine> &merged,
               const std::vector<std::vector<std::string>> &runPrefixes) {
  // Each prefix in RUN-line order with the runs that name it.
  std::vector<std::pair<std::string, std::vector<size_t>>> owners;
  for (size_t r = 0; r < runPrefixes.size(); ++r)
    for (const std::string &prefix : runPrefixes[r]) {
      auto it = std::find_if(owners.begin(), owners.end(),
                             [&](const auto &o) { return o.first == prefix; });
      if (it == owners.end())
        owners.push_back({prefix, {r}});
      else if (it->second.back() != r)
        it->second.push_back(r);
    }
  PrefixAssignment result;
  for (size_t k = 0; k < merged.size(); ++k) {
    const AlignedLine &line = merged[k];
    auto owner = std::find_if(owners.begin(), owners.end(), [&](const auto &o) {
      return o.second == line.runs;
    });
    if (owner == owners.end()) {
      result.conflict = PrefixConflict{line.line, line.runs, k};
      result.lines.clear();
      return result;
    }
    result.lines.push_back({owner->first, line.line});
  }
  return result;
}

} // namespace trovex::suite
