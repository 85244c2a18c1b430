#include "Quillon/device/WatchCommand.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>

#include "Quillon/platform/makeHIDManager.h"

namespace quillon {
namespace {

int interruptPipe[2] = {-1, -1};

extern "C" void onInterrupt(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] auto ignored = ::write(interruptPipe[1], &byte, 1);
    errno = saved;
}

void printLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void printProblem(const std::string& sentence)
{
    std::fwrite(sentence.data(), 1, sentence.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Turns ctrl-C into a quit of the event loop, so everything is torn down in order (the
// virtual pad's socket file included) before the process ends.
class InterruptHandler {
public:
    InterruptHandler()
    {
        if (::pipe2(interruptPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
        notifier_ = std::make_unique<QSocketNotifier>(interruptPipe[0], QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [] { QCoreApplication::quit(); });
        struct sigaction action { };
        action.sa_handler = onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &previous_);
    }

    ~InterruptHandler()
    {
        ::sigaction(SIGINT, &previous_, nullptr);
        notifier_.reset();
        for (int& fd : interruptPipe) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

private:
    std::unique_ptr<QSocketNotifier> notifier_;
    struct sigaction previous_ { };
};

}  // namespace

std::string watchLine(const PadStatus& status)
{
    if (!status.isConnected()) return "waiting for a pad\u2026";
    return "connected: " + status.model.name + " (" + status.firmware.value_or("firmware unknown") + ")";
}

std::string watchLine(const PadInput& input)
{
    const auto name = input.control().configName();
    if (const auto* turn = std::get_if<PadInput::KnobTurn>(&input.value)) {
        return name + "  " + (turn->delta > 0 ? "right" : "left");
    }
    bool pressed = false;
    if (const auto* key = std::get_if<PadInput::Key>(&input.value)) pressed = key->pressed;
    if (const auto* button = std::get_if<PadInput::Button>(&input.value)) pressed = button->pressed;
    if (const auto* press = std::get_if<PadInput::KnobPress>(&input.value)) pressed = press->pressed;
    return name + "  " + (pressed ? "press" : "release");
}

CLIResult runWatch()
{
    static int argc = 1;
    static char name[] = "quillon";
    static char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> application;
    if (!QCoreApplication::instance()) application.emplace(argc, argv);

    InterruptHandler interrupt;
    auto manager = makeHIDManager();
    manager->setProblemHandler(printProblem);
    {
        PadConnection connection(manager);
        connection.onStatus = [](const PadStatus& status) { printLine(watchLine(status)); };
        connection.onInput = [](const PadInput& input) { printLine(watchLine(input)); };
        QCoreApplication::exec();
    }
    return {0, "", ""};
}

}  // namespace quillon
