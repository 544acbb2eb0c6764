// The process-wide registry of options, help categories and command scopes.
//
// Created on first use (options register from static initialisers in any
// order) and destroyed at shutdown with the other lazily created globals.
// It keeps pointers to registered objects, which take themselves out when
// destroyed; texts are views owned by the declaring code.
#pragma once

#include "support/options/OptionBase.h"

#include <string>
#include <string_view>
#include <vector>

namespace trovex::cl {

class OptionRegistry {
public:
  // The registry, created on first use.
  static OptionRegistry &get();
  // True when the registry exists (false before first use and after
  // shutdown); destructors check it so they never re-create it.
  static bool exists();

  // Registers option into its scopes (top level when it names none). An
  // Overridable option waits for the parse to start. A name clash writes the
  // "registered more than once" line and ends the program.
  void addOption(OptionBase &option);
  void addOption(OptionBase &option, CommandScope &scope);
  // Registers an extra name (an entry of an unnamed enumerated option).
  void addLiteralName(OptionBase &option, std::string_view name);
  // Moves a registered option to newName in each of its scopes.
  void renameOption(OptionBase &option, std::string_view newName);
  void addHelpCategory(HelpCategory &cat);
  void registerScope(CommandScope &scope);

  // Take a destroyed object out of every table.
  void removeOption(OptionBase &option);
  void removeHelpCategory(HelpCategory &cat);
  void unregisterScope(CommandScope &scope);

  // Registers every deferred Overridable option (at parse start).
  void addDeferredOptions();
  // True once a parse has started (Overridable options are then added at
  // once).
  bool parseStarted() const { return parseStarted_; }

  CommandScope &topLevelScope() { return topLevel_; }
  CommandScope &allScopes() { return allScopes_; }
  // Registered scopes, built-in ones included.
  const std::vector<CommandScope *> &scopes() const { return scopes_; }
  const std::vector<HelpCategory *> &categories() const { return categories_; }

  const std::string &programName() const { return programName_; }
  void setProgramName(std::string name) { programName_ = std::move(name); }
  std::string_view overview() const { return overview_; }
  void setOverview(std::string_view text) { overview_ = text; }
  // Paragraphs printed after the option list by the help.
  std::vector<std::string_view> &extraHelp() { return extraHelp_; }
  // The scope chosen by the current parse; the help prints it.
  CommandScope &activeScope() { return *activeScope_; }
  void setActiveScope(CommandScope &scope) { activeScope_ = &scope; }

  // Where option errors go: the parse's error stream, else standard error.
  OutStream &errorStream();
  void setErrorStream(OutStream *stream) { errorStream_ = stream; }

  // Puts the registry back for a fresh parse: every option's occurrences and
  // position are cleared and its value restored to a known default; the
  // program name, overview, active scope and error stream are cleared.
  // Registrations stay. For tests that parse more than once.
  void resetForNextParse();

  OptionRegistry();
  ~OptionRegistry();
  OptionRegistry(const OptionRegistry &) = delete;
  OptionRegistry &operator=(const OptionRegistry &) = delete;

private:
  [[nodiscard]] bool insertName(CommandScope &scope, std::string_view name,
                                OptionBase &option);
  void reportDuplicate(std::string_view name);

  CommandScope topLevel_{CommandScope::BuiltinTag{}};
  CommandScope allScopes_{CommandScope::BuiltinTag{}};
  std::string programName_;
  std::string_view overview_;
  std::vector<std::string_view> extraHelp_;
  std::vector<OptionBase *> deferred_;
  std::vector<HelpCategory *> categories_;
  std::vector<CommandScope *> scopes_;
  CommandScope *activeScope_ = &topLevel_;
  OutStream *errorStream_ = nullptr;
  bool parseStarted_ = false;
};

} // namespace trovex::cl
