#include "Quillon/platform/linux/HidapiHIDManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>

#include <cerrno>

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(PrimaryUsagePage, IsThePageInForceAtTheFirstCollection)
{
    struct Case {
        const char* what;
        Bytes descriptor;
        int page;
    };
    const Case cases[] = {
        {"vendor page, two-byte item", {0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0xC0}, 0xFFA0},
        {"keyboard first, vendor later", {0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0x06, 0xA0, 0xFF, 0xA1, 0x01}, 0x01},
        {"page changed before the collection", {0x05, 0x01, 0x06, 0xA0, 0xFF, 0x09, 0x01, 0xA1, 0x01}, 0xFFA0},
        {"extended usage carries the page", {0x0B, 0x01, 0x00, 0xA0, 0xFF, 0xA1, 0x01}, 0xFFA0},
        {"long item is skipped", {0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x06, 0xA0, 0xFF, 0xA1, 0x01}, 0xFFA0},
        {"no collection", {0x06, 0xA0, 0xFF, 0x09, 0x01}, 0},
        {"cut off inside an item", {0x06, 0xA0}, 0},
        {"cut off long item", {0xFE}, 0},
        {"empty", {}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(primaryUsagePage(c.descriptor), c.page) << c.what;
}

TEST(PadAccessProblem, PermissionDeniedNamesTheUdevRule)
{
    const auto sentence = padAccessProblem("/dev/hidraw3", EACCES);
    EXPECT_THAT(sentence, ::testing::StartsWith("Cannot open the pad at /dev/hidraw3: Permission denied."));
    EXPECT_THAT(sentence, ::testing::HasSubstr("packaging/linux/70-quillon-pad.rules"));
    EXPECT_EQ(sentence.find('\n'), std::string::npos) << "one line";
    EXPECT_THAT(padAccessProblem("/dev/hidraw3", EIO), ::testing::Not(::testing::HasSubstr("udev")));
}

TEST(ReaderThread, SignalsGoElsewhereSoTheyCannotBreakARead)
{
    sigset_t inside;
    sigemptyset(&inside);
    startSignalFreeThread([&] { pthread_sigmask(SIG_BLOCK, nullptr, &inside); }).join();
    for (int signal : {SIGINT, SIGTERM, SIGCHLD, SIGHUP, SIGUSR1, SIGALRM})
        EXPECT_EQ(sigismember(&inside, signal), 1) << "signal " << signal << " reaches the reader";
    EXPECT_EQ(sigismember(&inside, SIGSEGV), 0) << "faults must still be reported";

    sigset_t here;
    pthread_sigmask(SIG_BLOCK, nullptr, &here);
    EXPECT_EQ(sigismember(&here, SIGINT), 0) << "the starting thread keeps its own mask";
}

}  // namespace
}  // namespace quillon
