#pragma once

#include "Quillon/host/AppIdentity.h"
#include "Quillon/host/CLI.h"

#include <optional>
#include <string>
#include <vector>

namespace quillon {

// One line of `doctor`.
struct DiagnosticCheck {
    std::string name;
    bool passed = false;
    std::string success;
    std::string remedy;

    friend bool operator==(const DiagnosticCheck&, const DiagnosticCheck&) = default;
};

}  // namespace quillon
