// The value of one digit character, for every reader of numbers: option
// values, format-string indexes, numeric blocks and captured numbers.
#pragma once

namespace trovex {

// The value of c as a digit of radix (2 to 36; letters in either case stand
// for 10 to 35), or -1 when c is not such a digit.
int digitValue(char c, unsigned radix);

} // namespace trovex
