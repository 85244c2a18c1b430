#include "Quillon/host/UniversalCLI.h"

#include "Quillon/host/BuildInfo.h"

#include <algorithm>
#include <filesystem>

namespace quillon::UniversalCLI {

namespace {

// Characters, not bytes: a row may hold non-ASCII text.
std::size_t characterCount(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

const std::vector<CLICommandHelp>& universalHelp()
{
    static const std::vector<CLICommandHelp> rows{
        {"version", "print the bundled product version"},
        {"doctor", "check universal and product prerequisites"},
        {"help", "show this help"},
    };
    return rows;
}

std::string help(const AppIdentity& identity, const std::vector<CLICommandHelp>& domain)
{
    std::vector<CLICommandHelp> rows = domain;
    rows.insert(rows.end(), universalHelp().begin(), universalHelp().end());

    std::size_t width = 0;
    for (const auto& row : rows)
        width = std::max(width, characterCount(row.command));

    std::string text = identity.slug + " \u2014 " + identity.tagline + "\n\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0) text += '\n';
        text += "  " + rows[i].command;
        text.append(width - characterCount(rows[i].command), ' ');
        text += "  " + rows[i].summary;
    }
    text += "\n\nWith no arguments, launches the menubar app.\n";
    return text;
}

CLIResult doctor(const AppIdentity& identity, const std::vector<DiagnosticCheck>& domain,
                 const std::optional<std::string>& bundleIdentifier, const std::optional<std::string>& executableName)
{
    const std::string executable = executableName.value_or(identity.name);
    // Where the installed program lives; running it from there is what makes it "ours".
    const std::string installedFolder = std::filesystem::path(buildinfo::installedExecutable).parent_path().string();

    std::vector<DiagnosticCheck> checks;
    checks.push_back({
        .name = "bundle",
        .passed = bundleIdentifier.has_value() && *bundleIdentifier == identity.bundleIdentifier,
        .success = "bundle identifier is " + identity.bundleIdentifier,
        .remedy = "run doctor from " + installedFolder + "/" + executable,
    });
    for (const auto& violation : identity.violations()) {
        checks.push_back({violation.field, false, "", violation.description()});
    }
    checks.insert(checks.end(), domain.begin(), domain.end());

    CLIResult result;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const auto& check = checks[i];
        if (i > 0) result.standardOutput += '\n';
        if (check.passed) {
            result.standardOutput += "\u2713 " + check.success;
        } else {
            result.standardOutput += "\u2717 " + check.name + ": " + check.remedy;
            result.status = 1;
        }
    }
    result.standardOutput += '\n';
    return result;
}

}  // namespace quillon::UniversalCLI
