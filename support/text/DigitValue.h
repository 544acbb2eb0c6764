// The value of one digit character, for the shared number reader
// (NumberReader.h), which every reader of numbers goes through.
#pragma once

namespace trovex {

// The value of c as a digit of radix (2 to 36; letters in either case stand
// for 10 to 35), or -1 when c is not such a digit.
int digitValue(char c, unsigned radix);

} // namespace trovex
