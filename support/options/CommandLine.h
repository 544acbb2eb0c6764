// The option library in one include: option kinds and attributes, the
// registry, the argument parser and the help printers.
//
// Declare options as statics (cl::setting, cl::setting_list, cl::alias),
// call cl::parseArguments once at start-up, then read the option objects.
#pragma once

#include "support/options/ArgumentParser.h"
#include "support/options/BuiltinOptions.h"
#include "support/options/HelpPrinter.h"
#include "support/options/OptionBase.h"
#include "support/options/OptionRegistry.h"
#include "support/options/Setting.h"
#include "support/options/ValueReader.h"
