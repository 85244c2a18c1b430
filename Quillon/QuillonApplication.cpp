#include "Quillon/QuillonApplication.h"

#include "Quillon/BindingsStore.h"
#include "Quillon/CheckCommand.h"
#include "Quillon/device/WatchCommand.h"
#include "Quillon/host/AppHost.h"
#include "Quillon/host/BuildInfo.h"

namespace quillon {

QuillonApplication::QuillonApplication(AppIdentity identity) : identity_(std::move(identity)) { }

AppIdentity QuillonApplication::runningIdentity()
{
    const auto bundleIdentifier = AppHost::runningBundleIdentifier();
    std::optional<BundleInfo> info;
    if (bundleIdentifier) {
        info = BundleInfo{
            .displayName = std::nullopt,
            .name = "Quillon",
            .shortVersion = buildinfo::version,
            .version = buildinfo::build,
            .minimumSystemVersion = buildinfo::minimumOS,
        };
    }
    return AppIdentity::product(bundleIdentifier, info);
}

const std::vector<CLICommandHelp>& QuillonApplication::commandHelp() const
{
    static const std::vector<CLICommandHelp> rows{
        {"watch", "print every key, button and knob by its bindings.json name; ctrl-C stops"},
        {"check", "validate ~/.config/quillon/bindings.json"},
    };
    return rows;
}

std::optional<CLIResult> QuillonApplication::handleCLI(const std::vector<std::string>& arguments)
{
    if (arguments.empty()) return std::nullopt;
    const std::string& command = arguments.front();
    if (command == "check") return runCheck(BindingsStore::currentHomeFolder());
    if (command == "watch") return runWatch();
    return std::nullopt;
}

std::vector<DiagnosticCheck> QuillonApplication::diagnosticChecks() { return {}; }

}  // namespace quillon
