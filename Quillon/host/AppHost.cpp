#include "Quillon/host/AppHost.h"

#include "Quillon/host/UniversalCLI.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace quillon::AppHost {

namespace {

std::optional<std::filesystem::path> runningExecutable()
{
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || path.empty()) return std::nullopt;
    return path;
}

int runMenubarApplication(HostedApplication&)
{
    write("quillon: the tray application is not built yet\n", stderr);
    return 1;
}

}  // namespace

std::optional<std::string> runningBundleIdentifier()
{
    // Installed means: PREFIX/bin/quillon beside PREFIX/share/applications/<application id>.desktop.
    auto executable = runningExecutable();
    if (!executable) return std::nullopt;
    const std::string identifier = AppIdentity::builtInBundleIdentifier();
    const auto entry = executable->parent_path().parent_path() / "share" / "applications" / (identifier + ".desktop");
    std::error_code error;
    if (std::filesystem::is_regular_file(entry, error)) return identifier;
    return std::nullopt;
}

std::optional<std::string> runningExecutableName()
{
    auto executable = runningExecutable();
    if (!executable) return std::nullopt;
    return executable->filename().string();
}

void write(std::string_view text, std::FILE* handle)
{
    if (text.empty()) return;
    // One write(2) where the whole text fits; a short or failed write is not retried.
    const int fd = ::fileno(handle);
    std::fflush(handle);
    std::size_t offset = 0;
    while (offset < text.size()) {
        ssize_t written = ::write(fd, text.data() + offset, text.size() - offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        offset += static_cast<std::size_t>(written);
    }
}

CLIResult routeCLI(HostedApplication& application, const std::vector<std::string>& arguments,
                   const std::optional<std::string>& bundleIdentifier, const std::optional<std::string>& executableName)
{
    const AppIdentity& identity = application.identity();
    const std::string first = arguments.empty() ? "help" : arguments.front();

    if (first == "help" || first == "--help" || first == "-h") {
        return {0, UniversalCLI::help(identity, application.commandHelp()), ""};
    }
    if (first == "version" || first == "--version" || first == "-v") {
        return {0, identity.name + " " + identity.version + " (" + identity.build + ")\n", ""};
    }
    if (first == "doctor") {
        return UniversalCLI::doctor(identity, application.diagnosticChecks(), bundleIdentifier, executableName);
    }
    if (auto result = application.handleCLI(arguments)) return *result;
    return {2, UniversalCLI::help(identity, application.commandHelp()), "error: unknown command: " + first + "\n"};
}

std::optional<CLIResult> refuseLaunch(const AppIdentity& identity)
{
    const auto violations = identity.violations();
    if (violations.empty()) return std::nullopt;
    CLIResult result{2, "", ""};
    for (const auto& violation : violations)
        result.standardError += violation.description() + "\n";
    return result;
}

void run(HostedApplication& application, int argc, char** argv)
{
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);

    if (!arguments.empty()) {
        const CLIResult result = routeCLI(application, arguments, runningBundleIdentifier(), runningExecutableName());
        write(result.standardOutput, stdout);
        write(result.standardError, stderr);
        std::exit(result.status);
    }

    if (auto refusal = refuseLaunch(application.identity())) {
        write(refusal->standardError, stderr);
        std::exit(refusal->status);
    }
    std::exit(runMenubarApplication(application));
}

}  // namespace quillon::AppHost
