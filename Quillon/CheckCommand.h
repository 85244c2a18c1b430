#pragma once

#include "Quillon/host/CLI.h"

#include <filesystem>

namespace quillon {

// `check`: loads the bindings file of the home folder as the running program would and reports
// the number of bindings and every problem. Reads only; writes nothing, not even to the log.
CLIResult runCheck(const std::filesystem::path& homeFolder);

}  // namespace quillon
