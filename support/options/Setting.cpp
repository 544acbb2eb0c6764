// The alias option: declaration checks and forwarding to its target.
//
// The alias keeps a pointer to its target, which must outlive it (both are
// statics in practice, the target declared first).
#include "support/options/Setting.h"

#include "support/options/OptionRegistry.h"

namespace trovex::cl {

void alias::applyAttribute(const aliasopt &mod) {
  if (target_)
    reportError("cl::alias must only have one cl::aliasopt(...) specified!");
  target_ = &mod.target;
}

void alias::finishAlias() {
  if (name().empty())
    reportError("cl::alias must have argument name specified!");
  if (!target_)
    reportError("cl::alias must have an cl::aliasopt(option) specified!");
  if (!scopes().empty())
    reportError("cl::alias must not have cl::sub(), aliased option's cl::sub() "
                "will be used!");
  // The alias lives where its target lives and is listed with it.
  if (target_)
    takePlacementOf(*target_);
  finishConstruction();
}

bool alias::takeValue(unsigned position, std::string_view,
                      std::string_view value) {
  if (!target_)
    return true;
  return target_->takeValue(position, target_->name(), value);
}

bool alias::recordOccurrence(unsigned position, std::string_view,
                             std::string_view value, bool furtherValue) {
  if (!target_)
    return true;
  return target_->recordOccurrence(position, target_->name(), value,
                                   furtherValue);
}

ValueRule alias::defaultValueRule() const {
  return target_ ? target_->effectiveValueRule() : ValueAllowed;
}

size_t alias::helpWidth() const { return nameWidth(name()); }

void alias::printHelp(OutStream &out, size_t globalWidth) const {
  printPlainHelp(out, *this, globalWidth);
}

void alias::printValue(OutStream &, size_t, bool) const {}

void alias::restoreDefault() {
  if (target_)
    target_->restoreDefault();
}

} // namespace trovex::cl
