#include "Quillon/CheckCommand.h"

#include "Quillon/BindingsStore.h"

#include <sys/stat.h>

#include <memory>
#include <string>

namespace quillon {

CLIResult runCheck(const std::filesystem::path& homeFolder)
{
    BindingsStore store(std::make_shared<NullLogger>(), homeFolder);
    CLIResult result;

    struct stat attributes { };
    if (::stat(store.url().c_str(), &attributes) != 0) {
        result.standardOutput = "no " + store.url().string() + "; using the defaults\n";
        return result;
    }

    // The running program falls back to the starter layout for a file it cannot read; check
    // must not pass that off as fine.
    store.load();
    if (const auto& reason = store.readFailure()) {
        result.status = 1;
        result.standardError = "\u2717 can't read " + store.url().string() + " (" + *reason + "); using the defaults\n";
        return result;
    }
    result.standardOutput = std::to_string(store.file.bindings.size()) + " bindings\n";
    if (store.file.problems.empty()) return result;

    result.status = 1;
    for (const std::string& problem : store.file.problems)
        result.standardError += "\u2717 " + problem + "\n";
    return result;
}

}  // namespace quillon
