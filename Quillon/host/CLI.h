#pragma once

#include <string>

namespace quillon {

// The whole outcome of one command.
struct CLIResult {
    int status = 0;
    std::string standardOutput;
    std::string standardError;

    friend bool operator==(const CLIResult&, const CLIResult&) = default;
};

// One row of the help listing.
struct CLICommandHelp {
    std::string command;
    std::string summary;

    friend bool operator==(const CLICommandHelp&, const CLICommandHelp&) = default;
};

}  // namespace quillon
