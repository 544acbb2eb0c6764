// Tests for the small character sets that readers of check files, options
// and patterns skip or split at, each named by the characters it holds.
//
// Header only: plain functions on one character, nothing kept.
#pragma once

namespace trovex {

// Space and horizontal tab.
inline bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

// The six ASCII white-space characters: space, tab, line feed, vertical
// tab, form feed and carriage return.
inline bool isAsciiWhitespace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace trovex
