// The option model: the abstract option with its packed rule fields, the
// attributes an option is declared with, help categories and command scopes.
//
// Options, categories and scopes are long-lived objects (statics in the
// program) that register themselves in the OptionRegistry when constructed
// and take themselves out again when destroyed. Names, help texts, value
// names and descriptions are views of texts that outlive the objects
// (string literals in practice); nothing here copies them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace trovex {
class OutStream;
}

namespace trovex::cl {

class OptionBase;
class OptionRegistry;

// How many times an option may occur (3 bits of the flags).
enum OccurrenceRule : unsigned {
  AtMostOnce = 0,
  AnyNumber = 1,
  ExactlyOnce = 2,
  AtLeastOnce = 3,
  ConsumeAfter = 4, // positional: takes every argument after the required ones
};

// Whether an option takes a value (2 bits). 0 lets the option kind decide.
enum ValueRule : unsigned {
  ValueRuleUnset = 0,
  ValueAllowed = 1,    // only attached with "="
  ValueNeeded = 2,     // attached, or else the next argument
  ValueDisallowed = 3, // never a value
};

// Where the help lists an option (2 bits).
enum HelpVisibility : unsigned { Visible = 0, HelpHidden = 1, NeverShown = 2 };

// How an option is written (2 bits).
enum ArgFormat : unsigned {
  NamedArg = 0,
  PositionalArg = 1,
  ValueGlued = 2,       // -Ipath or -I=path
  ValueAlwaysGlued = 3, // -Ipath; "=" right after the name is part of the value
};

// Further option properties (5 bits, stored from bit 9 of the flags).
enum ArgFlags : unsigned {
  CommaSplit = 1,
  EatsPositionals = 2,
  CatchAll = 4,
  Groupable = 8,   // set automatically for one-character names
  Overridable = 16 // registered at parse start, only where the name is free
};

// A named group of options in the categorized help. Registers itself when
// constructed.
class HelpCategory {
public:
  explicit HelpCategory(std::string_view name,
                        std::string_view description = {});
  ~HelpCategory();
  HelpCategory(const HelpCategory &) = delete;
  HelpCategory &operator=(const HelpCategory &) = delete;

  std::string_view name() const { return name_; }
  std::string_view description() const { return description_; }

private:
  std::string_view name_;
  std::string_view description_;
};

// The category every option starts in, "General options"; made on first use.
HelpCategory &generalCategory();

// A sub-command with its own option table. A named scope registers itself
// when constructed; the two built-in scopes belong to the registry.
class CommandScope {
public:
  explicit CommandScope(std::string_view name,
                        std::string_view description = {});
  ~CommandScope();
  CommandScope(const CommandScope &) = delete;
  CommandScope &operator=(const CommandScope &) = delete;

  std::string_view name() const { return name_; }
  std::string_view description() const { return description_; }
  // Name to option. Several names may lead to one option.
  const std::unordered_map<std::string_view, OptionBase *> &table() const {
    return table_;
  }
  // Positional options in registration order.
  const std::vector<OptionBase *> &positionals() const { return positionals_; }
  const std::vector<OptionBase *> &catchAlls() const { return catchAlls_; }
  OptionBase *consumeAfter() const { return consumeAfter_; }
  // The option registered under exactly name, or null.
  OptionBase *find(std::string_view name) const;
  // The table's entries sorted by name (bytes compared): the order in which
  // the help, the suggestion and the final checks walk the table.
  std::vector<std::pair<std::string_view, OptionBase *>> sortedEntries() const;

private:
  friend class OptionRegistry;
  struct BuiltinTag {};
  explicit CommandScope(BuiltinTag) : builtin_(true) {}

  std::string_view name_;
  std::string_view description_;
  std::unordered_map<std::string_view, OptionBase *> table_;
  std::vector<OptionBase *> positionals_;
  std::vector<OptionBase *> catchAlls_;
  OptionBase *consumeAfter_ = nullptr;
  bool builtin_ = false;
};

// A constant handle to one of the two built-in scopes; usable in static
// initialisers before the registry exists (cl::sub(cl::AllScopes)).
struct ScopeRef {
  int which; // 0 top level, 1 all scopes
  CommandScope &get() const;
  operator CommandScope &() const { return get(); }
  CommandScope *operator->() const { return &get(); }
  bool operator==(const CommandScope &scope) const { return &get() == &scope; }
};
// The unnamed scope used when no sub-command is named.
inline constexpr ScopeRef TopLevelScope{0};
// Options registered here join every registered scope, also later ones.
inline constexpr ScopeRef AllScopes{1};

// ---- Attributes, applied in the order written ----

// The option's one-line or multi-line description.
struct help {
  explicit help(std::string_view t) : text(t) {}
  std::string_view text;
};
// Placeholder shown in help instead of the reader's own value name.
struct value_name {
  explicit value_name(std::string_view t) : text(t) {}
  std::string_view text;
};
// Adds a help category (replacing "General options" when that is the only
// one so far).
struct category {
  explicit category(HelpCategory &c) : cat(c) {}
  HelpCategory &cat;
};
// Adds a scope the option belongs to; may be repeated.
struct sub {
  explicit sub(CommandScope &s) : scope(&s) {}
  sub(ScopeRef ref) : scope(&ref.get()) {}
  CommandScope *scope;
};
// The option a cl::alias stands for.
struct aliasopt {
  explicit aliasopt(OptionBase &t) : target(t) {}
  OptionBase &target;
};
// Number of values one occurrence of a multi-value option takes.
struct extra_values {
  explicit extra_values(unsigned n) : count(n) {}
  unsigned count;
};
// The starting value, remembered as the default.
template <typename T> struct InitialValue {
  T value;
};
template <typename T> InitialValue<std::decay_t<T>> initial(T &&value) {
  return {static_cast<T &&>(value)};
}
// Keeps the value (or the list) in an outside variable.
template <typename T> struct LocationRef {
  T &target;
};
template <typename T> LocationRef<T> location(T &target) { return {target}; }

// One entry of an enumerated option's table.
struct EnumEntry {
  std::string_view name;
  int64_t value;
  std::string_view help;
};
// An entry: name, value (any enumeration or integer), help text.
template <typename E>
EnumEntry entry(std::string_view name, E value, std::string_view help = {}) {
  return {name, static_cast<int64_t>(value), help};
}
// The table of an enumerated option, in declaration order.
struct choices {
  template <typename... E>
  explicit choices(const E &...list) : entries{list...} {}
  std::vector<EnumEntry> entries;
};

// Appends a paragraph to the text printed after the option list by the help.
class extra_help {
public:
  explicit extra_help(std::string_view text);
};

// ---- The option ----

// The abstract base of every option. Holds the occurrence bookkeeping, the
// packed rule fields, the texts, the categories and the scopes.
class OptionBase {
public:
  OptionBase(const OptionBase &) = delete;
  OptionBase &operator=(const OptionBase &) = delete;

  // Parses one value and stores it. Returns true on failure (already
  // reported through reportError).
  [[nodiscard]] virtual bool takeValue(unsigned position,
                                       std::string_view argName,
                                       std::string_view value) = 0;
  // The ValueRule used when the option's own is ValueRuleUnset.
  virtual ValueRule defaultValueRule() const;
  // Takes the option out of every scope it was registered in.
  virtual ~OptionBase();
  // Width of the option's left column in the help.
  virtual size_t helpWidth() const = 0;
  // Writes the option's help entry, aligned to globalWidth.
  virtual void printHelp(OutStream &out, size_t globalWidth) const = 0;
  // Writes the value line when forced or when the value differs from a known
  // default.
  virtual void printValue(OutStream &out, size_t globalWidth,
                          bool force) const = 0;
  // Sets the value back to the remembered default.
  virtual void restoreDefault() = 0;
  // Appends further names the option can be met under (unnamed enumerated
  // options: their entry names).
  virtual void collectExtraNames(std::vector<std::string_view> &names) const;
  // Appends the values the option accepts when they are one of a set (the
  // entry names of a named enumerated option); nothing otherwise.
  virtual void collectValueChoices(std::vector<std::string_view> &names) const;
  // Counts an occurrence (unless furtherValue), enforces the occurrence rule,
  // then hands the value to takeValue. Returns true on failure.
  [[nodiscard]] virtual bool recordOccurrence(unsigned position,
                                              std::string_view argName,
                                              std::string_view value,
                                              bool furtherValue);

  // Writes "<program>: for the -name option: message" (or the help text
  // instead of the "for the" phrase for an unnamed option) to the current
  // error stream. An empty argName means the option's own name. Always
  // returns true so callers can return it as their failure result.
  bool reportError(std::string_view message,
                   std::string_view argName = {}) const;

  std::string_view name() const { return name_; }
  // Sets the name; on a registered option this renames it in every scope
  // (a clash is fatal).
  void setName(std::string_view name);
  std::string_view helpText() const { return help_; }
  void setHelp(std::string_view text) { help_ = text; }
  std::string_view valueName() const { return valueName_; }
  void setValueName(std::string_view text) { valueName_ = text; }

  OccurrenceRule occurrenceRule() const {
    return OccurrenceRule(flags_ & 7u);
  }
  void setOccurrenceRule(OccurrenceRule rule) { setField(0, 3, rule); }
  ValueRule valueRule() const { return ValueRule((flags_ >> 3) & 3u); }
  void setValueRule(ValueRule rule) { setField(3, 2, rule); }
  // The option's own ValueRule, or defaultValueRule when unset.
  ValueRule effectiveValueRule() const;
  HelpVisibility visibility() const {
    return HelpVisibility((flags_ >> 5) & 3u);
  }
  void setVisibility(HelpVisibility vis) { setField(5, 2, vis); }
  ArgFormat argFormat() const { return ArgFormat((flags_ >> 7) & 3u); }
  void setArgFormat(ArgFormat format) { setField(7, 2, format); }
  unsigned argFlags() const { return (flags_ >> 9) & 31u; }
  bool hasArgFlag(ArgFlags flag) const { return (argFlags() & flag) != 0; }
  void addArgFlag(ArgFlags flag) { flags_ = uint16_t(flags_ | (flag << 9)); }
  bool isRegistered() const { return (flags_ >> 14) & 1u; }
  bool isPositional() const { return argFormat() == PositionalArg; }

  unsigned occurrences() const { return occurrences_; }
  unsigned position() const { return position_; }
  unsigned extraValues() const { return extraValues_; }
  void setExtraValues(unsigned count) { extraValues_ = uint16_t(count); }

  // Never empty; starts as ["General options"].
  const std::vector<HelpCategory *> &categories() const { return categories_; }
  // Replaces "General options" when it is the only category, else appends
  // unless present.
  void addCategory(HelpCategory &cat);
  // Empty means the top-level scope only.
  const std::vector<CommandScope *> &scopes() const { return scopes_; }
  void addScope(CommandScope &scope);
  bool isInScope(const CommandScope &scope) const;

  // Applies an attribute shared by every option kind.
  void apply(std::string_view name) { setName(name); }
  void apply(const char *name) { setName(name); }
  void apply(const help &h) { help_ = h.text; }
  void apply(const value_name &v) { valueName_ = v.text; }
  void apply(const category &c) { addCategory(c.cat); }
  void apply(const sub &s) { addScope(*s.scope); }
  void apply(const extra_values &e) { setExtraValues(e.count); }
  void apply(OccurrenceRule rule) { setOccurrenceRule(rule); }
  void apply(ValueRule rule) { setValueRule(rule); }
  void apply(HelpVisibility vis) { setVisibility(vis); }
  void apply(ArgFormat format) { setArgFormat(format); }
  void apply(ArgFlags flag) { addArgFlag(flag); }

protected:
  OptionBase(OccurrenceRule defaultRule, HelpVisibility vis);
  // Registers the finished option and sets the registered mark.
  void finishConstruction();
  void setPosition(unsigned position) { position_ = uint16_t(position); }
  // Takes over the scopes and categories of other (used by aliases).
  void takePlacementOf(const OptionBase &other) {
    scopes_ = other.scopes_;
    categories_ = other.categories_;
  }

private:
  friend class OptionRegistry;
  void setField(unsigned shift, unsigned width, unsigned value) {
    unsigned mask = ((1u << width) - 1u) << shift;
    flags_ = uint16_t((flags_ & ~mask) | ((value << shift) & mask));
  }
  void setRegistered(bool on) {
    flags_ = uint16_t(on ? (flags_ | (1u << 14)) : (flags_ & ~(1u << 14)));
  }

  uint16_t occurrences_ = 0;
  uint16_t flags_ = 0;
  uint16_t position_ = 0;
  uint16_t extraValues_ = 0;
  std::string_view name_;
  std::string_view help_;
  std::string_view valueName_;
  std::vector<HelpCategory *> categories_;
  std::vector<CommandScope *> scopes_;
};

// "-" for names shorter than two characters, "--" otherwise.
inline std::string_view dashPrefix(std::string_view name) {
  return name.size() < 2 ? "-" : "--";
}

} // namespace trovex::cl
