// The help layout (list and categorized), the per-option help entries and
// value lines, and the version message with its host description.
//
// The help walks the active scope's table of the registry; it copies only
// pointers and sorts them, and empties the registry's extra help list after
// printing it.
#include "support/options/HelpPrinter.h"

#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#ifndef TROVEX_VERSION
// Fallback used when the build defines no version text, so printVersion always has something to
// print after "version".
#define TROVEX_VERSION "unknown"
#endif
#ifndef TROVEX_HOME_PAGE
#define TROVEX_HOME_PAGE "unknown"
#endif

namespace trovex::cl {

namespace {
// Writes globalWidth - firstIndent blanks so that the " - " of every entry lines up, e.g. global
// 20 and first 12 give 8 blanks; a left column already at or past the global width gets none, so
// the unsigned subtraction never wraps.
void writeIndent(OutStream &out, size_t globalWidth, size_t firstIndent) {
  out.indent(globalWidth > firstIndent ? unsigned(globalWidth - firstIndent)
                                       : 0);
}

// Writes the lines after the first: each after an indent, each ending in a
// newline; a final newline in the text makes no empty line.
void writeFurtherLines(OutStream &out, std::string_view rest, size_t indent) {
  // Each pass cuts off one line; when no newline is left the remainder is the last line and rest
  // becomes empty. An empty line inside the text, as in "a\n\nb", is still written as an indent
  // and a newline.
  while (!rest.empty()) {
    size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    out.indent(unsigned(indent));
    out << line << "\n";
    rest = end == std::string_view::npos ? std::string_view()
                                         : rest.substr(end + 1);
  }
}

// Text without a newline is all first line with an empty rest, so writeFurtherLines then writes
// nothing.
std::pair<std::string_view, std::string_view>
splitFirstLine(std::string_view text) {
  size_t end = text.find('\n');
  if (end == std::string_view::npos)
    return {text, {}};
  return {text.substr(0, end), text.substr(end + 1)};
}

// An option's own value_name attribute wins over the reader's name; when both are empty no value
// placeholder is printed or counted.
std::string_view effectiveValueName(const OptionBase &option,
                                    std::string_view readerValueName) {
  return option.valueName().empty() ? readerValueName : option.valueName();
}
} // namespace

// A one-character name gets "-" instead of "--", one character less than the general length + 7,
// so "v" counts 7 while "ab" counts 9.
size_t nameWidth(std::string_view name) {
  return name.size() == 1 ? 7 : name.size() + 7;
}

void writeHelpText(OutStream &out, std::string_view text, size_t globalWidth,
                   size_t firstIndent) {
  auto [first, rest] = splitFirstLine(text);
  writeIndent(out, globalWidth, firstIndent);
  out << " - " << first << "\n";
  writeFurtherLines(out, rest, globalWidth);
}

void writeChoiceText(OutStream &out, std::string_view text,
                     size_t globalWidth, size_t firstIndent) {
  auto [first, rest] = splitFirstLine(text);
  writeIndent(out, globalWidth, firstIndent);
  out << " - " << "  " << first << "\n";
  // Further lines get two more blanks than the first line's prefix so they line up with the text
  // after " - " and its two blanks.
  writeFurtherLines(out, rest, globalWidth + 2);
}

size_t basicHelpWidth(const OptionBase &option,
                      std::string_view readerValueName) {
  size_t width = nameWidth(option.name());
  std::string_view valueName = effectiveValueName(option, readerValueName);
  if (!valueName.empty())
    width += valueName.size() + (option.hasArgFlag(EatsPositionals) ? 6 : 3);
  return width;
}

void printBasicHelp(OutStream &out, const OptionBase &option,
                    std::string_view readerValueName, size_t globalWidth) {
  std::string_view name = option.name();
  out << "  " << dashPrefix(name) << name;
  std::string_view valueName = effectiveValueName(option, readerValueName);
  if (!valueName.empty()) {
    if (option.hasArgFlag(EatsPositionals))
      out << " <" << valueName << ">...";
    else if (option.effectiveValueRule() == ValueAllowed)
      out << "[=<" << valueName << ">]";
    else
      out << "=<" << valueName << ">";
  }
  // The width of what was just written is passed as firstIndent, so the padding fills up to the
  // shared column.
  writeHelpText(out, option.helpText(), globalWidth,
                basicHelpWidth(option, readerValueName));
}

void printPlainHelp(OutStream &out, const OptionBase &option,
                    size_t globalWidth) {
  std::string_view name = option.name();
  out << "  " << dashPrefix(name) << name;
  writeHelpText(out, option.helpText(), globalWidth, nameWidth(name));
}

void printOptionNameLine(OutStream &out, const OptionBase &option,
                         size_t globalWidth) {
  std::string_view name = option.name();
  out << "  " << dashPrefix(name) << name;
  // Pads by the name length alone, e.g. global width 20 and name "ab" give 18 blanks, so all value
  // lines put "= " in one column.
  out.indent(globalWidth > name.size() ? unsigned(globalWidth - name.size())
                                       : 0);
}

void printBasicValue(OutStream &out, const OptionBase &option,
                     size_t globalWidth, std::string_view valueText,
                     const std::string *defaultText) {
  printOptionNameLine(out, option, globalWidth);
  out << "= " << valueText;
  // Values shorter than 8 characters are padded to 8 so the "(default:" parts line up; longer
  // values get no padding.
  out.indent(valueText.size() < 8 ? unsigned(8 - valueText.size()) : 0);
  out << " (default: ";
  if (defaultText)
    out << *defaultText;
  else
    out << "*no default*";
  out << ")\n";
}

void printHelpText(OutStream &out, bool categorized, bool showHidden) {
  OptionRegistry &registry = OptionRegistry::get();
  CommandScope &scope = registry.activeScope();
  const std::string &program = registry.programName();

  // 1. The options to list, each once, under the first table key met. The
  // table is walked in key order, so an option with several names is listed
  // under its smallest one.
  std::vector<std::pair<std::string_view, OptionBase *>> options;
  for (const auto &[key, option] : scope.sortedEntries()) {
    // NeverShown options are left out always, HelpHidden ones only unless hidden help was asked
    // for.
    if (option->visibility() == NeverShown)
      continue;
    if (option->visibility() == HelpHidden && !showHidden)
      continue;
    OptionBase *candidate = option; // lambdas cannot capture bindings
    bool seen = std::any_of(options.begin(), options.end(), [&](const auto &e) {
      return e.second == candidate;
    });
    if (!seen)
      options.emplace_back(key, option);
  }

  // 2. The named scopes.
  std::vector<CommandScope *> named;
  // Only scopes with a name are listed as sub-commands; sorting by name makes the list independent
  // of registration order.
  for (CommandScope *s : registry.scopes())
    if (!s->name().empty())
      named.push_back(s);
  std::sort(named.begin(), named.end(),
            [](CommandScope *a, CommandScope *b) {
              return a->name() < b->name();
            });

  // 3.-4. Overview and usage.
  if (!registry.overview().empty())
    out << "OVERVIEW: " << registry.overview() << "\n";
  // Compared by address: the active scope is the top level only when it is that very object.
  bool topLevel = &scope == &registry.topLevelScope();
  if (topLevel) {
    out << "USAGE: " << program;
    if (named.size() > 2)
      out << " [subcommand]";
    out << " [options]";
  } else {
    if (!scope.description().empty())
      out << "SUBCOMMAND '" << scope.name() << "': " << scope.description()
          << "\n\n";
    out << "USAGE: " << program << " " << scope.name() << " [options]";
  }

  // 5. Positional options.
  for (OptionBase *positional : scope.positionals()) {
    if (!positional->name().empty())
      out << " --" << positional->name();
    out << " " << positional->helpText();
  }
  if (scope.consumeAfter())
    out << " " << scope.consumeAfter()->helpText();

  // 6. Sub-commands.
  if (topLevel && !named.empty()) {
    // The longest sub-command name sets the column, e.g. "build" and "run" give 5, so "run" gets 2
    // blanks before " - ".
    size_t longest = 0;
    for (CommandScope *s : named)
      longest = std::max(longest, s->name().size());
    out << "\n\nSUBCOMMANDS:\n\n";
    for (CommandScope *s : named) {
      out << "  " << s->name();
      if (!s->description().empty()) {
        out.indent(unsigned(longest - s->name().size()));
        out << " - " << s->description();
      }
      out << "\n";
    }
    out << "\n  Type \"" << program
        << " <subcommand> --help\" to get more help on a specific "
           "subcommand";
  }

  // 7.-8. The options.
  out << "\n\nOPTIONS:\n";
  // Taken over the filtered list only, so options not shown do not widen the column; both layouts
  // use the same width.
  size_t globalWidth = 0;
  for (const auto &entry : options)
    globalWidth = std::max(globalWidth, entry.second->helpWidth());

  if (!categorized) {
    for (const auto &entry : options)
      entry.second->printHelp(out, globalWidth);
  } else {
    // A copy is sorted, leaving the registry's own order untouched.
    std::vector<HelpCategory *> categories = registry.categories();
    std::sort(categories.begin(), categories.end(),
              [](HelpCategory *a, HelpCategory *b) {
                return a->name() < b->name();
              });
    for (HelpCategory *cat : categories) {
      std::vector<OptionBase *> members;
      for (const auto &entry : options) {
        const auto &cats = entry.second->categories();
        // An option in several categories is printed under each of them.
        if (std::find(cats.begin(), cats.end(), cat) != cats.end())
          members.push_back(entry.second);
      }
      // Empty categories are shown only with hidden help, and then with a note instead of entries.
      if (members.empty() && !showHidden)
        continue;
      out << "\n" << cat->name() << ":\n";
      if (cat->description().empty())
        out << "\n";
      else
        out << cat->description() << "\n\n";
      if (members.empty()) {
        out << "  This option category has no options.\n";
        continue;
      }
      for (OptionBase *option : members)
        option->printHelp(out, globalWidth);
    }
  }

  // 9. Extra help, once.
  for (std::string_view text : registry.extraHelp())
    out << text;
  // Emptied so a second help print in the same run does not repeat the extra texts.
  registry.extraHelp().clear();
}

std::string defaultTargetTriple() {
  // Architecture, vendor, operating system and environment of the build
  // host, told from the compiler's predefined macros.
#if defined(__x86_64__)
  std::string triple = "x86_64";
#elif defined(__aarch64__)
  std::string triple = "aarch64";
#elif defined(__i386__)
  std::string triple = "i386";
#elif defined(__arm__)
  std::string triple = "arm";
#elif defined(__riscv) && defined(__LP64__)
  std::string triple = "riscv64";
#elif defined(__powerpc64__) && defined(__LITTLE_ENDIAN__)
  std::string triple = "powerpc64le";
#else
  std::string triple = "unknown";
#endif
  // The vendor part is always "unknown"; a Linux build with neither glibc nor Android macros is
  // reported as musl.
  triple += "-unknown";
#if defined(__FreeBSD__)
  triple += "-freebsd";
#elif defined(__linux__)
  triple += "-linux";
#if defined(__GLIBC__)
  triple += "-gnu";
#elif defined(__ANDROID__)
  triple += "-android";
#else
  triple += "-musl";
#endif
#elif defined(__APPLE__)
  triple += "-darwin";
#else
  triple += "-unknown";
#endif
  return triple;
}

std::string hostCpuName() {
  // The "model name" line of the kernel's processor description, where the
  // system has one.
  std::FILE *file = std::fopen("/proc/cpuinfo", "re");
  // Without the file, e.g. on a system that has none, the name stays "generic".
  if (!file)
    return "generic";
  char line[512];
  std::string name = "generic";
  // Only the first "model name" line counts; the loop stops there even when it has no colon or its
  // value is empty, leaving "generic".
  while (std::fgets(line, sizeof line, file)) {
    std::string_view text(line);
    if (!text.starts_with("model name"))
      continue;
    size_t colon = text.find(':');
    if (colon == std::string_view::npos)
      break;
    text.remove_prefix(colon + 1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
      text.remove_prefix(1);
    // The trailing newline and blanks left by fgets are trimmed; a value empty after trimming
    // keeps "generic".
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.remove_suffix(1);
    if (!text.empty())
      name.assign(text);
    break;
  }
  std::fclose(file);
  return name;
}

void printVersion(OutStream &out) {
  std::string cpu = hostCpuName();
  out << "Zorvan" << " (" << TROVEX_HOME_PAGE << "):\n  ";
  out << "Zorvan" << " version " << TROVEX_VERSION << "\n  ";
  out << "Optimized build" << ".\n";
  out << "  Default target: " << defaultTargetTriple() << "\n";
  // The "generic" fallback of hostCpuName is shown as "(unknown)".
  out << "  Host CPU: " << (cpu == "generic" ? std::string("(unknown)") : cpu)
      << "\n";
}

} // namespace trovex::cl
