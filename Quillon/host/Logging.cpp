#include "Quillon/host/Logging.h"

#include "Quillon/platform/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>
#include <vector>

namespace quillon {

std::string_view logLevelText(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return "debug";
    case LogLevel::info: return "info";
    case LogLevel::warning: return "warning";
    case LogLevel::error: return "error";
    }
    return "info";
}

namespace {

std::string_view upperLevel(LogLevel level)
{
    switch (level) {
    case LogLevel::debug: return "DEBUG";
    case LogLevel::info: return "INFO";
    case LogLevel::warning: return "WARNING";
    case LogLevel::error: return "ERROR";
    }
    return "INFO";
}

bool readWhole(const std::filesystem::path& path, std::vector<char>& contents)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return false;
    contents.clear();
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (got == 0) return true;
        contents.insert(contents.end(), buffer, buffer + got);
    }
}

// Written beside the target and renamed over it, so a reader never sees half a file.
bool writeAtomically(const std::filesystem::path& path, const char* data, std::size_t size)
{
    std::string temporary = path.string() + ".XXXXXX";
    int raw = ::mkstemp(temporary.data());
    if (raw < 0) return false;
    bool ok;
    {
        FileDescriptor fd(raw);
        ::fchmod(fd.get(), 0644);
        ok = writeAll(fd.get(), data, size);
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace

FileLogger::FileLogger(std::filesystem::path fileURL) : fileURL_(std::move(fileURL))
{
    std::error_code ignored;
    std::filesystem::create_directories(fileURL_.parent_path(), ignored);
    // O_EXCL: an existing file is kept as it is.
    int fd = ::open(fileURL_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

std::string FileLogger::formatLine(long long unixSeconds, LogLevel level, std::string_view message)
{
    std::time_t seconds = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);

    std::string line;
    line.reserve(message.size() + 40);
    line += stamp;
    line += " [";
    line += upperLevel(level);
    line += "] ";
    line += message;
    line += '\n';
    return line;
}

void FileLogger::log(LogLevel level, std::string_view message)
{
    std::lock_guard guard(lock_);
    rotateIfNeeded();

    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    const std::string line = formatLine(seconds, level, message);

    if (mirrorToStandardError) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }

    // No O_CREAT: a file deleted while we run stays deleted until the next start.
    FileDescriptor fd(::open(fileURL_.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) return;
    if (::lseek(fd.get(), 0, SEEK_END) < 0) return;
    writeAll(fd.get(), line.data(), line.size());
}

void FileLogger::rotateIfNeeded()
{
    struct stat attributes { };
    if (::stat(fileURL_.c_str(), &attributes) != 0) return;
    if (static_cast<long long>(attributes.st_size) <= maximumBytes) return;

    std::vector<char> contents;
    if (!readWhole(fileURL_, contents)) return;
    const auto keep = static_cast<std::size_t>(maximumBytes / 2);
    if (contents.size() <= keep) return;
    writeAtomically(fileURL_, contents.data() + (contents.size() - keep), keep);
}

}  // namespace quillon
