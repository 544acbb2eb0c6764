// Names of directive types in diagnostics.
//
// The result is an owned string built from the prefix view; nothing is kept.
#include "check/DirectiveType.h"

namespace trovex {

std::string describeDirectiveType(DirectiveType type, std::string_view prefix) {
  std::string name;
  switch (type.kind) {
  case DirectiveKind::Plain:
    name = std::string(prefix);
    if (type.count > 1)
      name += "-COUNT";
    break;
  case DirectiveKind::Next:
    name = std::string(prefix) + "-NEXT";
    break;
  case DirectiveKind::Same:
    name = std::string(prefix) + "-SAME";
    break;
  case DirectiveKind::Not:
    name = std::string(prefix) + "-NOT";
    break;
  case DirectiveKind::Dag:
    name = std::string(prefix) + "-DAG";
    break;
  case DirectiveKind::Label:
    name = std::string(prefix) + "-LABEL";
    break;
  case DirectiveKind::Empty:
    name = std::string(prefix) + "-EMPTY";
    break;
  case DirectiveKind::Comment:
    return std::string(prefix);
  case DirectiveKind::EndOfFile:
    return "implicit EOF";
  case DirectiveKind::BadNot:
    return "bad NOT";
  case DirectiveKind::BadCount:
    return "bad COUNT";
  default:
    return "invalid";
  }
  // Only the matching kinds above carry the modifier into their name.
  if (type.isLiteral())
    name += "{LITERAL}";
  return name;
}

} // namespace trovex
