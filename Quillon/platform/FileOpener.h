#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// An application the desktop knows, by its desktop-entry id ("org.gnome.TextEditor.desktop").
struct DesktopApplication {
    std::string id;
    friend bool operator==(const DesktopApplication&, const DesktopApplication&) = default;
};

// The desktop's answer to "what opens this file", and the opening itself. Opening does not
// wait for the application and reports only whether it could be started.
class FileOpener {
public:
    virtual ~FileOpener() = default;

    // The user's default application for a file of this type ("application/json").
    virtual std::optional<DesktopApplication> defaultApplication(std::string_view mimeType) = 0;
    virtual bool openWith(const DesktopApplication& application, const std::filesystem::path& file) = 0;
    // Whatever the desktop opens the file with.
    virtual bool open(const std::filesystem::path& file) = 0;
};

}  // namespace quillon
