#pragma once

#include "Quillon/platform/FileOpener.h"

namespace quillon {

// Default applications from the desktop's MIME associations (GIO, which reads mimeapps.list and
// the desktop entries); anything else is left to xdg-open.
class GioFileOpener final : public FileOpener {
public:
    std::optional<DesktopApplication> defaultApplication(std::string_view mimeType) override;
    bool openWith(const DesktopApplication& application, const std::filesystem::path& file) override;
    bool open(const std::filesystem::path& file) override;
};

}  // namespace quillon
