#pragma once

#include "Quillon/host/HostedApplication.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// The product: ties the pad, the bindings and the actions together.
class QuillonApplication final : public HostedApplication {
public:
    explicit QuillonApplication(AppIdentity identity);

    // The identity of the program as it runs here: the build's texts when installed, else the fallbacks.
    static AppIdentity runningIdentity();

    const AppIdentity& identity() const override { return identity_; }
    const std::vector<CLICommandHelp>& commandHelp() const override;
    std::optional<CLIResult> handleCLI(const std::vector<std::string>& arguments) override;
    std::vector<DiagnosticCheck> diagnosticChecks() override;

private:
    AppIdentity identity_;
};

}  // namespace quillon
