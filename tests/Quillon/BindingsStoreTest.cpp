#include "Quillon/BindingsStore.h"

#include "Quillon/platform/linux/InotifyFolderWatch.h"
#include "core/StarterBindings.h"
#include "support/BindingsStoreDoubles.h"
#include "support/EventLoop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace quillon {
namespace {

namespace fs = std::filesystem;
using quillon::testing::CountingFolderWatch;
using quillon::testing::LoggedLine;
using quillon::testing::readFile;
using quillon::testing::RecordingFileOpener;
using quillon::testing::RecordingLogger;
using quillon::testing::TemporaryFolder;
using quillon::testing::waitFor;
using quillon::testing::writeFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string oneBinding = R"({"bindings": [{"control": "key 1", "open": "Notes"}]})";
const std::string twoBindings =
    R"({"bindings": [{"control": "key 1", "open": "Notes"}, {"control": "key 2", "system": "mute"}]})";
const std::string threeBindings = R"({"bindings": [{"control": "key 1", "open": "Notes"},
    {"control": "key 2", "system": "mute"}, {"control": "key 3", "keystroke": "cmd c"}]})";

LoggedLine info(std::string message) { return {LogLevel::info, std::move(message)}; }
LoggedLine warning(std::string message) { return {LogLevel::warning, std::move(message)}; }

class BindingsStoreTest : public ::testing::Test {
protected:
    BindingsStoreTest() :
        logger(std::make_shared<RecordingLogger>()),
        watch(std::make_shared<CountingFolderWatch>(std::make_shared<InotifyFolderWatch>())),
        opener(std::make_shared<RecordingFileOpener>()),
        store(logger, home.path(), watch, opener),
        folder(home.path() / ".config" / "quillon"),
        file(folder / "bindings.json")
    {
        store.onChange = [this] { ++changes; };
    }

    void writeBindings(std::string_view contents)
    {
        fs::create_directories(folder);
        writeFile(file, contents);
    }

    std::string loadedLine(std::size_t count) const
    {
        return "Loaded " + std::to_string(count) + " bindings from " + file.string();
    }

    TemporaryFolder home;
    std::shared_ptr<RecordingLogger> logger;
    std::shared_ptr<CountingFolderWatch> watch;
    std::shared_ptr<RecordingFileOpener> opener;
    BindingsStore store;
    fs::path folder;
    fs::path file;
    int changes = 0;
};

TEST_F(BindingsStoreTest, fileLivesInTheHomeFoldersConfigFolder)
{
    EXPECT_EQ(store.url(), home.path() / ".config/quillon/bindings.json");
    EXPECT_TRUE(store.url().is_absolute());
    EXPECT_EQ(store.file, BindingsStore::starterFile()) << "the starter file is in force before any load";
}

TEST_F(BindingsStoreTest, missingFileKeepsTheStarterBindingsSilentlyAndWritesNothing)
{
    store.load();
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_EQ(store.file.bindings.size(), 9u);
    EXPECT_THAT(logger->lines, IsEmpty());
    EXPECT_FALSE(fs::exists(home.path() / ".config")) << "loading must not create anything";
}

TEST_F(BindingsStoreTest, starterKeystrokesAreSingleChords)
{
    writeBindings(starterBindingsText());
    store.load();
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_THAT(logger->lines, ElementsAre(info(loadedLine(9))));
}

// What a file on disk becomes after a load, and what the log says about it.
struct LoadCase {
    std::string name;
    std::string contents;
    std::size_t bindings;
    std::vector<std::string> problems;
};

class BindingsStoreLoad : public BindingsStoreTest, public ::testing::WithParamInterface<LoadCase> { };

TEST_P(BindingsStoreLoad, keepsTheGoodBindingsAndLogsEveryProblem)
{
    const LoadCase& c = GetParam();
    writeBindings(c.contents);
    store.load();
    EXPECT_EQ(store.file.bindings.size(), c.bindings);
    EXPECT_EQ(store.file.problems, c.problems);

    std::vector<LoggedLine> expected{info(loadedLine(c.bindings))};
    for (const auto& problem : c.problems)
        expected.push_back(warning("bindings.json: " + problem));
    EXPECT_EQ(logger->lines, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BindingsStoreLoad,
    ::testing::Values(
        LoadCase{"oneBinding", oneBinding, 1, {}},
        LoadCase{
            "sequenceIsDropped",
            R"({"bindings": [{"control": "key 1", "keystroke": "cmd k, cmd c"}, {"control": "key 2", "open": "x"}]})",
            1,
            {"key 1: \"cmd k, cmd c\" isn't a single key chord"}},
        LoadCase{"doubleTapOnATurnDropsTheWholeKnob",
                 R"({"bindings": [{"control": "Left Knob", "press": {"keystroke": "cmd 4"},
                     "left": {"keystroke": "shift shift"}, "right": {"keystroke": "a, b"}}]})",
                 0,
                 {"left knob: \"shift shift\" isn't a single key chord"}},
        LoadCase{"pressIsCheckedBeforeTheTurns",
                 R"({"bindings": [{"control": "right knob", "press": {"keystroke": "cmd foo"},
                     "left": {"keystroke": "shift shift"}}]})",
                 0,
                 {"right knob: \"cmd foo\" isn't a single key chord"}},
        LoadCase{"keystrokeProblemsFollowTheParsersInBindingOrder",
                 R"({"settings": {"brightness": 101}, "bindings": [
                     {"control": "KEY 2", "keystroke": ""},
                     {"control": "key 3", "keystroke": "cmd"},
                     {"control": "key 4", "keystroke": "cmd shift 4"},
                     {"control": "key 5", "keystroke": "\u2318,"}]})",
                 1,
                 {"settings: brightness is 0\u2013100",
                  "KEY 2: \"keystroke\" needs a string",
                  "key 3: \"cmd\" isn't a single key chord",
                  "key 5: \"\u2318,\" isn't a single key chord"}},
        LoadCase{"notJSON", "{\"bindings\": [", 0, {"bindings.json isn't valid JSON"}},
        LoadCase{"notUTF8",
                 "{\"bindings\": [{\"control\": \"key 1\", \"open\": \"\xff\xfe\"}]}",
                 0,
                 {"bindings.json isn't valid JSON"}},
        LoadCase{"emptyFile", "", 0, {"bindings.json isn't valid JSON"}}),
    [](const ::testing::TestParamInfo<LoadCase>& row) { return row.param.name; });

TEST_F(BindingsStoreTest, somethingOtherThanAFileInItsPlaceReadsAsMissing)
{
    fs::create_directories(file);  // a folder named bindings.json
    store.load();
    EXPECT_EQ(store.file, BindingsStore::starterFile());

    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    store.load();  // a FIFO with no writer must not block the main thread
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_THAT(logger->lines, IsEmpty());
}

TEST_F(BindingsStoreTest, tenMegabyteFilesAreReadOrRefusedWithoutHanging)
{
    // A huge comment around one binding is still a good file.
    std::string padded = R"({"_comment": ")" + std::string(10 * 1024 * 1024, 'x') + R"(", "bindings": [
        {"control": "key 1", "open": "Notes"}]})";
    writeBindings(padded);
    store.load();
    EXPECT_EQ(store.file.bindings.size(), 1u);
    EXPECT_THAT(store.file.problems, IsEmpty());

    // Ten megabytes of nesting is no bindings file, and must not exhaust the stack.
    writeBindings(std::string(10 * 1024 * 1024, '['));
    store.load();
    EXPECT_THAT(store.file.bindings, IsEmpty());
    EXPECT_THAT(store.file.problems, ElementsAre("bindings.json isn't valid JSON"));
}

TEST_F(BindingsStoreTest, unreadableFileAfterAGoodOneRevertsToTheStarter)
{
    writeBindings(oneBinding);
    store.load();
    ASSERT_EQ(store.file.bindings.size(), 1u);
    fs::remove(file);
    store.load();
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_EQ(logger->lines.size(), 1u) << "a missing file is not logged";
}

// ---- watching -----------------------------------------------------------------------------

TEST_F(BindingsStoreTest, startWatchingCreatesTheFolder)
{
    store.startWatching();
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_FALSE(fs::exists(file));
    EXPECT_THAT(logger->lines, IsEmpty());
}

TEST_F(BindingsStoreTest, threeQuickSavesGiveOneReloadAndOneChange)
{
    store.startWatching();
    // Each save is seen by the watch before the next, as an editor's would be, all well
    // inside the reload delay.
    int seen = watch->changes;
    QElapsedTimer sinceFirstSave;
    sinceFirstSave.start();
    for (const std::string& contents : {oneBinding, twoBindings, threeBindings}) {
        writeFile(file, contents);
        ASSERT_TRUE(waitFor([&] { return watch->changes > seen; }));
        if (sinceFirstSave.elapsed() > 100) GTEST_SKIP() << "this machine cannot make three saves within 0.1 s";
        seen = watch->changes;
        EXPECT_EQ(changes, 0) << "a reload ran before the saves settled";
    }
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(store.reloadPending());
    EXPECT_EQ(store.file.bindings.size(), 3u);
    EXPECT_THAT(logger->lines, ElementsAre(info(loadedLine(3))));
}

TEST_F(BindingsStoreTest, saveByRenameOverTheFileIsSeen)
{
    writeBindings(oneBinding);
    store.load();
    store.startWatching();

    const fs::path temporary = folder / "bindings.json.tmp";
    writeFile(temporary, twoBindings);
    fs::rename(temporary, file);
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(store.file.bindings.size(), 2u);

    // The watch survives the replacement: the new file's own saves are seen too.
    writeFile(file, threeBindings);
    ASSERT_TRUE(waitFor([&] { return changes > 1; }));
    EXPECT_EQ(store.file.bindings.size(), 3u);
}

TEST_F(BindingsStoreTest, deletingTheFileRevertsToTheStarterAndRecreatingItIsSeen)
{
    writeBindings(oneBinding);
    store.load();
    store.startWatching();
    const std::size_t linesBefore = logger->lines.size();

    fs::remove(file);
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_EQ(logger->lines.size(), linesBefore) << "no log line about a missing file";

    writeFile(file, twoBindings);
    ASSERT_TRUE(waitFor([&] { return changes > 1; }));
    EXPECT_EQ(store.file.bindings.size(), 2u);
}

TEST_F(BindingsStoreTest, fileThatVanishesBeforeTheReloadGivesTheStarter)
{
    store.startWatching();
    writeFile(file, oneBinding);
    ASSERT_TRUE(waitFor([&] { return store.reloadPending(); }));
    fs::remove(file);
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(store.file, BindingsStore::starterFile());
    EXPECT_THAT(logger->lines, IsEmpty());
}

TEST_F(BindingsStoreTest, unwatchableFolderLogsOneWarningAndNeverReloads)
{
    // A file where the .config folder should be: the folder can be neither made nor watched.
    writeFile(home.path() / ".config", "");
    store.startWatching();
    EXPECT_THAT(logger->lines, ElementsAre(warning("Can't watch " + folder.string() + " for changes")));
    EXPECT_FALSE(store.reloadPending());
}

TEST_F(BindingsStoreTest, storeWithoutAFolderWatchReportsTheFolderUnwatchable)
{
    BindingsStore bare(logger, home.path());
    bare.startWatching();
    EXPECT_THAT(logger->lines, ElementsAre(warning("Can't watch " + folder.string() + " for changes")));
}

// ---- editing ------------------------------------------------------------------------------

TEST_F(BindingsStoreTest, theStarterFileHonoursTheUsersUmask)
{
    const mode_t saved = ::umask(077);
    store.edit();
    ::umask(saved);
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(BindingsStoreTest, editingAMissingFileWritesTheStarterOpensItAndReloads)
{
    opener->jsonApplication = DesktopApplication{"org.example.Editor.desktop"};
    store.load();
    store.startWatching();
    store.edit();

    EXPECT_EQ(readFile(file), starterBindingsText());
    EXPECT_EQ((fs::status(file).permissions() & fs::perms::all),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    EXPECT_THAT(opener->opened, ElementsAre("openWith org.example.Editor.desktop " + file.string()));
    ASSERT_THAT(logger->lines, ElementsAre(info("Wrote a starter " + file.string())));

    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_THAT(logger->lines, ElementsAre(info("Wrote a starter " + file.string()), info(loadedLine(9))));
    std::vector<std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder))
        entries.push_back(entry.path().filename().string());
    EXPECT_THAT(entries, ElementsAre("bindings.json")) << "no temporary file is left behind";
}

TEST_F(BindingsStoreTest, editingAnExistingFileNeverRewritesIt)
{
    const std::string mine = "{ \"bindings\": [] }   // my own words\n";
    writeBindings(mine);
    struct stat before { };
    ASSERT_EQ(::stat(file.c_str(), &before), 0);

    store.edit();
    struct stat after { };
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(readFile(file), mine);
    EXPECT_EQ(before.st_ino, after.st_ino);
    EXPECT_EQ(before.st_mtim.tv_nsec, after.st_mtim.tv_nsec);
    EXPECT_THAT(logger->lines, IsEmpty());
    EXPECT_THAT(opener->opened, ElementsAre("open " + file.string()));
}

TEST_F(BindingsStoreTest, editingPicksTheJsonAppThenTheTextAppThenTheDesktopDefault)
{
    writeBindings(oneBinding);
    const std::string path = file.string();
    struct Case {
        std::optional<DesktopApplication> json, text;
        bool launches;
        std::vector<std::string> opened;
    };
    const DesktopApplication jsonApp{"json.desktop"}, textApp{"text.desktop"};
    const std::vector<Case> cases = {
        {jsonApp, textApp, true, {"openWith json.desktop " + path}},
        {std::nullopt, textApp, true, {"openWith text.desktop " + path}},
        {std::nullopt, std::nullopt, true, {"open " + path}},
        {jsonApp, textApp, false, {"openWith json.desktop " + path, "open " + path}},
    };
    for (const Case& c : cases) {
        opener->opened.clear();
        opener->jsonApplication = c.json;
        opener->textApplication = c.text;
        opener->launchSucceeds = c.launches;
        store.edit();
        EXPECT_EQ(opener->opened, c.opened);
    }
}

TEST_F(BindingsStoreTest, starterThatCannotBeWrittenIsReportedAndNothingOpens)
{
    writeFile(home.path() / ".config", "");
    store.edit();
    EXPECT_THAT(logger->lines, ElementsAre(warning("Couldn't write " + file.string() + ": Not a directory")));
    EXPECT_THAT(opener->opened, IsEmpty());
}

}  // namespace
}  // namespace quillon
