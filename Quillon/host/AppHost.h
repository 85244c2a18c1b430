#pragma once

#include "Quillon/host/CLI.h"
#include "Quillon/host/HostedApplication.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::AppHost {

// Routes the arguments or starts the tray application; ends the process.
[[noreturn]] void run(HostedApplication& application, int argc, char** argv);

CLIResult routeCLI(HostedApplication& application, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& bundleIdentifier,
                   const std::optional<std::string>& executableName);

// The identity check before the tray launch: the status and what to write to standard error.
std::optional<CLIResult> refuseLaunch(const AppIdentity& identity);

// Writes in one call; an empty text writes nothing and a failed write is ignored.
void write(std::string_view text, std::FILE* handle);

// The application id of the installed program we run as, absent outside the install prefix.
std::optional<std::string> runningBundleIdentifier();
// The file name of the running executable.
std::optional<std::string> runningExecutableName();

}  // namespace quillon::AppHost
