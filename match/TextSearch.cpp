// Linear substring searches. The exact search hands the work to memmem; the
// case-insensitive one folds ASCII capitals on the fly and keeps the
// needle's prefix function, so no byte of the text is examined twice.
#include "match/TextSearch.h"

#include <cstring>
#include <string.h>
#include <vector>

namespace trovex {

namespace {

inline unsigned char foldAscii(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a')
                                : c;
}

size_t findFolded(std::string_view text, std::string_view needle) {
  const size_t m = needle.size();
  if (m > text.size())
    return std::string_view::npos;
  std::vector<unsigned char> pattern(m);
  for (size_t i = 0; i < m; ++i)
    pattern[i] = foldAscii(static_cast<unsigned char>(needle[i]));
  // failure[i]: length of the longest proper border of pattern[0..i].
  std::vector<size_t> failure(m, 0);
  for (size_t i = 1, k = 0; i < m; ++i) {
    while (k > 0 && pattern[i] != pattern[k])
      k = failure[k - 1];
    if (pattern[i] == pattern[k])
      ++k;
    failure[i] = k;
  }
  const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
  const size_t n = text.size();
  const unsigned char first = pattern[0];
  size_t matched = 0;
  for (size_t i = 0; i < n; ++i) {
    if (matched == 0) {
      // Fast skip to the next possible start of a match.
      while (i < n && foldAscii(bytes[i]) != first)
        ++i;
      if (i == n)
        break;
      matched = 1;
    } else {
      unsigned char c = foldAscii(bytes[i]);
      while (matched > 0 && c != pattern[matched])
        matched = failure[matched - 1];
      if (c == pattern[matched])
        ++matched;
      else
        continue;
    }
    if (matched == m)
      return i + 1 - m;
  }
  return std::string_view::npos;
}

} // namespace

size_t findFixedString(std::string_view text, std::string_view needle,
                       bool ignoreCase) {
  if (needle.empty())
    return 0;
  if (ignoreCase)
    return findFolded(text, needle);
  const void *found =
      memmem(text.data(), text.size(), needle.data(), needle.size());
  if (!found)
    return std::string_view::npos;
  return static_cast<size_t>(static_cast<const char *>(found) - text.data());
}

} // namespace trovex
