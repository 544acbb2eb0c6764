// Value readers: turn the text of an option value into a typed value and
// report malformed text through the option, with the library's messages.
//
// Readers hold no state except the enumerated reader, whose entry table
// keeps views of the declaring texts (string literals). Values are copied
// out of the argument text, so nothing points into the parse's words.
#pragma once

#include "support/options/OptionBase.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace trovex::cl {

// A bool that also remembers "never given".
enum TriBool : uint8_t { TriUnset = 0, TriTrue = 1, TriFalse = 2 };

// Each reads text for option and reports a malformed text through its
// reportError under argName. Returns true on failure.
[[nodiscard]] bool readBool(const OptionBase &option, std::string_view argName,
                            std::string_view text, bool &out);
[[nodiscard]] bool readTriBool(const OptionBase &option,
                               std::string_view argName, std::string_view text,
                               TriBool &out);
[[nodiscard]] bool readUnsigned32(const OptionBase &option,
                                  std::string_view argName,
                                  std::string_view text, uint32_t &out);
[[nodiscard]] bool readUnsigned64(const OptionBase &option,
                                  std::string_view argName,
                                  std::string_view text, uint64_t &out);

// The reader of one value type: its default ValueRule, its value name for
// the help, the parse, and the text of a value for the value lines.
template <typename T> struct ValueReader;

template <> struct ValueReader<bool> {
  ValueRule defaultRule(const OptionBase &) const { return ValueAllowed; }
  std::string_view valueName() const { return {}; }
  [[nodiscard]] bool parse(const OptionBase &o, std::string_view argName,
                           std::string_view text, bool &out) const {
    return readBool(o, argName, text, out);
  }
  std::string valueText(bool value) const { return value ? "1" : "0"; }
};

template <> struct ValueReader<TriBool> {
  ValueRule defaultRule(const OptionBase &) const { return ValueAllowed; }
  std::string_view valueName() const { return {}; }
  [[nodiscard]] bool parse(const OptionBase &o, std::string_view argName,
                           std::string_view text, TriBool &out) const {
    return readTriBool(o, argName, text, out);
  }
  std::string valueText(TriBool value) const {
    return std::to_string(unsigned(value));
  }
};

template <> struct ValueReader<uint32_t> {
  ValueRule defaultRule(const OptionBase &) const { return ValueNeeded; }
  std::string_view valueName() const { return "uint"; }
  [[nodiscard]] bool parse(const OptionBase &o, std::string_view argName,
                           std::string_view text, uint32_t &out) const {
    return readUnsigned32(o, argName, text, out);
  }
  std::string valueText(uint32_t value) const { return std::to_string(value); }
};

template <> struct ValueReader<uint64_t> {
  ValueRule defaultRule(const OptionBase &) const { return ValueNeeded; }
  std::string_view valueName() const { return "ulong"; }
  [[nodiscard]] bool parse(const OptionBase &o, std::string_view argName,
                           std::string_view text, uint64_t &out) const {
    return readUnsigned64(o, argName, text, out);
  }
  std::string valueText(uint64_t value) const { return std::to_string(value); }
};

template <> struct ValueReader<std::string> {
  ValueRule defaultRule(const OptionBase &) const { return ValueNeeded; }
  std::string_view valueName() const { return "string"; }
  [[nodiscard]] bool parse(const OptionBase &, std::string_view,
                           std::string_view text, std::string &out) const {
    out.assign(text);
    return false;
  }
  std::string valueText(const std::string &value) const { return value; }
};

// The reader of enumerated values: a table of (name, value, help) entries
// built from cl::choices. An option without a name is selected by the entry
// names themselves and takes no value.
class EnumReader {
public:
  ValueRule defaultRule(const OptionBase &option) const {
    return option.name().empty() ? ValueDisallowed : ValueNeeded;
  }
  std::string_view valueName() const { return {}; }
  // Appends the entries; for an unnamed option each entry name becomes a
  // name of the option in its scopes.
  void addChoices(OptionBase &option, const choices &list);
  // Looks up text (for an unnamed option: argName). Returns true on failure
  // after reporting "Cannot find option named '...'!".
  [[nodiscard]] bool parse(const OptionBase &option, std::string_view argName,
                           std::string_view text, int64_t &out) const;
  const std::vector<EnumEntry> &entries() const { return entries_; }
  // The entry holding value, or null.
  const EnumEntry *findValue(int64_t value) const;

  // Help entry and value line of an enumerated option (see HelpPrinter).
  size_t helpWidth(const OptionBase &option) const;
  void printHelp(OutStream &out, const OptionBase &option,
                 size_t globalWidth) const;
  void printValue(OutStream &out, const OptionBase &option, size_t globalWidth,
                  int64_t value, int64_t defaultValue) const;

private:
  std::vector<EnumEntry> entries_;
};

// The reader used for values of type T: enumerations other than TriBool
// use the EnumReader.
template <typename T>
using ReaderFor =
    std::conditional_t<std::is_enum_v<T> && !std::is_same_v<T, TriBool>,
                       EnumReader, ValueReader<T>>;

} // namespace trovex::cl
