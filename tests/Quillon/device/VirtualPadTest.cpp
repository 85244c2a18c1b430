#include "Quillon/device/VirtualPad.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "Quillon/device/PadConnection.h"
#include "support/EventLoop.h"

namespace quillon {
namespace {

using quillon::testing::waitFor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

struct Connected {
    explicit Connected(QString socketPath = {}) : pad(std::make_shared<VirtualPad>(std::move(socketPath)))
    {
        pad->setProblemHandler([this](const std::string& sentence) { problems.push_back(sentence); });
        connection = std::make_unique<PadConnection>(pad);
        connection->onLog = [this](const std::string& line) { logs.push_back(line); };
        connection->onStatus = [this](const PadStatus& status) { statuses.push_back(status); };
        connection->onInput = [this](const PadInput& input) { inputs.push_back(input); };
        waitFor([this] { return !statuses.empty(); });
        pad->takeLog();
    }

    std::shared_ptr<VirtualPad> pad;
    std::unique_ptr<PadConnection> connection;
    std::vector<std::string> problems;
    std::vector<std::string> logs;
    std::vector<PadStatus> statuses;
    std::vector<PadInput> inputs;
};

TEST(VirtualPad, StartsPluggedInAndAnswersWithItsFirmware)
{
    Connected c;
    ASSERT_EQ(c.statuses.size(), 1u);
    EXPECT_EQ(c.statuses[0], PadStatus::connected(PadModel::supported().front(), "virtual 1.0.0"));
}

TEST(VirtualPad, LogsEveryCommandByNameAndPayload)
{
    Connected c;
    c.connection->send(PadProtocol::brightness(60));
    c.connection->send(PadProtocol::clearKey(5));
    c.connection->send(PadProtocol::refresh());
    c.connection->send(PadProtocol::keepalive());
    c.connection->shutdown();
    c.connection->send(PadProtocol::command("XYZ", Bytes{0x01, 0x00, 0x02}));
    c.connection->send(Bytes(1024, 0x7F));
    EXPECT_THAT(c.pad->takeLog(),
                ElementsAre("LIG 00 00 3c",
                            "CLE 00 00 00 05",
                            "STP",
                            "CONNECT",
                            "CLE 00 00 44 43",
                            "HAN",
                            "XYZ 01 00 02",
                            "unknown 7f 7f 7f 7f 7f 7f 7f 7f"));
    EXPECT_THAT(c.pad->takeLog(), IsEmpty()) << "the log starts afresh after each reading";
}

TEST(VirtualPad, ReassemblesEachKeyImageFromItsReports)
{
    Connected c;
    for (std::size_t length : {std::size_t{0}, std::size_t{1024}, std::size_t{1025}, std::size_t{3000}}) {
        SCOPED_TRACE(length);
        Bytes jpeg(length);
        for (std::size_t i = 0; i < length; ++i)
            jpeg[i] = static_cast<std::uint8_t>(i % 251);
        c.connection->sendKeyImage(3, jpeg);
        c.connection->send(PadProtocol::refresh());
        EXPECT_THAT(c.pad->takeLog(), ElementsAre("IMAGE 3 " + std::to_string(length), "STP"));
        EXPECT_EQ(c.pad->image(3), jpeg);
    }
    EXPECT_EQ(c.pad->image(4), std::nullopt);
}

TEST(VirtualPad, RefusingPadRejectsAndForgetsEveryReport)
{
    Connected c;
    c.pad->setRefusing(true);
    c.connection->send(PadProtocol::refresh());
    EXPECT_THAT(c.logs, ElementsAre("The pad refused a command (0xffffffff); another app may hold it"));
    EXPECT_THAT(c.pad->takeLog(), IsEmpty());

    c.pad->setRefusing(false);
    c.connection->send(PadProtocol::refresh());
    EXPECT_EQ(c.logs.back(), "Quillon has the pad again; restarting it");
    EXPECT_THAT(c.pad->takeLog(), ElementsAre("STP", "DIS", "LIG 00 00 00", "LIG 00 00 32", "CLE 00 00 00 ff", "STP"));
}

TEST(VirtualPad, ReplugIsANewDeviceAndTheOldOneIsGone)
{
    Connected c;
    const auto first = *c.connection->device();
    c.pad->unplug();
    EXPECT_EQ(c.statuses.back(), PadStatus::searching());
    EXPECT_EQ(c.pad->setOutputReport(first, 0, PadProtocol::refresh()), hidFailed);
    EXPECT_EQ(c.pad->properties(first).vendorID, 0);
    EXPECT_FALSE(c.pad->sendInput(0x01, 0x01));

    c.pad->plug();
    ASSERT_TRUE(c.connection->device());
    EXPECT_NE(*c.connection->device(), first);
    EXPECT_TRUE(c.pad->sendInput(0x01, 0x01));
    EXPECT_THAT(c.inputs, ElementsAre(PadInput::key(1, true)));
}

TEST(VirtualPad, CommandLinesAnswerOkOrASentence)
{
    Connected c;
    struct Case {
        const char* line;
        std::vector<std::string> answer;
    };
    const Case cases[] = {
        {"report 61 00", {"ok"}},
        {"report 0x30 1", {"ok"}},
        {"report 61", {"error: usage: report CODE STATE"}},
        {"report 100 00", {"error: CODE and STATE are hex bytes, such as 01 or 61"}},
        {"report g1 00", {"error: CODE and STATE are hex bytes, such as 01 or 61"}},
        {"refuse maybe", {"error: usage: refuse on|off"}},
        {"image 9 /tmp/x", {"error: no image on key 9"}},
        {"image x /tmp/x", {"error: K is a key number, 1 to 6"}},
        {"image 1", {"error: usage: image K PATH"}},
        {"dance", {"error: unknown command: dance"}},
    };
    for (const auto& k : cases)
        EXPECT_EQ(c.pad->perform(k.line), k.answer) << k.line;
    EXPECT_THAT(c.inputs, ElementsAre(PadInput::knobTurn(Knob::right, +1), PadInput::button(2, true)));
}

TEST(VirtualPad, SocketTakesCommandsAndWritesImages)
{
    QTemporaryDir directory;
    const auto socketPath = directory.filePath("pad.sock");
    Connected c(socketPath);
    ASSERT_TRUE(c.pad->isListening());
    const Bytes jpeg(1500, 0xD8);
    c.connection->sendKeyImage(2, jpeg);

    QLocalSocket socket;
    socket.connectToServer(socketPath);
    ASSERT_TRUE(socket.waitForConnected(5000));
    const auto imagePath = directory.filePath("key 2.jpg");
    socket.write(("log\nimage 2 " + imagePath.toStdString() + "\n").c_str());
    std::vector<std::string> lines;
    ASSERT_TRUE(waitFor([&] {
        while (socket.canReadLine())
            lines.push_back(socket.readLine().trimmed().toStdString());
        return lines.size() >= 3;
    }));
    EXPECT_THAT(lines, ElementsAre("IMAGE 2 1500", "ok", "ok"));
    QFile written(imagePath);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto bytes = written.readAll();
    EXPECT_EQ(Bytes(bytes.begin(), bytes.end()), jpeg);
}

// A socket file with no one behind it, as a run that crashed leaves it.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const auto name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof address.sun_path - 1);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

TEST(VirtualPad, ReplacesAStaleSocketButNeverAFileOfTheUsers)
{
    QTemporaryDir directory;
    const auto stale = directory.filePath("stale.sock");
    ASSERT_TRUE(leaveStaleSocket(stale));
    Connected fresh(stale);
    EXPECT_TRUE(fresh.pad->isListening());
    EXPECT_THAT(fresh.problems, IsEmpty());

    const auto notes = directory.filePath("notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    Connected refused(notes);
    EXPECT_FALSE(refused.pad->isListening());
    EXPECT_THAT(refused.problems,
                ElementsAre("The virtual pad cannot listen on " + notes.toStdString() +
                            ": the path exists and is not a socket."));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
}

// Runs in another current folder with another temp folder, and puts both back afterwards.
struct ElsewhereFolders {
    ElsewhereFolders() : previousFolder(QDir::currentPath()), previousTemp(qgetenv("TMPDIR"))
    {
        QDir::setCurrent(current.path());
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
    }
    ~ElsewhereFolders()
    {
        QDir::setCurrent(previousFolder);
        if (previousTemp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", previousTemp);
    }

    QTemporaryDir current;
    QTemporaryDir temp;
    QString previousFolder;
    QByteArray previousTemp;
};

TEST(VirtualPad, BareSocketNameIsInTheCurrentFolderNotTheTempFolder)
{
    // Where the name points is where a leftover is checked, so the socket must be made there too.
    ElsewhereFolders folders;
    ASSERT_EQ(QDir::currentPath(), QDir(folders.current.path()).canonicalPath());
    {
        QFile file(folders.temp.filePath("pad.sock"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    {
        Connected c("pad.sock");
        EXPECT_TRUE(c.pad->isListening());
        EXPECT_TRUE(QFileInfo(folders.current.filePath("pad.sock")).exists());
    }
    QFile file(folders.temp.filePath("pad.sock"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "keep me") << "a file elsewhere was replaced";
}

TEST(VirtualPad, SocketFileGoesWithThePad)
{
    QTemporaryDir directory;
    const auto socketPath = directory.filePath("pad.sock");
    {
        Connected c(socketPath);
        ASSERT_TRUE(QFile::exists(socketPath));
    }
    EXPECT_FALSE(QFile::exists(socketPath));
}

}  // namespace
}  // namespace quillon
