// The search for the next occurrence of any of the check and comment
// prefixes in a check file, as a literal search: of the occurrences that
// start leftmost, the longest, as the engine's search for the alternation
// of the prefixes finds (prefixes hold no metacharacter). The finder keeps
// views of the prefixes, which must outlive it, and pointers into the text
// it last searched.
#pragma once

#include <string_view>
#include <vector>

namespace trovex {

class PrefixFinder {
public:
  // Searches for every prefix of both lists.
  PrefixFinder(const std::vector<std::string_view> &checkPrefixes,
               const std::vector<std::string_view> &commentPrefixes);

  // The leftmost-longest occurrence of a prefix in text, or a view with no
  // data when there is none. Successive calls over texts that share their
  // end and start no earlier than the previous one reuse the occurrences
  // found before, so reading a whole file costs one pass per prefix.
  std::string_view find(std::string_view text);

private:
  std::vector<std::string_view> prefixes_;
  // Per prefix: its first occurrence at or after the last text's start,
  // nullptr when there is none before end_.
  std::vector<const char *> next_;
  const char *start_ = nullptr;
  const char *end_ = nullptr;
};

} // namespace trovex
