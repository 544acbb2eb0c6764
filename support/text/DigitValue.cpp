/*
 * Maps a character to its digit value by range tests, then rejects any value not below radix.
 */
#include "support/text/DigitValue.h"

namespace trovex {

int digitValue(char c, unsigned radix) {
  int value = -1;
  if (c >= '0' && c <= '9')
    value = c - '0';
  else if (c >= 'a' && c <= 'z')
    value = c - 'a' + 10;
  else if (c >= 'A' && c <= 'Z')
    value = c - 'A' + 10;
  // For example 'g' gives 16, so radix 16 rejects it with -1.
  return value >= 0 && unsigned(value) < radix ? value : -1;
}

} // namespace trovex
