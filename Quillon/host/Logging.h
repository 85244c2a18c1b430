#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace quillon {

enum class LogLevel { debug, info, warning, error };

std::string_view logLevelText(LogLevel level);  // "info"

// Everything that logs holds one of these and never knows which kind it has.
class Logging {
public:
    virtual ~Logging() = default;
    virtual void log(LogLevel level, std::string_view message) = 0;

    void info(std::string_view message) { log(LogLevel::info, message); }
    void warning(std::string_view message) { log(LogLevel::warning, message); }
};

class NullLogger final : public Logging {
public:
    void log(LogLevel, std::string_view) override { }
};

// Appends timestamped lines to one file and trims it to its newest half past a limit.
// Safe from any thread; the file is opened and closed for every line.
class FileLogger final : public Logging {
public:
    static constexpr long long defaultMaximumBytes = 1'048'576;

    explicit FileLogger(std::filesystem::path fileURL);

    void log(LogLevel level, std::string_view message) override;

    const std::filesystem::path& fileURL() const { return fileURL_; }

    // The exact line for a message at a given UTC time (seconds since the epoch).
    static std::string formatLine(long long unixSeconds, LogLevel level, std::string_view message);

    bool mirrorToStandardError = false;
    long long maximumBytes = defaultMaximumBytes;

private:
    void rotateIfNeeded();

    std::filesystem::path fileURL_;
    std::mutex lock_;
};

}  // namespace quillon
