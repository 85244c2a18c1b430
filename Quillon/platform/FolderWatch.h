#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace quillon {

// A running watch on one folder; dropping it stops the watch.
class FolderWatchHandle {
public:
    virtual ~FolderWatchHandle() = default;
};

// Why a folder cannot be watched, in the platform's words.
struct FolderWatchFailure {
    std::string reason;
    friend bool operator==(const FolderWatchFailure&, const FolderWatchFailure&) = default;
};

// Tells its owner that something inside a folder changed: an entry was written, created,
// deleted or renamed in or out. Watching the folder rather than a file means that saves by
// replacement, deletion and re-creation are all seen without re-arming.
class FolderWatch {
public:
    using ChangeHandler = std::function<void()>;
    using Result = std::variant<std::unique_ptr<FolderWatchHandle>, FolderWatchFailure>;

    virtual ~FolderWatch() = default;

    // The handler runs on the main thread from the event loop, never from inside this call,
    // and never after the handle is gone. A burst of events may arrive as one call or many.
    virtual Result watch(const std::filesystem::path& folder, ChangeHandler onChange) = 0;
};

}  // namespace quillon
