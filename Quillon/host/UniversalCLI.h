#pragma once

#include "Quillon/host/AppIdentity.h"
#include "Quillon/host/CLI.h"
#include "Quillon/host/Doctor.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon::UniversalCLI {

const std::vector<CLICommandHelp>& universalHelp();

std::string help(const AppIdentity& identity, const std::vector<CLICommandHelp>& domain);

// `executableName` is the running program's file name, absent when the platform cannot say.
CLIResult doctor(const AppIdentity& identity, const std::vector<DiagnosticCheck>& domain,
                 const std::optional<std::string>& bundleIdentifier, const std::optional<std::string>& executableName);

}  // namespace quillon::UniversalCLI
