#include "Quillon/CheckCommand.h"

#include "support/BindingsStoreDoubles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using quillon::testing::TemporaryFolder;
using quillon::testing::writeFile;

fs::path bindingsFile(const fs::path& home) { return home / ".config/quillon/bindings.json"; }

void writeBindings(const fs::path& home, std::string_view contents)
{
    fs::create_directories(bindingsFile(home).parent_path());
    writeFile(bindingsFile(home), contents);
}

// Every path under a folder with its size and modification time, to prove nothing changed.
std::vector<std::string> snapshot(const fs::path& folder)
{
    std::vector<std::string> entries;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        struct stat attributes { };
        ::lstat(entry.path().c_str(), &attributes);
        entries.push_back(entry.path().string() + " " + std::to_string(attributes.st_size) + " " +
                          std::to_string(attributes.st_mtim.tv_sec) + "." + std::to_string(attributes.st_mtim.tv_nsec));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST(CheckCommand, missingFileNamesItsAbsolutePathAndCreatesNothing)
{
    TemporaryFolder home;
    const CLIResult result = runCheck(home.path());
    EXPECT_EQ(result, (CLIResult{0, "no " + bindingsFile(home.path()).string() + "; using the defaults\n", ""}));
    EXPECT_TRUE(fs::is_empty(home.path()));
}

struct CheckCase {
    std::string name;
    std::string contents;
    CLIResult result;
};

class CheckCommandFiles : public ::testing::TestWithParam<CheckCase> { };

TEST_P(CheckCommandFiles, reportsTheCountAndEveryProblem)
{
    TemporaryFolder home;
    writeBindings(home.path(), GetParam().contents);
    const auto before = snapshot(home.path());
    EXPECT_EQ(runCheck(home.path()), GetParam().result);
    EXPECT_EQ(snapshot(home.path()), before) << "check must not change any file";
}

INSTANTIATE_TEST_SUITE_P(
    Files, CheckCommandFiles,
    ::testing::Values(
        CheckCase{
            "oneGoodBinding", R"({"bindings": [{"control": "key 1", "open": "Notes"}]})", {0, "1 bindings\n", ""}},
        CheckCase{"emptyList", R"({"bindings": []})", {0, "0 bindings\n", ""}},
        CheckCase{"notJSON", "{bindings}", {1, "0 bindings\n", "\u2717 bindings.json isn't valid JSON\n"}},
        CheckCase{"problemsInOrderAfterTheGoodBindings",
                  R"({"bindings": [{"control": "key 1", "open": "Notes"}, {"control": "key 9", "open": "x"},
                      {"control": "key 2", "keystroke": "cmd k, cmd c"}]})",
                  {1,
                   "1 bindings\n",
                   "\u2717 key 9: isn't a control (key 1\u20136, button 1\u20133, left/middle/right knob)\n"
                   "\u2717 key 2: \"cmd k, cmd c\" isn't a single key chord\n"}}),
    [](const ::testing::TestParamInfo<CheckCase>& row) { return row.param.name; });

TEST(CheckCommand, aFileThatIsThereButCannotBeReadFailsInsteadOfPassingAsTheStarter)
{
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& path) { fs::create_directories(path); }, "not a regular file"},
        {"fifo", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, "not a regular file"},
        // Sparse, so it costs no disk.
        {"oversized",
         [](const fs::path& path) {
             writeFile(path, "{}");
             fs::resize_file(path, 64 * 1024 * 1024 + 1);
         },
         "larger than 64 MiB"},
    };
    for (const Case& c : cases) {
        TemporaryFolder home;
        fs::create_directories(bindingsFile(home.path()).parent_path());
        c.make(bindingsFile(home.path()));
        const std::string path = fs::absolute(bindingsFile(home.path())).string();
        EXPECT_EQ(runCheck(home.path()),
                  (CLIResult{1, "", "\u2717 can't read " + path + " (" + c.reason + "); using the defaults\n"}))
            << c.name;
    }
}

// The real program, from a working directory that is not the home folder, with its log
// location moved into the test's folder so any log writing would show.
TEST(CheckCommand, theProgramChecksTheHomeFolderFromAnyWorkingDirectoryAndWritesNothing)
{
    TemporaryFolder home, elsewhere;
    writeBindings(home.path(), R"({"bindings": [{"control": "key 1", "keystroke": "hyper hyper"}]})");
    const auto before = snapshot(home.path());

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", QString::fromStdString(home.path().string()));
    environment.insert("XDG_STATE_HOME", QString::fromStdString((home.path() / "state").string()));
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((home.path() / "config").string()));
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(elsewhere.path().string()));
    process.start(QStringLiteral(QUILLON_EXECUTABLE), {QStringLiteral("check")});
    ASSERT_TRUE(process.waitForFinished(30000)) << "quillon check did not finish";

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(), "0 bindings\n");
    EXPECT_EQ(process.readAllStandardError().toStdString(), "\u2717 key 1: \"hyper hyper\" isn't a single key chord\n");
    EXPECT_EQ(snapshot(home.path()), before);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));

    // And without a file: the absolute path under the home folder, status 0, still nothing made.
    fs::remove_all(home.path() / ".config");
    process.start(QStringLiteral(QUILLON_EXECUTABLE), {QStringLiteral("check"), QStringLiteral("extra")});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput().toStdString(),
              "no " + bindingsFile(home.path()).string() + "; using the defaults\n");
    EXPECT_TRUE(fs::is_empty(home.path()));
}

}  // namespace
}  // namespace quillon
