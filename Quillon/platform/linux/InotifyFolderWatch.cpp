#include "Quillon/platform/linux/InotifyFolderWatch.h"

#include "Quillon/platform/FileDescriptor.h"

#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace quillon {

namespace {

// Entries written, created, removed or renamed in or out, and the folder itself going away
// (which then reads as a missing file).
constexpr std::uint32_t watchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY | IN_DELETE_SELF | IN_MOVE_SELF;

class InotifyWatchHandle final : public FolderWatchHandle {
public:
    InotifyWatchHandle(int fd, FolderWatch::ChangeHandler onChange) :
        descriptor_(fd),
        notifier_(fd, QSocketNotifier::Read),
        onChange_(std::move(onChange))
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, &notifier_, [this] { drain(); });
    }

    // The notifier goes first, so no activation can reach a closed descriptor.
    ~InotifyWatchHandle() override { notifier_.setEnabled(false); }

private:
    void drain()
    {
        // Read everything queued so a burst becomes one call; what the events say does not
        // matter, only that the folder changed.
        alignas(struct inotify_event) char buffer[8192];
        bool changed = false;
        for (;;) {
            ssize_t got = ::read(descriptor_.get(), buffer, sizeof buffer);
            if (got > 0) {
                changed = true;
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            break;  // EAGAIN: drained
        }
        if (changed && onChange_) onChange_();
    }

    FileDescriptor descriptor_;
    QSocketNotifier notifier_;
    FolderWatch::ChangeHandler onChange_;
};

}  // namespace

FolderWatch::Result InotifyFolderWatch::watch(const std::filesystem::path& folder, ChangeHandler onChange)
{
    int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return FolderWatchFailure{std::strerror(errno)};
    if (::inotify_add_watch(fd, folder.c_str(), watchedEvents | IN_ONLYDIR) < 0) {
        const int error = errno;
        ::close(fd);
        return FolderWatchFailure{std::strerror(error)};
    }
    return std::make_unique<InotifyWatchHandle>(fd, std::move(onChange));
}

}  // namespace quillon
