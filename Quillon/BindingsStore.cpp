#include "Quillon/BindingsStore.h"

#include "Quillon/platform/FileDescriptor.h"

#include "Quillon/actions/KeySpec.h"
#include "core/StarterBindings.h"

#include <QTimer>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace quillon {

namespace {

// Far beyond any real layout; a bigger "bindings file" is something else and counts as unreadable.
constexpr off_t largestReadableFile = 64 * 1024 * 1024;
constexpr const char* tooLarge = "larger than 64 MiB";

// The whole file, or nothing (with the reason) when it cannot be read as an ordinary file.
// Non-blocking open so that a FIFO or a device in its place cannot hang us.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::string& failure)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    struct stat attributes { };
    if (::fstat(fd.get(), &attributes) != 0) {
        failure = std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(attributes.st_mode)) {
        failure = "not a regular file";
        return std::nullopt;
    }
    if (attributes.st_size > largestReadableFile) {
        failure = tooLarge;
        return std::nullopt;
    }

    std::string contents;
    contents.reserve(static_cast<std::size_t>(attributes.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            failure = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) return contents;
        // The file may grow while we read; stay within the bound all the same.
        if (contents.size() + static_cast<std::size_t>(got) > static_cast<std::size_t>(largestReadableFile)) {
            failure = tooLarge;
            return std::nullopt;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

enum class StarterWrite { written, alreadyThere, failed };

// The process's file-creation mask, read without changing it (umask(2) can only set it).
mode_t currentUmask()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return 022;
}

// Written to a temporary file beside the target, then moved into place without replacing
// anything: a file the user created meanwhile is theirs and is kept.
StarterWrite writeStarterFile(const std::filesystem::path& path, std::string& error)
{
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);

    std::string temporary = (path.parent_path() / ".bindings.json.XXXXXX").string();
    int raw = ::mkstemp(temporary.data());
    if (raw < 0) {
        error = std::strerror(errno);
        return StarterWrite::failed;
    }
    const std::string& text = starterBindingsText();
    {
        FileDescriptor fd(raw);
        // As an editor would create it: the user's umask decides who else may read it.
        ::fchmod(fd.get(), 0666 & ~currentUmask());
        if (!writeAll(fd.get(), text.data(), text.size()) || ::fsync(fd.get()) != 0) {
            error = std::strerror(errno);
            ::unlink(temporary.c_str());
            return StarterWrite::failed;
        }
    }
    // link() fails rather than replace an existing name, which is exactly what we need.
    if (::link(temporary.c_str(), path.c_str()) != 0) {
        const int linkError = errno;
        if (linkError == EEXIST) {
            ::unlink(temporary.c_str());
            return StarterWrite::alreadyThere;
        }
        // Some file systems have no hard links; there a plain rename serves.
        if (linkError != EPERM && linkError != EOPNOTSUPP && linkError != EXDEV) {
            error = std::strerror(linkError);
            ::unlink(temporary.c_str());
            return StarterWrite::failed;
        }
        struct stat existing { };
        if (::lstat(path.c_str(), &existing) == 0) {
            ::unlink(temporary.c_str());
            return StarterWrite::alreadyThere;
        }
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            error = std::strerror(errno);
            ::unlink(temporary.c_str());
            return StarterWrite::failed;
        }
        return StarterWrite::written;
    }
    ::unlink(temporary.c_str());
    return StarterWrite::written;
}

bool fileExists(const std::filesystem::path& path)
{
    struct stat attributes { };
    return ::stat(path.c_str(), &attributes) == 0;
}

}  // namespace

BindingsStore::BindingsStore(std::shared_ptr<Logging> logger, std::filesystem::path homeFolder,
                             std::shared_ptr<FolderWatch> folderWatch, std::shared_ptr<FileOpener> opener) :
    file(starterFile()),
    logger_(logger ? std::move(logger) : std::make_shared<NullLogger>()),
    url_(location(homeFolder)),
    folderWatch_(std::move(folderWatch)),
    opener_(std::move(opener))
{
}

BindingsStore::~BindingsStore() = default;

std::filesystem::path BindingsStore::currentHomeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return "/";
}

std::filesystem::path BindingsStore::location(const std::filesystem::path& homeFolder)
{
    std::error_code error;
    std::filesystem::path home = std::filesystem::absolute(homeFolder, error);
    if (error) home = homeFolder;
    return home / ".config" / "quillon" / "bindings.json";
}

const std::filesystem::path& BindingsStore::defaultURL()
{
    static const std::filesystem::path url = location(currentHomeFolder());
    return url;
}

const BindingsFile& BindingsStore::starterFile()
{
    static const BindingsFile starter = BindingsFile::parse(starterBindingsText());
    return starter;
}

BindingsFile BindingsStore::checkKeystrokes(BindingsFile parsed)
{
    std::vector<PadBinding> kept;
    kept.reserve(parsed.bindings.size());
    for (PadBinding& binding : parsed.bindings) {
        std::optional<std::string> refused;
        for (const std::optional<PadAction>* action : {&binding.press, &binding.turnLeft, &binding.turnRight}) {
            if (!*action) continue;
            const auto* keystroke = std::get_if<PadAction::Keystroke>(&(*action)->value);
            if (!keystroke) continue;
            const KeySpec::Result result = KeySpec::parse(keystroke->keys);
            const auto* trigger = std::get_if<Trigger>(&result);
            if (!trigger || trigger->kind() != Trigger::Kind::chord) {
                refused = keystroke->keys;
                break;
            }
        }
        if (refused) {
            parsed.problems.push_back(binding.control.configName() + ": \"" + *refused + "\" isn't a single key chord");
            continue;
        }
        kept.push_back(std::move(binding));
    }
    parsed.bindings = std::move(kept);
    return parsed;
}

void BindingsStore::load()
{
    std::string failure;
    std::optional<std::string> contents = readRegularFile(url_, failure);
    if (!contents) {
        readFailure_ = std::move(failure);
        file = starterFile();
        return;
    }
    readFailure_.reset();
    file = checkKeystrokes(BindingsFile::parse(*contents));
    logger_->info("Loaded " + std::to_string(file.bindings.size()) + " bindings from " + url_.string());
    for (const std::string& problem : file.problems)
        logger_->warning("bindings.json: " + problem);
}

void BindingsStore::startWatching()
{
    const std::filesystem::path folder = url_.parent_path();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);

    // The handle and the timer belong to the store, so neither can call into a store that is gone.
    if (folderWatch_) {
        FolderWatch::Result result = folderWatch_->watch(folder, [this] { scheduleReload(); });
        if (auto* handle = std::get_if<std::unique_ptr<FolderWatchHandle>>(&result)) {
            watcher_ = std::move(*handle);
            return;
        }
    }
    logger_->warning("Can't watch " + folder.string() + " for changes");
}

void BindingsStore::scheduleReload()
{
    if (!pendingReload_) {
        pendingReload_ = std::make_unique<QTimer>();
        pendingReload_->setSingleShot(true);
        pendingReload_->setInterval(reloadDelay);
        QObject::connect(pendingReload_.get(), &QTimer::timeout, pendingReload_.get(), [this] {
            load();
            if (onChange) onChange();
        });
    }
    // Restarting drops the reload scheduled by the previous event.
    pendingReload_->start();
}

bool BindingsStore::reloadPending() const { return pendingReload_ && pendingReload_->isActive(); }

void BindingsStore::edit()
{
    if (!fileExists(url_)) {
        std::string error;
        switch (writeStarterFile(url_, error)) {
        case StarterWrite::failed: logger_->warning("Couldn't write " + url_.string() + ": " + error); return;
        case StarterWrite::written: logger_->info("Wrote a starter " + url_.string()); break;
        case StarterWrite::alreadyThere: break;
        }
    }
    if (!opener_) return;

    // The application for JSON files if the user has one, else their text editor, else (or when
    // that one cannot be started) whatever the desktop opens such a file with.
    std::optional<DesktopApplication> application = opener_->defaultApplication("application/json");
    if (!application) application = opener_->defaultApplication("text/plain");
    if (application && opener_->openWith(*application, url_)) return;
    opener_->open(url_);
}

}  // namespace quillon
