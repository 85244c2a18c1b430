#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <string>
#include <vector>

#include "support/EventLoop.h"

namespace quillon {
namespace {

using quillon::testing::waitFor;
using ::testing::ElementsAre;

const std::string connectedLine = "connected: Soomfon Stream Controller SE (virtual 1.0.0)";

// `quillon watch` as its own process, with the virtual pad on a socket in a temp folder.
class WatchProcess {
public:
    WatchProcess()
    {
        socketPath_ = directory_.filePath("pad.sock");
        auto environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QUILLON_VIRTUAL_PAD", socketPath_);
        process_.setProcessEnvironment(environment);
        process_.start(QUILLON_EXECUTABLE, {"watch"});
    }

    ~WatchProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    bool connect()
    {
        return waitFor([&] {
            if (pad_.state() == QLocalSocket::ConnectedState) return true;
            pad_.connectToServer(socketPath_);
            return pad_.waitForConnected(100);
        });
    }

    // Sends one command and returns its answer, up to and including "ok" or "error: ...".
    std::vector<std::string> command(const std::string& line)
    {
        pad_.write((line + "\n").c_str());
        pad_.flush();
        std::vector<std::string> answer;
        waitFor([&] {
            while (pad_.canReadLine()) {
                answer.push_back(pad_.readLine().trimmed().toStdString());
                if (answer.back() == "ok" || answer.back().rfind("error:", 0) == 0) return true;
            }
            pad_.waitForReadyRead(10);
            return false;
        });
        return answer;
    }

    // The next line on standard output, or "(nothing)" when none comes within the bound.
    std::string nextLine()
    {
        const bool arrived = waitFor([&] {
            if (process_.canReadLine()) return true;
            process_.waitForReadyRead(10);
            return process_.canReadLine();
        });
        if (!arrived) return "(nothing)";
        auto line = QString::fromUtf8(process_.readLine());
        line.chop(1);
        return line.toStdString();
    }

    std::string pendingOutput()
    {
        process_.waitForReadyRead(50);
        return process_.readAllStandardOutput().toStdString();
    }

    QProcess& process() { return process_; }
    const QString& socketPath() const { return socketPath_; }

private:
    QTemporaryDir directory_;
    QString socketPath_;
    QProcess process_;
    QLocalSocket pad_;
};

TEST(WatchEndToEnd, PrintsEveryControlByItsBindingsName)
{
    WatchProcess watch;
    ASSERT_TRUE(watch.connect()) << "the virtual pad never listened";
    EXPECT_EQ(watch.nextLine(), connectedLine) << "the connected line comes first";
    EXPECT_THAT(watch.command("log"),
                ElementsAre("DIS", "LIG 00 00 00", "LIG 00 00 32", "CLE 00 00 00 ff", "STP", "ok"))
        << "watch starts the pad at level 50";

    const std::pair<const char*, const char*> presses[] = {
        {"report 61 00", "right knob  right"},
        {"report 90 01", "left knob  left"},
        {"report 30 01", "button 2  press"},
        {"report 30 00", "button 2  release"},
        {"report 07 01", nullptr},
        {"report 35 01", "middle knob  press"},
        {"report 01 00", "key 1  release"},
    };
    for (const auto& [command, line] : presses) {
        EXPECT_THAT(watch.command(command), ElementsAre("ok")) << command;
        if (line) {
            EXPECT_EQ(watch.nextLine(), line) << command;
        }
    }
}

TEST(WatchEndToEnd, ReportsUnplugAndReplugButNotRefusals)
{
    WatchProcess watch;
    ASSERT_TRUE(watch.connect());
    ASSERT_EQ(watch.nextLine(), connectedLine);

    watch.command("refuse on");
    watch.command("report 25 01");
    EXPECT_EQ(watch.nextLine(), "button 1  press") << "input still arrives while commands are refused";
    EXPECT_THAT(watch.command("unplug"), ElementsAre("ok"));
    EXPECT_EQ(watch.nextLine(), "waiting for a pad\u2026");
    EXPECT_THAT(watch.command("report 25 00"), ElementsAre("error: the pad is unplugged"));

    watch.command("log");
    watch.command("plug");
    EXPECT_EQ(watch.nextLine(), connectedLine) << "a refused startup still connects";
    EXPECT_THAT(watch.command("log"), ElementsAre("ok")) << "refused reports never reach the pad";

    watch.command("refuse off");
    watch.command("unplug");
    watch.command("plug");
    EXPECT_EQ(watch.nextLine(), "waiting for a pad\u2026");
    EXPECT_EQ(watch.nextLine(), connectedLine);
    EXPECT_THAT(watch.command("log"),
                ElementsAre("DIS", "LIG 00 00 00", "LIG 00 00 32", "CLE 00 00 00 ff", "STP", "ok"));
    watch.command("report 25 00");
    EXPECT_EQ(watch.nextLine(), "button 1  release") << "no refusal was ever printed";
}

TEST(WatchEndToEnd, InterruptEndsWithStatusZeroAndRemovesTheSocket)
{
    WatchProcess watch;
    ASSERT_TRUE(watch.connect());
    ASSERT_EQ(watch.nextLine(), connectedLine);

    ::kill(static_cast<pid_t>(watch.process().processId()), SIGINT);
    ASSERT_TRUE(watch.process().waitForFinished(5000));
    EXPECT_EQ(watch.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(watch.process().exitCode(), 0);
    EXPECT_EQ(watch.pendingOutput(), "") << "nothing more is printed on the way out";
    EXPECT_FALSE(QFileInfo::exists(watch.socketPath()));
}

}  // namespace
}  // namespace quillon
