// The completion script: one shell function per program. The current word is
// taken from the command line up to the cursor, split at blanks only, so that
// "--dump-input=fa" is seen whole whether or not the shell breaks words at
// "="; replies are cut to what the shell replaces.
#include "support/options/BashCompletion.h"

#include "support/options/OptionRegistry.h"
#include "support/output/OutStream.h"

#include <algorithm>
#include <string>

namespace trovex::cl {

namespace {

// What one scope offers: the option words, and per option taking one of a
// set (or a file name), its case pattern and reply.
struct ScopeWords {
  std::string name; // empty for the top level
  std::vector<std::string> options;
  std::vector<std::pair<std::string, std::string>> valueCases;
  bool positionals = false;
};

std::string functionName(std::string_view program) {
  std::string name = "_";
  for (char c : program)
    name += (c == '-' || c == '.') ? '_' : c;
  name += "_complete";
  return name;
}

ScopeWords wordsOf(const CommandScope &scope, const CompletionSpec &spec) {
  ScopeWords words;
  words.name = std::string(scope.name());
  words.positionals = !scope.positionals().empty() || scope.consumeAfter();
  for (const auto &[key, option] : scope.sortedEntries()) {
    // Only the names an option is shown under: an unnamed enumerated option
    // lists its entries, a named one its own name.
    if (option->visibility() != Visible || option->isPositional() ||
        (!option->name().empty() && key != option->name()))
      continue;
    std::string word(dashPrefix(key));
    word += key;
    bool glued = option->argFormat() == ValueAlwaysGlued ||
                 option->argFormat() == ValueGlued;
    bool takesValue = option->effectiveValueRule() == ValueNeeded;
    if (glued)
      words.options.push_back(word);
    else
      words.options.push_back(takesValue ? word.append("=") : word);
    if (!takesValue || glued)
      continue;
    std::vector<std::string_view> choices;
    option->collectValueChoices(choices);
    // Both spellings of a long option are accepted on the command line.
    std::string pattern = "-";
    pattern.append(key).append("|--").append(key);
    if (!choices.empty()) {
      std::string reply = "compgen -W '";
      for (size_t i = 0; i < choices.size(); ++i)
        reply.append(i ? " " : "").append(choices[i]);
      reply += "' -- \"$value\"";
      words.valueCases.emplace_back(pattern, reply);
    } else if (std::find(spec.fileOptions.begin(), spec.fileOptions.end(), key) !=
               spec.fileOptions.end()) {
      words.valueCases.emplace_back(pattern, "compgen -f -- \"$value\"");
    }
  }
  return words;
}

void writeList(OutStream &out, const std::vector<std::string> &words) {
  for (size_t i = 0; i < words.size(); ++i)
    out << (i ? " " : "") << words[i];
}

} // namespace

void writeBashCompletion(OutStream &out, const CompletionSpec &spec) {
  OptionRegistry &registry = OptionRegistry::get();
  std::vector<ScopeWords> scopes;
  scopes.push_back(wordsOf(registry.topLevelScope(), spec));
  std::vector<std::string> commands;
  for (CommandScope *scope : registry.scopes()) {
    if (scope == &registry.allScopes() || scope == &registry.topLevelScope() ||
        scope->name().empty())
      continue;
    commands.push_back(std::string(scope->name()));
    scopes.push_back(wordsOf(*scope, spec));
  }
  std::sort(commands.begin(), commands.end());
  std::string function = functionName(spec.program);

  out << "# bash completion for " << spec.program
      << ", made from its option table when it was built.\n"
      << function << "() {\n"
      << "  local line=${COMP_LINE:0:COMP_POINT}\n"
      << "  local cur=${line##*[[:space:]]}\n"
      << "  local -a before\n"
      << "  read -ra before <<< \"${line:0:${#line}-${#cur}}\"\n"
      << "  local scope=\"\" word\n";
  if (!commands.empty()) {
    out << "  for word in \"${before[@]:1}\"; do\n"
        << "    case $word in\n      ";
    for (size_t i = 0; i < commands.size(); ++i)
      out << (i ? "|" : "") << commands[i];
    out << ") scope=$word; break ;;\n"
        << "    esac\n"
        << "  done\n";
  }
  // The value being typed: after "=" in the current word, or the whole
  // word after an option that takes the next word as its value.
  out << "  COMPREPLY=()\n"
      << "  local name=\"\" value=$cur matched=\"\"\n"
      << "  if [[ $cur == -*=* ]]; then\n"
      << "    name=${cur%%=*} value=${cur#*=}\n"
      << "  elif (( ${#before[@]} > 1 )) && [[ ${before[-1]} == -* ]]; then\n"
      << "    name=${before[-1]}\n"
      << "  fi\n"
      << "  if [[ -n $name ]]; then\n"
      << "    case \"$scope\" in\n";
  for (const ScopeWords &scope : scopes) {
    out << "    \"" << scope.name << "\")\n"
        << "      case $name in\n";
    for (const auto &[pattern, reply] : scope.valueCases)
      out << "        " << pattern << ") COMPREPLY=($(" << reply
          << ")); matched=1 ;;\n";
    out << "      esac ;;\n";
  }
  out << "    esac\n"
      << "    if [[ $cur == -*=* ]]; then\n"
      << "      # Without \"=\" among the word breaks the shell replaces the\n"
      << "      # whole word: give the option back in front of each value.\n"
      << "      if [[ $COMP_WORDBREAKS != *=* ]]; then\n"
      << "        local i\n"
      << "        for i in \"${!COMPREPLY[@]}\"; do COMPREPLY[i]=$name=${COMPREPLY[i]}; done\n"
      << "      fi\n"
      << "      return 0\n"
      << "    fi\n"
      << "    [[ -n $matched ]] && return 0\n"
      << "  fi\n";
  out << "  local options=\"\" files=\"\"\n"
      << "  case \"$scope\" in\n";
  for (const ScopeWords &scope : scopes) {
    out << "    \"" << scope.name << "\") options='";
    writeList(out, scope.options);
    out << "'";
    if (scope.positionals)
      out << "; files=1";
    out << " ;;\n";
  }
  out << "  esac\n"
      << "  if [[ $cur == -* ]]; then\n"
      << "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      << "    [[ ${COMPREPLY[*]} == *= ]] && compopt -o nospace 2>/dev/null\n";
  if (!commands.empty()) {
    out << "  elif [[ -z $scope ]]; then\n"
        << "    COMPREPLY=($(compgen -W '";
    writeList(out, commands);
    out << "' -- \"$cur\"))\n";
  }
  out << "  elif [[ -n $files ]]; then\n"
      << "    compopt -o filenames 2>/dev/null\n"
      << "    COMPREPLY=($(compgen -f -- \"$cur\"))\n"
      << "  fi\n"
      << "  return 0\n"
      << "}\n"
      << "complete -F " << function << " " << spec.program << "\n";
}

} // namespace trovex::cl
