// The option kinds: cl::setting<T> (one value), cl::setting_list<T> (a list
// of values) and cl::alias (a second name for another option).
//
// A value lives in the option or, with cl::location, in an outside variable
// that must outlive the option. Values are copies of the argument texts.
// The constructors apply their attributes in the order written and then
// register the option.
#pragma once

#include "support/options/HelpPrinter.h"
#include "support/options/OptionBase.h"
#include "support/options/ValueReader.h"

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace trovex::cl {

namespace detail {
template <typename X> struct IsInitial : std::false_type {};
template <typename U> struct IsInitial<InitialValue<U>> : std::true_type {};
template <typename X> struct IsLocation : std::false_type {};
template <typename U> struct IsLocation<LocationRef<U>> : std::true_type {};

// Help width, help entry and value line shared by both value kinds.
template <typename Reader>
size_t helpWidthOf(const OptionBase &option, const Reader &reader) {
  if constexpr (std::is_same_v<Reader, EnumReader>)
    return reader.helpWidth(option);
  else
    return basicHelpWidth(option, reader.valueName());
}
template <typename Reader>
void printHelpOf(OutStream &out, const OptionBase &option, const Reader &reader,
                 size_t globalWidth) {
  if constexpr (std::is_same_v<Reader, EnumReader>)
    reader.printHelp(out, option, globalWidth);
  else
    printBasicHelp(out, option, reader.valueName(), globalWidth);
}
// An enumerated option without a name of its own is given by its entries'
// names; other options add none.
template <typename Reader>
void collectExtraNamesOf(const OptionBase &option, const Reader &reader,
                         std::vector<std::string_view> &names) {
  if constexpr (std::is_same_v<Reader, EnumReader>) {
    if (option.name().empty())
      for (const EnumEntry &e : reader.entries())
        names.push_back(e.name);
  } else {
    (void)option;
    (void)reader;
    (void)names;
  }
}
// A named enumerated option takes one of its entries' names as its value.
template <typename Reader>
void collectValueChoicesOf(const OptionBase &option, const Reader &reader,
                           std::vector<std::string_view> &names) {
  if constexpr (std::is_same_v<Reader, EnumReader>) {
    if (!option.name().empty())
      for (const EnumEntry &e : reader.entries())
        names.push_back(e.name);
  } else {
    (void)option;
    (void)reader;
    (void)names;
  }
}
// Reads one value of an occurrence; enumerated readers give their number,
// which becomes the enumeration value. Returns true on failure (reported).
template <typename T, typename Reader>
[[nodiscard]] bool readValueOf(const OptionBase &option, const Reader &reader,
                               std::string_view argName, std::string_view text,
                               T &value) {
  if constexpr (std::is_same_v<Reader, EnumReader>) {
    int64_t raw = 0;
    if (reader.parse(option, argName, text, raw))
      return true;
    value = static_cast<T>(raw);
    return false;
  } else {
    return reader.parse(option, argName, text, value);
  }
}
} // namespace detail

// One value of type T.
template <typename T> class setting : public OptionBase {
public:
  using Reader = ReaderFor<T>;

  template <typename... Mods>
  explicit setting(const Mods &...mods) : OptionBase(AtMostOnce, Visible) {
    (applyAttribute(mods), ...);
    finishConstruction();
  }

  const T &getValue() const { return *value_; }
  operator const T &() const { return *value_; }
  const T *operator->() const { return value_; }
  // Stores a value as an occurrence would, and calls onChange.
  setting &operator=(const T &value) {
    *value_ = value;
    if (onChange_)
      onChange_(*value_);
    return *this;
  }
  // Sets the value and remembers it as the default.
  void setInitialValue(const T &value) {
    *value_ = value;
    default_ = value;
    hasDefault_ = true;
  }
  bool hasDefault() const { return hasDefault_; }
  const T &defaultValue() const { return default_; }
  // Called with the new value after every successful occurrence.
  void setCallback(std::function<void(const T &)> callback) {
    onChange_ = std::move(callback);
  }
  const Reader &reader() const { return reader_; }

  [[nodiscard]] bool takeValue(unsigned position, std::string_view argName,
                               std::string_view text) override {
    T value{};
    if (detail::readValueOf(*this, reader_, argName, text, value))
      return true;
    *value_ = std::move(value);
    setPosition(position);
    if (onChange_)
      onChange_(*value_);
    return false;
  }
  ValueRule defaultValueRule() const override {
    return reader_.defaultRule(*this);
  }
  size_t helpWidth() const override {
    return detail::helpWidthOf(*this, reader_);
  }
  void printHelp(OutStream &out, size_t globalWidth) const override {
    detail::printHelpOf(out, *this, reader_, globalWidth);
  }
  void printValue(OutStream &out, size_t globalWidth,
                  bool force) const override {
    if (!force && !(hasDefault_ && !(*value_ == default_)))
      return;
    if constexpr (std::is_same_v<Reader, EnumReader>) {
      reader_.printValue(out, *this, globalWidth, int64_t(*value_),
                         int64_t(default_));
    } else {
      std::string defaultText;
      if (hasDefault_)
        defaultText = reader_.valueText(default_);
      printBasicValue(out, *this, globalWidth, reader_.valueText(*value_),
                      hasDefault_ ? &defaultText : nullptr);
    }
  }
  void restoreDefault() override {
    if (hasDefault_)
      *value_ = default_;
  }
  void collectExtraNames(std::vector<std::string_view> &names) const override {
    detail::collectExtraNamesOf(*this, reader_, names);
  }
  void collectValueChoices(std::vector<std::string_view> &names) const override {
    detail::collectValueChoicesOf(*this, reader_, names);
  }

private:
  template <typename M> void applyAttribute(const M &mod) {
    if constexpr (detail::IsInitial<M>::value) {
      setInitialValue(T(mod.value));
    } else if constexpr (detail::IsLocation<M>::value) {
      static_assert(std::is_same_v<decltype(mod.target), T &>,
                    "cl::location needs a variable of the option's type");
      if (locationSet_) {
        reportError("cl::location(x) specified more than once!");
        return;
      }
      locationSet_ = true;
      value_ = &mod.target;
      default_ = mod.target;
      hasDefault_ = true;
    } else if constexpr (std::is_same_v<M, choices>) {
      static_assert(std::is_same_v<Reader, EnumReader>,
                    "cl::choices needs an enumerated option");
      reader_.addChoices(*this, mod);
    } else {
      apply(mod);
    }
  }

  T own_{};
  T *value_ = &own_;
  T default_{};
  bool hasDefault_ = false;
  bool locationSet_ = false;
  Reader reader_;
  std::function<void(const T &)> onChange_;
};

// An ordered list of values of type T, one appended per occurrence.
template <typename T> class setting_list : public OptionBase {
public:
  using Reader = ReaderFor<T>;

  template <typename... Mods>
  explicit setting_list(const Mods &...mods) : OptionBase(AnyNumber, Visible) {
    (applyAttribute(mods), ...);
    finishConstruction();
  }

  const std::vector<T> &values() const { return *list_; }
  size_t size() const { return list_->size(); }
  bool empty() const { return list_->empty(); }
  const T &operator[](size_t i) const { return (*list_)[i]; }
  auto begin() const { return list_->begin(); }
  auto end() const { return list_->end(); }
  // Argument index of every value, parallel to values().
  const std::vector<unsigned> &positions() const { return positions_; }
  void setCallback(std::function<void(const T &)> callback) {
    onChange_ = std::move(callback);
  }
  const Reader &reader() const { return reader_; }

  [[nodiscard]] bool takeValue(unsigned position, std::string_view argName,
                               std::string_view text) override {
    T value{};
    if (detail::readValueOf(*this, reader_, argName, text, value))
      return true;
    list_->push_back(std::move(value));
    setPosition(position);
    positions_.push_back(position);
    if (onChange_)
      onChange_(list_->back());
    return false;
  }
  ValueRule defaultValueRule() const override {
    return reader_.defaultRule(*this);
  }
  size_t helpWidth() const override {
    return detail::helpWidthOf(*this, reader_);
  }
  void printHelp(OutStream &out, size_t globalWidth) const override {
    detail::printHelpOf(out, *this, reader_, globalWidth);
  }
  // Lists print no value line.
  void printValue(OutStream &, size_t, bool) const override {}
  void restoreDefault() override {
    list_->clear();
    positions_.clear();
  }
  void collectExtraNames(std::vector<std::string_view> &names) const override {
    detail::collectExtraNamesOf(*this, reader_, names);
  }
  void collectValueChoices(std::vector<std::string_view> &names) const override {
    detail::collectValueChoicesOf(*this, reader_, names);
  }

private:
  template <typename M> void applyAttribute(const M &mod) {
    if constexpr (detail::IsLocation<M>::value) {
      static_assert(std::is_same_v<decltype(mod.target), std::vector<T> &>,
                    "cl::location of a list needs a std::vector of its type");
      if (locationSet_) {
        reportError("cl::location(x) specified more than once!");
        return;
      }
      locationSet_ = true;
      list_ = &mod.target;
    } else if constexpr (std::is_same_v<M, choices>) {
      static_assert(std::is_same_v<Reader, EnumReader>,
                    "cl::choices needs an enumerated option");
      reader_.addChoices(*this, mod);
    } else {
      apply(mod);
    }
  }

  std::vector<T> own_;
  std::vector<T> *list_ = &own_;
  std::vector<unsigned> positions_;
  bool locationSet_ = false;
  Reader reader_;
  std::function<void(const T &)> onChange_;
};

// A second name for another option, which counts the alias's occurrences
// and receives its values under its own name.
class alias : public OptionBase {
public:
  template <typename... Mods>
  explicit alias(const Mods &...mods) : OptionBase(AtMostOnce, HelpHidden) {
    (applyAttribute(mods), ...);
    finishAlias();
  }

  OptionBase *target() const { return target_; }
  void collectValueChoices(std::vector<std::string_view> &names) const override {
    if (target_)
      target_->collectValueChoices(names);
  }

  [[nodiscard]] bool takeValue(unsigned position, std::string_view argName,
                               std::string_view value) override;
  ValueRule defaultValueRule() const override;
  size_t helpWidth() const override;
  void printHelp(OutStream &out, size_t globalWidth) const override;
  void printValue(OutStream &out, size_t globalWidth,
                  bool force) const override;
  void restoreDefault() override;
  [[nodiscard]] bool recordOccurrence(unsigned position,
                                      std::string_view argName,
                                      std::string_view value,
                                      bool furtherValue) override;

private:
  void applyAttribute(const aliasopt &mod);
  template <typename M> void applyAttribute(const M &mod) { apply(mod); }
  // Reports declaration mistakes, takes over the target's scopes and
  // categories and registers the alias.
  void finishAlias();

  OptionBase *target_ = nullptr;
};

} // namespace trovex::cl
