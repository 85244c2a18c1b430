#pragma once

#include "Quillon/platform/FolderWatch.h"

namespace quillon {

// Folder watch on inotify: one descriptor per watched folder, read through a socket notifier
// on the main thread.
class InotifyFolderWatch final : public FolderWatch {
public:
    Result watch(const std::filesystem::path& folder, ChangeHandler onChange) override;
};

}  // namespace quillon
