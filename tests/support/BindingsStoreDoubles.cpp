#include "support/BindingsStoreDoubles.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace quillon::testing {

void RecordingLogger::log(LogLevel level, std::string_view message) { lines.push_back({level, std::string(message)}); }

std::optional<DesktopApplication> RecordingFileOpener::defaultApplication(std::string_view mimeType)
{
    if (mimeType == "application/json") return jsonApplication;
    if (mimeType == "text/plain") return textApplication;
    return std::nullopt;
}

bool RecordingFileOpener::openWith(const DesktopApplication& application, const std::filesystem::path& file)
{
    opened.push_back("openWith " + application.id + " " + file.string());
    return launchSucceeds;
}

bool RecordingFileOpener::open(const std::filesystem::path& file)
{
    opened.push_back("open " + file.string());
    return true;
}

FolderWatch::Result CountingFolderWatch::watch(const std::filesystem::path& folder, ChangeHandler onChange)
{
    return inner_->watch(folder, [this, onChange = std::move(onChange)] {
        ++changes;
        onChange();
    });
}

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quillon-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void writeFile(const std::filesystem::path& path, std::string_view contents)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

}  // namespace quillon::testing
