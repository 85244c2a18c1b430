#include "Quillon/device/PadConnection.h"

#include <QTimer>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EventLoop.h"
#include "support/FakeHIDManager.h"

namespace quillon {
namespace {

using quillon::testing::FakeHIDManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Bytes = std::vector<std::uint8_t>;

const PadModel& pad() { return PadModel::supported().front(); }

Bytes firmwareReport(std::string_view text)
{
    Bytes bytes{0x01};
    // One byte at a time: GCC 12 warns falsely about a range insert into a short vector.
    for (char c : text)
        bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.resize(20, 0x00);
    return bytes;
}

Bytes ack(std::uint8_t code, std::uint8_t state)
{
    Bytes report{'A', 'C', 'K', 0, 0, 0, 0, 0, 0, code, state};
    report.resize(512, 0);
    return report;
}

// The command name of a report we built, or "data" for an image slice.
std::string nameOf(const Bytes& report)
{
    if (report.size() < 8 || report[0] != 'C' || report[1] != 'R' || report[2] != 'T') return "data";
    std::string name(report.begin() + 5, report.begin() + 8);
    return name == "CON" ? "CONNECT" : name;
}

struct Harness {
    Harness()
    {
        manager->onSent = [this](const FakeHIDManager::OutputReport& report) {
            events.push_back(nameOf(report.bytes));
        };
        connection = std::make_unique<PadConnection>(manager);
        connection->onStarted = [this] { events.push_back("started"); };
        connection->onStatus = [this](const PadStatus& status) {
            statuses.push_back(status);
            events.push_back(status.isConnected() ? "connected" : "searching");
        };
        connection->onLog = [this](const std::string& message) {
            logs.push_back(message);
            events.push_back("log");
        };
        connection->onInput = [this](const PadInput& input) { inputs.push_back(input); };
    }

    std::vector<std::string> reportNames() const
    {
        std::vector<std::string> names;
        for (const auto& report : manager->sent)
            names.push_back(nameOf(report.bytes));
        return names;
    }

    void clear()
    {
        manager->sent.clear();
        events.clear();
        logs.clear();
        statuses.clear();
    }

    std::shared_ptr<FakeHIDManager> manager = std::make_shared<FakeHIDManager>();
    std::unique_ptr<PadConnection> connection;
    std::vector<std::string> events;
    std::vector<std::string> logs;
    std::vector<PadStatus> statuses;
    std::vector<PadInput> inputs;
};

const std::vector<std::string> startupNames{"DIS", "LIG", "LIG", "CLE", "STP"};

TEST(PadConnectionSetup, AsksOnlyForThePadsVendorInterface)
{
    Harness h;
    EXPECT_TRUE(h.manager->opened);
    EXPECT_THAT(h.manager->matches, ElementsAre(HIDMatch{0x1500, 0x3001, 0xFFA0}));
}

TEST(PadConnectionSetup, PadPresentAtStartAttachesOnceTheEventLoopRuns)
{
    auto manager = std::make_shared<FakeHIDManager>();
    manager->addPresent(pad().vendorID, pad().productID);
    PadConnection connection(manager);
    std::vector<PadStatus> statuses;
    connection.onStatus = [&](const PadStatus& status) { statuses.push_back(status); };
    EXPECT_THAT(manager->sent, IsEmpty()) << "nothing happens inside the constructor";

    ASSERT_TRUE(quillon::testing::waitFor([&] { return !statuses.empty(); }));
    EXPECT_EQ(statuses.front(), PadStatus::connected(pad(), std::nullopt));
    EXPECT_EQ(manager->sent.size(), 5u);
}

TEST(PadConnectionAttach, StartupReportsThenStartedThenConnected)
{
    Harness h;
    h.connection->brightness = 60;
    bool firmwareRead = false;
    h.manager->onSent = [&](const FakeHIDManager::OutputReport& report) {
        firmwareRead = h.manager->featureReads > 0;
        h.events.push_back(nameOf(report.bytes));
        EXPECT_EQ(report.reportID, 0);
    };
    const auto id = h.manager->plug(pad().vendorID, pad().productID);

    EXPECT_THAT(h.events, ElementsAre("DIS", "LIG", "LIG", "CLE", "STP", "started", "connected"));
    EXPECT_TRUE(firmwareRead) << "the firmware is read before the startup sequence";
    std::vector<Bytes> bytes;
    for (const auto& report : h.manager->sent)
        bytes.push_back(report.bytes);
    EXPECT_EQ(bytes, PadProtocol::startup(60));
    EXPECT_EQ(h.connection->device(), id);
    ASSERT_NE(h.connection->keepalive(), nullptr);
    EXPECT_TRUE(h.connection->keepalive()->isActive());
    EXPECT_EQ(h.connection->keepalive()->intervalAsDuration(), std::chrono::seconds(10));
}

TEST(PadConnectionAttach, UnsupportedDeviceIsIgnored)
{
    Harness h;
    for (auto [vendor, product] : {std::pair<std::int64_t, std::int64_t>{0x1500, 0x3002}, {0, 0}}) {
        h.manager->plug(vendor, product);
    }
    EXPECT_THAT(h.events, IsEmpty());
    EXPECT_EQ(h.manager->featureReads, 0);
    EXPECT_EQ(h.connection->device(), std::nullopt);
    EXPECT_EQ(h.connection->keepalive(), nullptr);
}

TEST(PadConnectionAttach, FirmwareTextKeepsOnlyPrintableBytes)
{
    struct Case {
        const char* what;
        Bytes report;
        HIDResult result;
        std::optional<std::string> firmware;
    };
    Bytes mixed = firmwareReport("V1.\x7f"
                                 "2");
    mixed[2] = 0x0A;
    Bytes long_(1, 0x01);
    long_.resize(40, 'x');
    const Case cases[] = {
        {"report ID, version, zeros", firmwareReport("1.0.7"), hidAccepted, "1.0.7"},
        {"only zeros", Bytes(20, 0x00), hidAccepted, std::nullopt},
        {"only the report ID", firmwareReport(""), hidAccepted, std::nullopt},
        {"control bytes inside are dropped", mixed, hidAccepted, "V.2"},
        {"no more than 20 bytes are read", long_, hidAccepted, std::string(19, 'x')},
        {"read fails", firmwareReport("1.0.7"), 0xE00002C5, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        auto& manager = *h.manager;
        manager.attached = [&, attach = manager.attached](HIDDeviceID id) {
            manager.device(id).firmware = c.report;
            manager.device(id).firmwareResult = c.result;
            attach(id);
        };
        manager.plugPad();
        ASSERT_EQ(h.statuses.size(), 1u);
        EXPECT_EQ(h.statuses[0], PadStatus::connected(pad(), c.firmware));
    }
}

TEST(PadConnectionAttach, SecondPadReplacesTheFirst)
{
    Harness h;
    const auto first = h.manager->plugPad();
    h.clear();

    const auto second = h.manager->plugPad();
    EXPECT_THAT(h.events, ElementsAre("DIS", "LIG", "LIG", "CLE", "STP", "started", "connected"));
    for (const auto& report : h.manager->sent)
        EXPECT_EQ(report.device, second);
    EXPECT_EQ(h.connection->device(), second);
    ASSERT_NE(h.connection->keepalive(), nullptr);
    EXPECT_TRUE(h.connection->keepalive()->isActive());

    h.clear();
    h.manager->unplug(first);
    EXPECT_THAT(h.events, IsEmpty()) << "removing the old pad changes nothing";
    EXPECT_EQ(h.connection->device(), second);

    h.connection->send(PadProtocol::refresh());
    ASSERT_EQ(h.manager->sent.size(), 1u);
    EXPECT_EQ(h.manager->sent[0].device, second);
}

TEST(PadConnectionAttach, APadReplacingOneThatLostAccessStartsOnceWithoutARegainMessage)
{
    Harness h;
    h.manager->plugPad();
    h.manager->scriptedResults = {hidFailed};
    h.connection->send(PadProtocol::refresh());
    ASSERT_TRUE(h.connection->lostAccess());
    h.clear();

    h.manager->plugPad();
    EXPECT_THAT(h.events, ElementsAre("DIS", "LIG", "LIG", "CLE", "STP", "started", "connected"));
    EXPECT_FALSE(h.connection->lostAccess());
}

TEST(PadConnectionAttach, KeepaliveTickSendsConnect)
{
    Harness h;
    h.manager->plugPad();
    h.clear();
    ASSERT_NE(h.connection->keepalive(), nullptr);
    QMetaObject::invokeMethod(h.connection->keepalive(), "timeout");
    EXPECT_THAT(h.reportNames(), ElementsAre("CONNECT"));
    EXPECT_EQ(h.manager->sent[0].bytes, PadProtocol::keepalive());
}

TEST(PadConnectionDetach, RemovalStopsKeepaliveClearsLostAccessAndReportsSearching)
{
    Harness h;
    const auto id = h.manager->plugPad();
    h.manager->scriptedResults = {hidFailed};
    h.connection->send(PadProtocol::refresh());
    ASSERT_TRUE(h.connection->lostAccess());
    h.clear();

    h.manager->unplug(id);
    EXPECT_THAT(h.events, ElementsAre("searching"));
    EXPECT_EQ(h.statuses.back(), PadStatus::searching());
    EXPECT_EQ(h.connection->keepalive(), nullptr);
    EXPECT_FALSE(h.connection->lostAccess());
    EXPECT_EQ(h.connection->device(), std::nullopt);

    h.connection->send(PadProtocol::refresh());
    EXPECT_THAT(h.manager->sent, IsEmpty()) << "nothing is sent after removal";
}

TEST(PadConnectionDetach, RemovalOfAnUnknownDeviceIsIgnored)
{
    Harness h;
    const auto other = h.manager->plug(0x1234, 0x5678);
    h.manager->unplug(other);
    EXPECT_THAT(h.events, IsEmpty());
}

TEST(PadConnectionSend, NothingIsSentWithoutAPad)
{
    Harness h;
    h.connection->send(PadProtocol::refresh());
    h.connection->restart();
    h.connection->shutdown();
    h.connection->sendKeyImage(1, Bytes(100, 0xAA));
    EXPECT_THAT(h.manager->sent, IsEmpty());
    EXPECT_THAT(h.events, IsEmpty()) << "no onStarted, onLog or onStatus either";
}

TEST(PadConnectionSend, OneRefusalMessagePerLossThenRegainRestarts)
{
    Harness h;
    h.manager->plugPad();
    h.clear();

    h.manager->scriptedResults = {0x2C5, 0x2C5};
    h.connection->send(PadProtocol::refresh());
    h.connection->send(PadProtocol::refresh());
    EXPECT_THAT(h.logs, ElementsAre("The pad refused a command (0x000002c5); another app may hold it"));
    EXPECT_TRUE(h.connection->lostAccess());
    EXPECT_THAT(h.statuses, IsEmpty()) << "a refusal does not change the status";
    ASSERT_NE(h.connection->keepalive(), nullptr);
    EXPECT_TRUE(h.connection->keepalive()->isActive()) << "the keepalive is the probe for regaining";

    h.clear();
    QMetaObject::invokeMethod(h.connection->keepalive(), "timeout");
    EXPECT_THAT(h.events, ElementsAre("CONNECT", "log", "DIS", "LIG", "LIG", "CLE", "STP", "started"));
    EXPECT_THAT(h.logs, ElementsAre("Quillon has the pad again; restarting it"));
    EXPECT_FALSE(h.connection->lostAccess());

    h.clear();
    h.manager->scriptedResults = {hidFailed};
    h.connection->send(PadProtocol::refresh());
    EXPECT_THAT(h.logs, ElementsAre("The pad refused a command (0xffffffff); another app may hold it"))
        << "a new loss is reported again";
}

TEST(PadConnectionSend, RefusalDuringStartupIsReportedOnce)
{
    Harness h;
    h.manager->scriptedResults = {hidFailed, hidFailed, hidFailed, hidFailed, hidFailed};
    h.manager->plugPad();
    EXPECT_THAT(h.events, ElementsAre("DIS", "log", "LIG", "LIG", "CLE", "STP", "started", "connected"));
}

TEST(PadConnectionSend, ShutdownAndKeyImagesSendTheirReportsInOrder)
{
    Harness h;
    h.manager->plugPad();
    h.clear();

    h.connection->shutdown();
    EXPECT_THAT(h.reportNames(), ElementsAre("CLE", "HAN"));
    EXPECT_EQ(h.manager->sent[0].bytes, PadProtocol::shutdown()[0]);
    EXPECT_NE(h.connection->device(), std::nullopt) << "shutdown leaves the pad attached";
    EXPECT_NE(h.connection->keepalive(), nullptr);

    h.clear();
    Bytes jpeg(3000, 0x42);
    h.connection->sendKeyImage(4, jpeg);
    std::vector<Bytes> bytes;
    for (const auto& report : h.manager->sent)
        bytes.push_back(report.bytes);
    EXPECT_EQ(bytes, PadProtocol::keyImage(4, jpeg)) << "no refresh after an image";
}

TEST(PadConnectionInput, ParsedReportsReachOnInputOthersAreDropped)
{
    Harness h;
    const auto id = h.manager->plugPad();
    h.manager->deliver(id, ack(0x61, 0x00));
    h.manager->deliver(id, ack(0x30, 0x01));
    h.manager->deliver(id, ack(0x30, 0x01), 0xE000404F);  // failed read
    h.manager->deliver(id, ack(0x07, 0x01));  // unknown code
    h.manager->deliver(id, {});  // empty report
    h.manager->deliver(id, {'A', 'C', 'K'});  // too short
    h.manager->deliver(id, ack(0x30, 0x00));
    EXPECT_THAT(
        h.inputs,
        ElementsAre(PadInput::knobTurn(Knob::right, +1), PadInput::button(2, true), PadInput::button(2, false)));
}

TEST(PadConnectionLifetime, ManagerOutlivingTheConnectionCallsNothingOfIt)
{
    Harness h;
    const auto replaced = h.manager->plugPad();
    const auto id = h.manager->plugPad();
    auto manager = h.manager;
    h.connection.reset();
    EXPECT_FALSE(manager->attached);
    EXPECT_FALSE(manager->removed);
    EXPECT_FALSE(manager->device(id).inputHandler);
    EXPECT_FALSE(manager->device(replaced).inputHandler) << "a replaced pad would still write into our buffer";
}

}  // namespace
}  // namespace quillon
