// The option registry: scope tables, registration and its errors, deferred
// Overridable options, categories and the state of the current parse.
//
// Tables map name views to options; a name clash is a start-up fault of the
// program and ends it through fatalError after a "registered more than
// once" line on standard error.
#include "support/options/OptionRegistry.h"

#include "support/errors/ErrorValue.h"
#include "support/output/OutStream.h"
#include "support/system/LazySingleton.h"

#include <algorithm>

namespace trovex::cl {

namespace {
// Shared by get and exists: get dereferences it, while exists only asks isCreated, so a destructor
// can check for the registry without building it.
LazySingleton<OptionRegistry> theRegistry;

// Passed to fatalError after each registration clash, once the specific message has already been
// written.
constexpr std::string_view kInconsistent =
    "inconsistency in registered CommandLine options";

// Erase-remove: drops every pointer equal to value, keeps the others in order, and does nothing
// when value is absent.
template <typename T> void eraseValue(std::vector<T *> &list, T *value) {
  list.erase(std::remove(list.begin(), list.end(), value), list.end());
}
} // namespace

OptionRegistry &OptionRegistry::get() { return *theRegistry; }

bool OptionRegistry::exists() { return theRegistry.isCreated(); }

// Both built-in scopes sit in scopes_ from the start, so every walk over scopes_, including the
// AllScopes fan-out, reaches topLevel_.
OptionRegistry::OptionRegistry() {
  scopes_.push_back(&topLevel_);
  scopes_.push_back(&allScopes_);
}

OptionRegistry::~OptionRegistry() {
  // Options that outlive the registry must not try to take themselves out.
  for (CommandScope *scope : scopes_)
    for (auto &entry : scope->table_)
      entry.second->setRegistered(false);
  // Positionals, catch-alls and consumeAfter_ are not table entries and need their own pass; an
  // option held in several places is cleared once per place.
  for (CommandScope *scope : scopes_) {
    for (OptionBase *option : scope->positionals_)
      option->setRegistered(false);
    for (OptionBase *option : scope->catchAlls_)
      option->setRegistered(false);
    if (scope->consumeAfter_)
      scope->consumeAfter_->setRegistered(false);
  }
}

// Falls back to standardError whenever no stream is set, as after resetForNextParse nulls it.
OutStream &OptionRegistry::errorStream() {
  return errorStream_ ? *errorStream_ : standardError();
}

// Always writes to standard error, whatever setErrorStream holds; programName_ is still empty if
// this runs before setProgramName.
void OptionRegistry::reportDuplicate(std::string_view name) {
  standardError() << programName_ << ": CommandLine Error: Option '" << name
                  << "' registered more than once!\n";
}

// Returns true on a clash; emplace then leaves the existing entry, so the first option keeps the
// name.
bool OptionRegistry::insertName(CommandScope &scope, std::string_view name,
                                OptionBase &option) {
  return !scope.table_.emplace(name, &option).second;
}

// Before parseStarted_, an Overridable option is only queued; addDeferredOptions sets
// parseStarted_ first and sends each one back here, so it then gets through.
void OptionRegistry::addOption(OptionBase &option) {
  if (option.hasArgFlag(Overridable) && !parseStarted_) {
    deferred_.push_back(&option);
    return;
  }
  if (option.scopes().empty()) {
    addOption(option, topLevel_);
    return;
  }
  // Copy: registering into AllScopes may not change the list, but keep the
  // walk independent of it.
  std::vector<CommandScope *> scopes = option.scopes();
  for (CommandScope *scope : scopes)
    addOption(option, *scope);
}

void OptionRegistry::addOption(OptionBase &option, CommandScope &scope) {
  // Failures are collected rather than ending at once, so both the duplicate-name line and the
  // ConsumeAfter error can print before fatalError.
  bool failed = false;
  std::string_view name = option.name();
  if (!name.empty()) {
    // An Overridable option gives way to one that already holds its name.
    if (option.hasArgFlag(Overridable) && scope.table_.count(name))
      return;
    if (insertName(scope, name, option)) {
      reportDuplicate(name);
      failed = true;
    }
  }
  if (option.isPositional()) {
    scope.positionals_.push_back(&option);
  } else if (option.hasArgFlag(CatchAll)) {
    scope.catchAlls_.push_back(&option);
  } else if (option.occurrenceRule() == ConsumeAfter) {
    if (scope.consumeAfter_) {
      option.reportError(
          "Cannot specify more than one option with cl::ConsumeAfter!");
      failed = true;
    }
    scope.consumeAfter_ = &option;
  }
  if (failed)
    fatalError(kInconsistent);
  // Fan-out: with scopes_ = {topLevel, allScopes, sub}, the option goes into allScopes, then
  // topLevel and sub. Walking a copy keeps the loop independent of changes to scopes_.
  if (&scope == &allScopes_) {
    std::vector<CommandScope *> scopes = scopes_;
    for (CommandScope *other : scopes)
      if (other != &allScopes_)
        addOption(option, *other);
  }
}

// Named options take no extra names and return at once. Each literal name maps to the same option,
// with the same AllScopes fan-out as addOption but no Overridable or role handling.
void OptionRegistry::addLiteralName(OptionBase &option, std::string_view name) {
  if (!option.name().empty())
    return;
  // The generic lambda receives itself as a parameter so that it can recurse.
  auto addTo = [&](CommandScope &scope, auto &self) -> void {
    if (insertName(scope, name, option)) {
      reportDuplicate(name);
      fatalError(kInconsistent);
    }
    if (&scope == &allScopes_) {
      std::vector<CommandScope *> scopes = scopes_;
      for (CommandScope *other : scopes)
        if (other != &allScopes_)
          self(*other, self);
    }
  };
  if (option.scopes().empty()) {
    addTo(topLevel_, addTo);
    return;
  }
  std::vector<CommandScope *> scopes = option.scopes();
  for (CommandScope *scope : scopes)
    addTo(*scope, addTo);
}

void OptionRegistry::renameOption(OptionBase &option,
                                  std::string_view newName) {
  std::string_view oldName = option.name();
  // Inserts newName before erasing oldName, and erases only if oldName still maps to this option;
  // an empty newName only removes, and an empty oldName only adds.
  auto renameIn = [&](CommandScope &scope) {
    if (!newName.empty() && insertName(scope, newName, option)) {
      reportDuplicate(oldName);
      fatalError(kInconsistent);
    }
    auto it = scope.table_.find(oldName);
    if (!oldName.empty() && it != scope.table_.end() && it->second == &option)
      scope.table_.erase(it);
  };
  std::vector<CommandScope *> scopes = option.scopes();
  // Options naming no scope live in topLevel_, as in addOption.
  if (scopes.empty())
    scopes.push_back(&topLevel_);
  for (CommandScope *scope : scopes) {
    renameIn(*scope);
    // An option of AllScopes sits in every scope's table as well.
    if (scope == &allScopes_)
      for (CommandScope *other : scopes_)
        if (other != &allScopes_ && other->find(oldName) == &option)
          renameIn(*other);
  }
}

// The linear search keeps each category once, so adding it again does nothing.
void OptionRegistry::addHelpCategory(HelpCategory &cat) {
  if (std::find(categories_.begin(), categories_.end(), &cat) ==
      categories_.end())
    categories_.push_back(&cat);
}

// A scope registered later receives what AllScopes already holds. Role-bearing or named options go
// through addOption again; a bare key of an unnamed option, such as an enumerated entry name, is
// inserted directly.
void OptionRegistry::registerScope(CommandScope &scope) {
  scopes_.push_back(&scope);
  if (&scope == &allScopes_)
    return;
  std::vector<std::pair<std::string_view, OptionBase *>> entries(
      allScopes_.table_.begin(), allScopes_.table_.end());
  for (auto &[key, option] : entries) {
    if (option->isPositional() || option->hasArgFlag(CatchAll) ||
        option->occurrenceRule() == ConsumeAfter || !option->name().empty()) {
      addOption(*option, scope);
    } else if (insertName(scope, key, *option)) {
      reportDuplicate(key);
      fatalError(kInconsistent);
    }
  }
}

// Every scope and entry is scanned, since one option can sit under several names or scopes;
// deferred_ is cleared too, for an option never yet registered.
void OptionRegistry::removeOption(OptionBase &option) {
  eraseValue(deferred_, &option);
  for (CommandScope *scope : scopes_) {
    for (auto it = scope->table_.begin(); it != scope->table_.end();) {
      if (it->second == &option)
        it = scope->table_.erase(it);
      else
        ++it;
    }
    eraseValue(scope->positionals_, &option);
    eraseValue(scope->catchAlls_, &option);
    if (scope->consumeAfter_ == &option)
      scope->consumeAfter_ = nullptr;
  }
}

void OptionRegistry::removeHelpCategory(HelpCategory &cat) {
  eraseValue(categories_, &cat);
}

void OptionRegistry::unregisterScope(CommandScope &scope) {
  eraseValue(scopes_, &scope);
  // If the parse had chosen this scope, activeScope_ falls back to topLevel_, so activeScope() no
  // longer returns the removed scope.
  if (activeScope_ == &scope)
    activeScope_ = &topLevel_;
}

void OptionRegistry::addDeferredOptions() {
  parseStarted_ = true;
  std::vector<OptionBase *> deferred;
  // Swapping empties deferred_ before the loop, and with parseStarted_ already true, addOption
  // registers each option instead of queueing it again.
  deferred.swap(deferred_);
  for (OptionBase *option : deferred)
    addOption(*option);
}

void OptionRegistry::resetForNextParse() {
  std::vector<OptionBase *> seen;
  auto reset = [&](OptionBase *option) {
    // seen ensures that an option listed in several tables or under several names is reset only
    // once.
    if (std::find(seen.begin(), seen.end(), option) != seen.end())
      return;
    seen.push_back(option);
    option->occurrences_ = 0;
    option->position_ = 0;
    option->restoreDefault();
  };
  for (CommandScope *scope : scopes_) {
    for (auto &entry : scope->table_)
      reset(entry.second);
    for (OptionBase *option : scope->positionals_)
      reset(option);
    for (OptionBase *option : scope->catchAlls_)
      reset(option);
    if (scope->consumeAfter_)
      reset(scope->consumeAfter_);
  }
  // extraHelp_, categories_, registrations, deferred_ and parseStarted_ are left as they are.
  programName_.clear();
  overview_ = {};
  activeScope_ = &topLevel_;
  errorStream_ = nullptr;
}

} // namespace trovex::cl
