#pragma once

#include "Quillon/host/Logging.h"
#include "Quillon/platform/FileOpener.h"
#include "Quillon/platform/FolderWatch.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quillon::testing {

struct LoggedLine {
    LogLevel level;
    std::string message;
    friend bool operator==(const LoggedLine&, const LoggedLine&) = default;
};

// Keeps every line it is given, in order.
class RecordingLogger final : public Logging {
public:
    void log(LogLevel level, std::string_view message) override;
    std::vector<LoggedLine> lines;
};

// Answers with the default applications it was given and records every open it is asked for.
class RecordingFileOpener final : public FileOpener {
public:
    std::optional<DesktopApplication> defaultApplication(std::string_view mimeType) override;
    bool openWith(const DesktopApplication& application, const std::filesystem::path& file) override;
    bool open(const std::filesystem::path& file) override;

    std::optional<DesktopApplication> jsonApplication;
    std::optional<DesktopApplication> textApplication;
    bool launchSucceeds = true;

    // "openWith ID PATH" or "open PATH", in the order asked.
    std::vector<std::string> opened;
};

// Passes every watch to a real one and counts the change reports that come through.
class CountingFolderWatch final : public FolderWatch {
public:
    explicit CountingFolderWatch(std::shared_ptr<FolderWatch> inner) : inner_(std::move(inner)) { }
    Result watch(const std::filesystem::path& folder, ChangeHandler onChange) override;

    int changes = 0;

private:
    std::shared_ptr<FolderWatch> inner_;
};

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Writes a whole file, replacing what was there, in place (same inode).
void writeFile(const std::filesystem::path& path, std::string_view contents);
std::string readFile(const std::filesystem::path& path);

}  // namespace quillon::testing
