// The option base: occurrence bookkeeping, error reports, categories and
// scopes, and the registration of categories, scopes and extra help.
//
// Every registration goes through the OptionRegistry; destructors take their
// object out again only while the registry still exists, so statics that
// outlive the registry's shutdown do not bring it back.
#include "support/options/OptionBase.h"

#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"
#include "support/system/LazySingleton.h"

#include <algorithm>

namespace trovex::cl {

namespace {
// generalCategory is first called from the OptionBase constructor, so the category is built and
// registered when the first option is constructed.
struct GeneralCategoryCreator {
  static void *call() { return new HelpCategory("General options"); }
};
LazySingleton<HelpCategory, GeneralCategoryCreator> theGeneralCategory;
} // namespace

HelpCategory &generalCategory() { return *theGeneralCategory; }

HelpCategory::HelpCategory(std::string_view name, std::string_view description)
    : name_(name), description_(description) {
  OptionRegistry::get().addHelpCategory(*this);
}

HelpCategory::~HelpCategory() {
  // At shutdown the registry may already be gone; asking for it then would bring it back, so
  // removal is skipped.
  if (OptionRegistry::exists())
    OptionRegistry::get().removeHelpCategory(*this);
}

CommandScope::CommandScope(std::string_view name, std::string_view description)
    : name_(name), description_(description) {
  OptionRegistry::get().registerScope(*this);
}

CommandScope::~CommandScope() {
  // Built-in scopes are members of the registry and are never unregistered from it.
  if (!builtin_ && OptionRegistry::exists())
    OptionRegistry::get().unregisterScope(*this);
}

// Exact match only; a prefix of a name finds nothing.
OptionBase *CommandScope::find(std::string_view name) const {
  auto it = table_.find(name);
  return it == table_.end() ? nullptr : it->second;
}

std::vector<std::pair<std::string_view, OptionBase *>>
CommandScope::sortedEntries() const {
  // The table is unordered; sorting by its unique keys gives one fixed order for the help and the
  // other walks of the table.
  std::vector<std::pair<std::string_view, OptionBase *>> entries(
      table_.begin(), table_.end());
  std::sort(entries.begin(), entries.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
  return entries;
}

CommandScope &ScopeRef::get() const {
  OptionRegistry &registry = OptionRegistry::get();
  // 0 means the top-level scope, any other value the all-scopes scope.
  return which == 0 ? registry.topLevelScope() : registry.allScopes();
}

// Only the view is stored, so the text must stay alive until the help is printed.
extra_help::extra_help(std::string_view text) {
  OptionRegistry::get().extraHelp().push_back(text);
}

// Every option starts in the general category, which keeps categories never empty; addCategory
// later replaces it.
OptionBase::OptionBase(OccurrenceRule defaultRule, HelpVisibility vis) {
  setOccurrenceRule(defaultRule);
  setVisibility(vis);
  categories_.push_back(&generalCategory());
}

OptionBase::~OptionBase() {
  if (isRegistered() && OptionRegistry::exists())
    OptionRegistry::get().removeOption(*this);
}

// Called after the attributes are applied, so the registry sees the final name, scopes and format.
void OptionBase::finishConstruction() {
  OptionRegistry::get().addOption(*this);
  setRegistered(true);
}

ValueRule OptionBase::defaultValueRule() const { return ValueAllowed; }

ValueRule OptionBase::effectiveValueRule() const {
  ValueRule rule = valueRule();
  return rule == ValueRuleUnset ? defaultValueRule() : rule;
}

void OptionBase::collectExtraNames(std::vector<std::string_view> &) const {}
void OptionBase::collectValueChoices(std::vector<std::string_view> &) const {}

bool OptionBase::recordOccurrence(unsigned position, std::string_view argName,
                                  std::string_view value, bool furtherValue) {
  // Further values of the same occurrence are not counted, e.g. a second "-x" under AtMostOnce
  // makes the count 2 and fails before takeValue is called.
  if (!furtherValue)
    ++occurrences_;
  switch (occurrenceRule()) {
  case AtMostOnce:
    if (occurrences_ > 1)
      return reportError("may only occur zero or one times!", argName);
    break;
  case ExactlyOnce:
    if (occurrences_ > 1)
      return reportError("must occur exactly one time!", argName);
    break;
  default:
    break;
  }
  return takeValue(position, argName, value);
}

bool OptionBase::reportError(std::string_view message,
                             std::string_view argName) const {
  std::string_view shown = argName.empty() ? name_ : argName;
  // Falls back to standard error when the registry is already gone.
  OutStream &out = OptionRegistry::exists()
                       ? OptionRegistry::get().errorStream()
                       : static_cast<OutStream &>(standardError());
  if (shown.empty()) {
    out << help_;
  } else {
    std::string_view program;
    if (OptionRegistry::exists())
      program = OptionRegistry::get().programName();
    out << program << ": for the " << dashPrefix(shown) << shown;
  }
  out << " option: " << message << "\n";
  return true;
}

void OptionBase::setName(std::string_view name) {
  // The registry is told before name_ changes, while the option still carries its old name.
  if (isRegistered())
    OptionRegistry::get().renameOption(*this, name);
  name_ = name;
  // A one-character name makes the option groupable; a later rename does not take the flag away.
  if (name.size() == 1)
    addArgFlag(Groupable);
}

void OptionBase::addCategory(HelpCategory &cat) {
  HelpCategory &general = generalCategory();
  // E.g. [General] with Color gives [Color]; adding Other then gives [Color, Other], while adding
  // General to [General] changes nothing.
  if (&cat != &general && !categories_.empty() &&
      categories_.front() == &general) {
    categories_.front() = &cat;
    return;
  }
  if (std::find(categories_.begin(), categories_.end(), &cat) ==
      categories_.end())
    categories_.push_back(&cat);
}

void OptionBase::addScope(CommandScope &scope) {
  if (!isInScope(scope))
    scopes_.push_back(&scope);
}

bool OptionBase::isInScope(const CommandScope &scope) const {
  return std::find(scopes_.begin(), scopes_.end(), &scope) != scopes_.end();
}

} // namespace trovex::cl
