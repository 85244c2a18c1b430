#include "Quillon/CheckCommand.h"

#include "Quillon/BindingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace quillon {

namespace {

// Why a file that is there cannot be read, or nothing when it can. The running program falls
// back to the starter layout for such a file; check must not pass it off as fine.
std::optional<std::string> unreadableReason(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::string(std::strerror(errno));
    struct stat attributes { };
    std::optional<std::string> reason;
    if (::fstat(fd, &attributes) != 0)
        reason = std::string(std::strerror(errno));
    else if (!S_ISREG(attributes.st_mode))
        reason = "not a regular file";
    ::close(fd);
    return reason;
}

}  // namespace

CLIResult runCheck(const std::filesystem::path& homeFolder)
{
    BindingsStore store(std::make_shared<NullLogger>(), homeFolder);
    CLIResult result;

    struct stat attributes { };
    if (::stat(store.url().c_str(), &attributes) != 0) {
        result.standardOutput = "no " + store.url().string() + "; using the defaults\n";
        return result;
    }

    if (auto reason = unreadableReason(store.url())) {
        result.status = 1;
        result.standardError = "\u2717 can't read " + store.url().string() + " (" + *reason + "); using the defaults\n";
        return result;
    }

    store.load();
    result.standardOutput = std::to_string(store.file.bindings.size()) + " bindings\n";
    if (store.file.problems.empty()) return result;

    result.status = 1;
    for (const std::string& problem : store.file.problems)
        result.standardError += "\u2717 " + problem + "\n";
    return result;
}

}  // namespace quillon
