#pragma once

#include <string>

#include "core/PadControl.h"
#include "Quillon/device/PadConnection.h"
#include "Quillon/host/CLI.h"

namespace quillon {

// The line `watch` prints for a status change or an input.
std::string watchLine(const PadStatus& status);
std::string watchLine(const PadInput& input);

// Prints a line for every status change and input of the pad until ctrl-C, then status 0.
// Runs its own event loop; the output is written as it happens, not returned.
CLIResult runWatch();

}  // namespace quillon
