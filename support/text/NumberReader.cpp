// The shared unsigned-number reader; see NumberReader.h. Works on views
// only and keeps nothing.
#include "support/text/NumberReader.h"

#include "support/text/DigitValue.h"

namespace trovex {

RadixPrefix radixPrefixOf(std::string_view text) {
  if (text.size() < 2 || text[0] != '0')
    return {};
  // A "0" before a decimal digit selects octal with that "0" as the whole prefix: "017" gives
  // radix 8 and length 1, so the digits "17" read as 15.
  char marker = text[1];
  if (marker == 'x' || marker == 'X')
    return {16, 2};
  if (marker == 'b' || marker == 'B')
    return {2, 2};
  if (marker == 'o')
    return {8, 2};
  if (marker >= '0' && marker <= '9')
    return {8, 1};
  return {};
}

bool consumeUnsigned(std::string_view &text, unsigned radix, uint64_t &value) {
  RadixPrefix prefix{radix, 0};
  // Only kRadixFromPrefix looks for a prefix; an explicit radix reads digits from the first byte.
  if (radix == kRadixFromPrefix)
    prefix = radixPrefixOf(text);
  std::string_view digits = text.substr(prefix.length);
  uint64_t result = 0;
  size_t count = 0;
  for (; count < digits.size(); ++count) {
    int digit = digitValue(digits[count], prefix.radix);
    if (digit < 0)
      break;
    // An overflow in either step fails at once, before text or value is written.
    if (__builtin_mul_overflow(result, prefix.radix, &result) ||
        __builtin_add_overflow(result, uint64_t(digit), &result))
      return false;
  }
  // No digit after the prefix also fails, so "0xg" leaves text unchanged.
  if (count == 0)
    return false;
  text = digits.substr(count);
  value = result;
  return true;
}

bool readWholeUnsigned(std::string_view text, unsigned radix,
                       uint64_t &value) {
  uint64_t result;
  // The local result keeps value untouched when the digits are followed by other text.
  if (!consumeUnsigned(text, radix, result) || !text.empty())
    return false;
  value = result;
  return true;
}

} // namespace trovex
