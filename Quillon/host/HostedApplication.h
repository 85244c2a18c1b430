#pragma once

#include "Quillon/host/AppIdentity.h"
#include "Quillon/host/CLI.h"
#include "Quillon/host/Doctor.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// What the generic host needs of the product it carries.
class HostedApplication {
public:
    virtual ~HostedApplication() = default;

    virtual const AppIdentity& identity() const = 0;
    virtual const std::vector<CLICommandHelp>& commandHelp() const = 0;
    // None when the first argument is no command of the product.
    virtual std::optional<CLIResult> handleCLI(const std::vector<std::string>& arguments) = 0;
    virtual std::vector<DiagnosticCheck> diagnosticChecks() = 0;
};

}  // namespace quillon
