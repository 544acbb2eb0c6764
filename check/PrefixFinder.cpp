// One search per prefix and occurrence: an occurrence found stays valid
// until the text's start passes it.
#include "check/PrefixFinder.h"

#include <cstring>
#include <string.h>

namespace trovex {

namespace {

// The first occurrence of needle (not empty) in [start, end), or null.
// Directives stand a few bytes apart, where memmem's setup costs more than
// the search: the first byte is found with memchr and the rest compared.
// Once the comparisons have cost more than the bytes passed (texts full of
// the first byte), memmem goes on, so the search stays linear.
const char *findOccurrence(const char *start, const char *end,
                           std::string_view needle) {
  const size_t m = needle.size();
  if (size_t(end - start) < m)
    return nullptr;
  const char *const lastStart = end - m;
  size_t compared = 0;
  for (const char *p = start; p <= lastStart; ++p) {
    p = static_cast<const char *>(
        std::memchr(p, needle[0], size_t(lastStart - p) + 1));
    if (!p)
      return nullptr;
    if (std::memcmp(p + 1, needle.data() + 1, m - 1) == 0)
      return p;
    compared += m;
    if (compared > size_t(p - start) + 256)
      return static_cast<const char *>(
          memmem(p + 1, size_t(end - p - 1), needle.data(), m));
  }
  return nullptr;
}

} // namespace

PrefixFinder::PrefixFinder(const std::vector<std::string_view> &checkPrefixes,
                           const std::vector<std::string_view> &commentPrefixes) {
  prefixes_.assign(checkPrefixes.begin(), checkPrefixes.end());
  prefixes_.insert(prefixes_.end(), commentPrefixes.begin(),
                   commentPrefixes.end());
  next_.assign(prefixes_.size(), nullptr);
}

std::string_view PrefixFinder::find(std::string_view text) {
  const char *const start = text.data();
  const char *const end = start + text.size();
  // A text that ends elsewhere, or starts before the last one, is new.
  const bool fresh = end != end_ || start < start_ || start_ == nullptr;
  start_ = start;
  end_ = end;
  const char *best = nullptr;
  size_t bestSize = 0;
  for (size_t k = 0; k < prefixes_.size(); ++k) {
    const std::string_view prefix = prefixes_[k];
    const char *&next = next_[k];
    if (fresh || (next != nullptr && next < start)) {
      next = prefix.empty() ? start : findOccurrence(start, end, prefix);
    }
    if (next != nullptr &&
        (best == nullptr || next < best ||
         (next == best && prefix.size() > bestSize))) {
      best = next;
      bestSize = prefix.size();
    }
  }
  return best ? std::string_view(best, bestSize) : std::string_view();
}

} // namespace trovex
