#pragma once

#include "Quillon/host/Logging.h"
#include "Quillon/platform/FileOpener.h"
#include "Quillon/platform/FolderWatch.h"
#include "core/Bindings.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;

namespace quillon {

// The user's bindings file on disk: where it lives, loading and checking it, reloading a
// moment after each save, and opening it for editing. Lives on the main thread. The store
// reads the file and writes it only when asked to edit a file that does not exist.
class BindingsStore {
public:
    static constexpr std::chrono::milliseconds reloadDelay{200};

    // A missing folder watch or opener means that facility is unavailable here.
    BindingsStore(std::shared_ptr<Logging> logger, std::filesystem::path homeFolder,
                  std::shared_ptr<FolderWatch> folderWatch = nullptr, std::shared_ptr<FileOpener> opener = nullptr);
    ~BindingsStore();
    BindingsStore(const BindingsStore&) = delete;
    BindingsStore& operator=(const BindingsStore&) = delete;

    // The current user's home folder: $HOME, else the password database's entry.
    static std::filesystem::path currentHomeFolder();
    // The bindings file of a home folder: .config/quillon/bindings.json inside it, absolute.
    static std::filesystem::path location(const std::filesystem::path& homeFolder);
    // The current user's bindings file, worked out once.
    static const std::filesystem::path& defaultURL();

    // The starter layout, parsed.
    static const BindingsFile& starterFile();

    const std::filesystem::path& url() const { return url_; }

    // Reads and checks the file into `file`; an unreadable or missing file gives the starter
    // file. Does not call onChange.
    void load();
    // Watches the file's folder; each change schedules a reload. Call once, after load().
    void startWatching();
    // Reloads, then calls onChange, once the events have been quiet for reloadDelay.
    void scheduleReload();
    // Opens the file in the user's editor, first writing the starter text if there is no file.
    void edit();

    // Keystroke bindings that are not one chord are dropped; one problem each, after the
    // parser's own.
    static BindingsFile checkKeystrokes(BindingsFile file);

    // Why the last load could not read the file (it then gave the starter file); empty after a
    // successful read.
    const std::optional<std::string>& readFailure() const { return readFailure_; }

    // Whether a reload is waiting for the events to settle.
    bool reloadPending() const;

    BindingsFile file;
    std::function<void()> onChange;

private:
    std::shared_ptr<Logging> logger_;
    std::filesystem::path url_;
    std::shared_ptr<FolderWatch> folderWatch_;
    std::shared_ptr<FileOpener> opener_;
    std::unique_ptr<FolderWatchHandle> watcher_;
    std::unique_ptr<QTimer> pendingReload_;
    std::optional<std::string> readFailure_;
};

}  // namespace quillon
