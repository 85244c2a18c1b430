#include "Quillon/host/Logging.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace quillon {
namespace {

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

class FileLoggerTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::filesystem::path path() const
    {
        return std::filesystem::path(folder.path().toStdString()) / "deep/er/Quillon.log";
    }
};

TEST(LogLine, HasTheExactShape)
{
    // 2026-01-02T03:04:05Z
    EXPECT_EQ(FileLogger::formatLine(1767323045, LogLevel::info, "Loaded 3 bindings"),
              "2026-01-02T03:04:05Z [INFO] Loaded 3 bindings\n");
    EXPECT_EQ(FileLogger::formatLine(0, LogLevel::warning, "a\nb"), "1970-01-01T00:00:00Z [WARNING] a\nb\n");
    EXPECT_EQ(FileLogger::formatLine(0, LogLevel::debug, ""), "1970-01-01T00:00:00Z [DEBUG] \n");
    EXPECT_EQ(FileLogger::formatLine(0, LogLevel::error, "x"), "1970-01-01T00:00:00Z [ERROR] x\n");
}

TEST_F(FileLoggerTest, CreatesFolderAndFileAndAppendsStampedLines)
{
    FileLogger logger(path());
    EXPECT_TRUE(std::filesystem::exists(path()));
    EXPECT_EQ(readFile(path()), "");
    logger.info("Loaded 3 bindings");
    logger.warning("bindings.json: bad");
    const std::regex shape(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ \[INFO\] Loaded 3 bindings
\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ \[WARNING\] bindings\.json: bad
)");
    EXPECT_TRUE(std::regex_match(readFile(path()), shape)) << readFile(path());
}

TEST_F(FileLoggerTest, KeepsAnExistingFile)
{
    std::filesystem::create_directories(path().parent_path());
    std::ofstream(path()) << "earlier\n";
    FileLogger logger(path());
    logger.info("later");
    EXPECT_EQ(readFile(path()).rfind("earlier\n", 0), 0u);
}

TEST_F(FileLoggerTest, TrimsOnlyPastTheLimitToTheNewestHalf)
{
    FileLogger logger(path());
    std::string content;
    for (std::size_t i = 0; content.size() < 1'048'576; ++i)
        content += static_cast<char>('a' + i % 26);
    content.resize(1'048'576);
    std::ofstream(path(), std::ios::binary) << content;

    logger.info("x");  // exactly the limit: left alone
    std::string after = readFile(path());
    ASSERT_GT(after.size(), 1'048'576u);
    EXPECT_EQ(after.substr(0, 1'048'576), content);

    // Now one line past the limit: the next line first cuts to the last 524,288 bytes.
    const std::string tail = after.substr(after.size() - 524'288);
    logger.info("y");
    const std::string trimmed = readFile(path());
    ASSERT_GT(trimmed.size(), 524'288u);
    EXPECT_EQ(trimmed.substr(0, 524'288), tail);
    EXPECT_NE(trimmed.find("[INFO] y\n", 524'288), std::string::npos);
}

TEST_F(FileLoggerTest, ADeletedFileDropsLinesUntilTheNextStart)
{
    {
        FileLogger logger(path());
        std::filesystem::remove(path());
        logger.info("lost");
        EXPECT_FALSE(std::filesystem::exists(path()));
    }
    FileLogger again(path());
    EXPECT_TRUE(std::filesystem::exists(path()));
    again.info("kept");
    EXPECT_NE(readFile(path()).find("kept"), std::string::npos);
}

TEST_F(FileLoggerTest, LinesFromTwoThreadsArriveWhole)
{
    FileLogger logger(path());
    logger.maximumBytes = 64 * 1024;  // trims run while the threads write
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    auto writer = [&](const std::string& message) {
        for (int i = 0; i < 1000; ++i)
            logger.info(message);
    };
    std::thread first(writer, a);
    std::thread second(writer, b);
    first.join();
    second.join();

    std::string content = readFile(path());
    // A trim may cut into the first line it keeps; every line after it must be whole.
    std::istringstream lines(content.substr(content.find('\n') + 1));
    std::string line;
    int count = 0;
    const std::regex shape(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ \[INFO\] (a{300}|b{300}))");
    while (std::getline(lines, line)) {
        EXPECT_TRUE(std::regex_match(line, shape)) << line.substr(0, 80);
        ++count;
    }
    EXPECT_GT(count, 50);
}

TEST_F(FileLoggerTest, NullLoggerTouchesNothing)
{
    NullLogger logger;
    logger.info("nothing");
    EXPECT_FALSE(std::filesystem::exists(path().parent_path()));
}

}  // namespace
}  // namespace quillon
