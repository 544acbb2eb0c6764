// The value readers: booleans, tri-state booleans, unsigned integers with a
// radix prefix, and enumerated values looked up in a choice table.
//
// Failures are reported through the option's reportError so the message
// names the program and the option; the readers keep nothing of the text.
#include "support/options/ValueReader.h"

#include "support/options/HelpPrinter.h"
#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"
#include "support/text/NumberReader.h"

#include <algorithm>
#include <limits>
#include <string>

namespace trovex::cl {

namespace {
// 1 for a true text, 0 for a false one, -1 otherwise.
int boolFromText(std::string_view text) {
  // An empty text counts as true. Only these exact spellings are accepted, so mixed case such as
  // "tRUE", or words like "yes", fall through to -1.
  if (text.empty() || text == "1" || text == "true" || text == "TRUE" ||
      text == "True")
    return 1;
  if (text == "0" || text == "false" || text == "FALSE" || text == "False")
    return 0;
  return -1;
}

// "'TEXT'" followed by rest. Built by appending: the equivalent
// "'" + std::string(text) + ... draws a false overlap warning from g++ 12.
std::string quotedValue(std::string_view text, std::string_view rest) {
  std::string message;
  // Room for both texts plus the two quote characters, so the four appends below never reallocate.
  message.reserve(text.size() + rest.size() + 2);
  message += '\'';
  message += text;
  message += '\'';
  message += rest;
  return message;
}

// Whatever reportError returns is passed back unchanged as the reader's failure result.
bool reportBadBool(const OptionBase &option, std::string_view argName,
                   std::string_view text) {
  return option.reportError(
      quotedValue(text, " is invalid value for boolean argument! Try 0 or 1"),
      argName);
}

} // namespace

bool readBool(const OptionBase &option, std::string_view argName,
              std::string_view text, bool &out) {
  int value = boolFromText(text);
  if (value < 0)
    return reportBadBool(option, argName, text);
  // out is written only once the text is recognised; on a bad text it keeps its earlier value.
  out = value == 1;
  return false;
}

bool readTriBool(const OptionBase &option, std::string_view argName,
                 std::string_view text, TriBool &out) {
  int value = boolFromText(text);
  if (value < 0)
    return reportBadBool(option, argName, text);
  // TriUnset is never produced here; a successful read always yields TriTrue or TriFalse.
  out = value == 1 ? TriTrue : TriFalse;
  return false;
}

bool readUnsigned32(const OptionBase &option, std::string_view argName,
                    std::string_view text, uint32_t &out) {
  uint64_t value = 0;
  // The text is read into 64 bits and then range-checked, so "4294967296" parses but exceeds the
  // uint32_t maximum and is reported the same way as malformed text.
  if (!readWholeUnsigned(text, kRadixFromPrefix, value) ||
      value > std::numeric_limits<uint32_t>::max())
    return option.reportError(
        quotedValue(text, " value invalid for uint argument!"), argName);
  out = uint32_t(value);
  return false;
}

bool readUnsigned64(const OptionBase &option, std::string_view argName,
                    std::string_view text, uint64_t &out) {
  if (!readWholeUnsigned(text, kRadixFromPrefix, out))
    return option.reportError(
        quotedValue(text, " value invalid for ulong argument!"), argName);
  return false;
}

// Entries are appended in declaration order and duplicates are kept, so parse and findValue see
// the first matching entry. For an unnamed option, each entry name is also registered with the
// OptionRegistry as a literal name of that option.
void EnumReader::addChoices(OptionBase &option, const choices &list) {
  for (const EnumEntry &e : list.entries) {
    entries_.push_back(e);
    if (option.name().empty())
      OptionRegistry::get().addLiteralName(option, e.name);
  }
}

bool EnumReader::parse(const OptionBase &option, std::string_view argName,
                       std::string_view text, int64_t &out) const {
  // An unnamed option is named by the entry itself.
  std::string_view wanted = option.name().empty() ? argName : text;
  // A linear scan where the first entry with an equal name wins.
  for (const EnumEntry &e : entries_) {
    if (e.name == wanted) {
      out = e.value;
      return false;
    }
  }
  return option.reportError(
      "Cannot find option named '" + std::string(wanted) + "'!", argName);
}

// A linear scan that returns the first entry holding value, so with duplicate values the earlier
// entry is the one named in the value line.
const EnumEntry *EnumReader::findValue(int64_t value) const {
  for (const EnumEntry &e : entries_)
    if (e.value == value)
      return &e;
  return nullptr;
}

namespace {
bool entrySkipped(const OptionBase &option, const EnumEntry &e) {
  // An entry with neither a name nor help is left out of the value list when the value may be
  // omitted. The bare-flag line printed by printHelp already stands for it.
  return option.effectiveValueRule() == ValueAllowed && e.name.empty() &&
         e.help.empty();
}
} // namespace

size_t EnumReader::helpWidth(const OptionBase &option) const {
  size_t width = 0;
  if (!option.name().empty()) {
    // The 8 is the length of "=<value>". For an option "O" with entries "fast" and an unnamed one,
    // width is max(1+8, 4+8, 7+8) = 15.
    width = nameWidth(option.name()) + 8;
    for (const EnumEntry &e : entries_) {
      if (entrySkipped(option, e))
        continue;
      // An empty entry name is shown as "<empty>", which is 7 characters wide.
      size_t length = e.name.empty() ? 7 : e.name.size();
      width = std::max(width, length + 8);
    }
    return width;
  }
  // For an unnamed option, each entry name is listed as a flag of its own.
  for (const EnumEntry &e : entries_)
    width = std::max(width, e.name.size() + 8);
  return width;
}

void EnumReader::printHelp(OutStream &out, const OptionBase &option,
                           size_t globalWidth) const {
  std::string_view name = option.name();
  if (!name.empty()) {
    // When the value may be omitted and some entry has an empty name, the bare "-name" form is
    // listed before the "=<value>" form.
    if (option.effectiveValueRule() == ValueAllowed) {
      bool hasEmpty = std::any_of(entries_.begin(), entries_.end(),
                                  [](const EnumEntry &e) {
                                    return e.name.empty();
                                  });
      if (hasEmpty) {
        out << "  " << dashPrefix(name) << name;
        writeHelpText(out, option.helpText(), globalWidth, nameWidth(name));
      }
    }
    out << "  " << dashPrefix(name) << name << "=<value>";
    writeHelpText(out, option.helpText(), globalWidth, nameWidth(name) + 8);
    for (const EnumEntry &e : entries_) {
      if (entrySkipped(option, e))
        continue;
      // Value lines are indented under the option and start with '='. An empty name is printed as
      // "<empty>".
      out << "    =" << (e.name.empty() ? std::string_view("<empty>")
                                        : e.name);
      if (e.help.empty())
        out << "\n";
      else
        writeChoiceText(out, e.help, globalWidth,
                        e.name.size() + 8 + (e.name.empty() ? 7 : 0));
    }
    return;
  }
  // An unnamed option prints its own help as a heading, followed by one flag line per entry.
  if (!option.helpText().empty())
    out << "  " << option.helpText() << "\n";
  for (const EnumEntry &e : entries_) {
    out << "    " << "  " << dashPrefix(e.name) << e.name;
    writeHelpText(out, e.help, globalWidth, e.name.size() + 8);
  }
}

void EnumReader::printValue(OutStream &out, const OptionBase &option,
                            size_t globalWidth, int64_t value,
                            int64_t defaultValue) const {
  out << "  ";
  printOptionNameLine(out, option, globalWidth);
  const EnumEntry *current = findValue(value);
  // The current value matches no entry, so nothing is printed for the default either.
  if (!current) {
    out << "= *unknown option value*\n";
    return;
  }
  out << "= " << current->name;
  // Names shorter than 8 characters are padded out to 8. For example, "fast" gets 4 spaces before
  // the default.
  out.indent(current->name.size() < 8 ? unsigned(8 - current->name.size())
                                      : 0);
  const EnumEntry *dflt = findValue(defaultValue);
  // A default held by no entry prints as "(default: )".
  out << " (default: " << (dflt ? dflt->name : std::string_view()) << ")\n";
}

} // namespace trovex::cl
