#include "Quillon/platform/linux/GioFileOpener.h"

#include "support/BindingsStoreDoubles.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using quillon::testing::readFile;
using quillon::testing::TemporaryFolder;
using quillon::testing::waitFor;
using quillon::testing::writeFile;

// A private desktop: one editor registered as the default for JSON and nothing else installed,
// so the answers come from our own mimeapps.list. The desktop's lookups are cached for the life
// of a process, so every check runs in a child process of its own.
struct PrivateDesktop {
    TemporaryFolder root;
    fs::path arguments = root.path() / "editor-arguments";

    PrivateDesktop()
    {
        const fs::path data = root.path() / "data", config = root.path() / "config";
        fs::create_directories(data / "applications");
        fs::create_directories(config);
        const fs::path editor = root.path() / "editor";
        writeFile(editor, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + arguments.string() + "'\n");
        ::chmod(editor.c_str(), 0755);
        writeFile(data / "applications" / "quillon-test-editor.desktop",
                  "[Desktop Entry]\nType=Application\nName=Test Editor\nExec=" + editor.string() +
                      " %f\nMimeType=application/json;\n");
        writeFile(config / "mimeapps.list", "[Default Applications]\napplication/json=quillon-test-editor.desktop\n");

        ::setenv("XDG_DATA_HOME", data.c_str(), 1);
        ::setenv("XDG_DATA_DIRS", (root.path() / "nothing").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::setenv("XDG_CONFIG_DIRS", (root.path() / "nothing").c_str(), 1);
        // No session bus to announce launches on, and none to be started for us.
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    }
};

// Runs one check in the child process of a death test: a private desktop, the check, cleanup,
// then the exit status the parent expects (0) or a message on standard error.
template <class Check> [[noreturn]] void inPrivateDesktop(Check check)
{
    std::string failure;
    {
        PrivateDesktop desktop;
        failure = check(desktop);
        std::error_code ignored;
        fs::remove_all(desktop.root.path(), ignored);
    }
    if (!failure.empty()) std::fprintf(stderr, "%s\n", failure.c_str());
    std::fflush(stderr);
    std::_Exit(failure.empty() ? 0 : 1);
}

class GioFileOpenerTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(GioFileOpenerTest, findsTheUsersJsonEditorAndNothingForOtherTypes)
{
    EXPECT_EXIT(inPrivateDesktop([](PrivateDesktop&) -> std::string {
                    GioFileOpener opener;
                    auto json = opener.defaultApplication("application/json");
                    if (!json || json->id != "quillon-test-editor.desktop") return "no JSON editor found";
                    if (opener.defaultApplication("image/x-quillon-nothing")) return "an editor for an unknown type";
                    return "";
                }),
                ::testing::ExitedWithCode(0),
                "");
}

TEST_F(GioFileOpenerTest, opensTheFileWithTheChosenEditorAsOneArgument)
{
    EXPECT_EXIT(
        inPrivateDesktop([](PrivateDesktop& desktop) -> std::string {
            // A name that a shell would split and expand, to show no shell sees it.
            const fs::path file = desktop.root.path() / "my $HOME; bindings.json";
            writeFile(file, "{}");
            GioFileOpener opener;
            if (!opener.openWith(DesktopApplication{"quillon-test-editor.desktop"}, file)) return "not launched";
            if (!waitFor([&] { return readFile(desktop.arguments) == file.string() + "\n"; }, std::chrono::seconds(10)))
                return "the editor got: [" + readFile(desktop.arguments) + "]";
            return "";
        }),
        ::testing::ExitedWithCode(0),
        "");
}

TEST_F(GioFileOpenerTest, unknownApplicationIsNotLaunched)
{
    EXPECT_EXIT(inPrivateDesktop([](PrivateDesktop& desktop) -> std::string {
                    GioFileOpener opener;
                    if (opener.openWith(DesktopApplication{"no-such-editor.desktop"}, desktop.root.path()))
                        return "claimed to launch a missing application";
                    return "";
                }),
                ::testing::ExitedWithCode(0),
                "");
}

}  // namespace
}  // namespace quillon
