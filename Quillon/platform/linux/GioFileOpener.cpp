#include "Quillon/platform/linux/GioFileOpener.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <memory>
#include <string>

namespace quillon {

namespace {

struct GObjectRelease {
    void operator()(gpointer object) const noexcept
    {
        if (object) g_object_unref(object);
    }
};
template <class T> using GObjectPointer = std::unique_ptr<T, GObjectRelease>;

}  // namespace

std::optional<DesktopApplication> GioFileOpener::defaultApplication(std::string_view mimeType)
{
    const std::string type(mimeType);
    GObjectPointer<GAppInfo> application(g_app_info_get_default_for_type(type.c_str(), FALSE));
    if (!application) return std::nullopt;
    const char* id = g_app_info_get_id(application.get());
    if (id == nullptr || *id == '\0') return std::nullopt;
    return DesktopApplication{id};
}

bool GioFileOpener::openWith(const DesktopApplication& application, const std::filesystem::path& file)
{
    GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(application.id.c_str()));
    if (!info) return false;
    GObjectPointer<GFile> target(g_file_new_for_path(file.c_str()));
    GList files{target.get(), nullptr, nullptr};
    GError* error = nullptr;
    const bool launched = g_app_info_launch(G_APP_INFO(info.get()), &files, nullptr, &error);
    if (error) g_error_free(error);
    return launched;
}

bool GioFileOpener::open(const std::filesystem::path& file)
{
    // An argument list, not a command line: the path reaches xdg-open as one word, whatever it holds.
    return QProcess::startDetached(QStringLiteral("xdg-open"),
                                   QStringList{QFile::decodeName(QByteArray::fromStdString(file.string()))});
}

}  // namespace quillon
