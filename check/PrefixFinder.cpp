// One memmem per prefix and occurrence: an occurrence found stays valid
// until the text's start passes it.
#include "check/PrefixFinder.h"

#include <string.h>

namespace trovex {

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
      next = prefix.size() <= text.size()
                 ? static_cast<const char *>(
                       memmem(start, text.size(), prefix.data(), prefix.size()))
                 : nullptr;
      if (prefix.empty())
        next = start;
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
