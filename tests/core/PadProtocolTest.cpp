#include "core/PadModel.h"
#include "core/PadProtocol.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace quillon {
namespace {

using PadProtocol::Report;
using Bytes = std::vector<std::uint8_t>;

// The report's leading bytes, after checking that it is a full report with only zeros behind them.
Bytes leading(const Report& report, std::size_t count)
{
    EXPECT_EQ(report.size(), PadProtocol::outputReportSize);
    EXPECT_TRUE(std::all_of(report.begin() + static_cast<std::ptrdiff_t>(count), report.end(), [](std::uint8_t b) {
        return b == 0;
    })) << "bytes after the payload must be zero";
    return Bytes(report.begin(), report.begin() + static_cast<std::ptrdiff_t>(count));
}

Bytes crt(std::string_view name, Bytes payload)
{
    Bytes bytes{0x43, 0x52, 0x54, 0x00, 0x00};
    // One byte at a time: GCC 12 warns falsely about a range insert into a short vector.
    for (char c : name)
        bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

struct ReportCase {
    const char* what;
    Report report;
    Bytes expected;
};

class CommandReports : public testing::TestWithParam<ReportCase> { };

TEST_P(CommandReports, CarryExactlyTheirBytesThenZeros)
{
    const auto& c = GetParam();
    EXPECT_EQ(leading(c.report, c.expected.size()), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Builders, CommandReports,
    testing::Values(ReportCase{"brightness 60",
                               PadProtocol::brightness(60),
                               {0x43, 0x52, 0x54, 0x00, 0x00, 0x4C, 0x49, 0x47, 0x00, 0x00, 0x3C}},
                    ReportCase{"brightness below range", PadProtocol::brightness(-5), crt("LIG", {0, 0, 0})},
                    ReportCase{"brightness zero", PadProtocol::brightness(0), crt("LIG", {0, 0, 0})},
                    ReportCase{"brightness 100", PadProtocol::brightness(100), crt("LIG", {0, 0, 0x64})},
                    ReportCase{"brightness above range", PadProtocol::brightness(150), crt("LIG", {0, 0, 0x64})},
                    ReportCase{
                        "brightness far above range", PadProtocol::brightness(INT64_MAX), crt("LIG", {0, 0, 0x64})},
                    ReportCase{"clear key 3", PadProtocol::clearKey(3), crt("CLE", {0, 0, 0, 3})},
                    ReportCase{"clear key 0", PadProtocol::clearKey(0), crt("CLE", {0, 0, 0, 0})},
                    ReportCase{"clear key -1", PadProtocol::clearKey(-1), crt("CLE", {0, 0, 0, 0})},
                    ReportCase{"clear key 300 means all keys", PadProtocol::clearKey(300), crt("CLE", {0, 0, 0, 0xFF})},
                    ReportCase{"keepalive",
                               PadProtocol::keepalive(),
                               {0x43, 0x52, 0x54, 0x00, 0x00, 0x43, 0x4F, 0x4E, 0x4E, 0x45, 0x43, 0x54}},
                    ReportCase{"refresh", PadProtocol::refresh(), crt("STP", {})},
                    ReportCase{"shutdown clear", PadProtocol::shutdown().at(0), crt("CLE", {0, 0, 0x44, 0x43})},
                    ReportCase{"shutdown hang up", PadProtocol::shutdown().at(1), crt("HAN", {})},
                    ReportCase{"image header",
                               PadProtocol::keyImage(3, Bytes(3000, 0xAB)).at(0),
                               {0x43, 0x52, 0x54, 0x00, 0x00, 0x42, 0x41, 0x54, 0x00, 0x00, 0x0B, 0xB8, 0x03}}));

TEST(PadProtocolCommand, OversizedPayloadIsCutToOneReport)
{
    const Bytes payload(2000, 0x11);
    const auto report = PadProtocol::command("BAT", payload);
    ASSERT_EQ(report.size(), PadProtocol::outputReportSize);
    EXPECT_EQ(report.back(), 0x11);
}

TEST(PadProtocolStartup, IsDisplayDimLevelClearAllRefreshInOrder)
{
    const auto reports = PadProtocol::startup(60);
    ASSERT_EQ(reports.size(), 5u);
    EXPECT_EQ(leading(reports[0], 8), crt("DIS", {}));
    EXPECT_EQ(leading(reports[1], 11), crt("LIG", {0, 0, 0}));
    EXPECT_EQ(leading(reports[2], 11), crt("LIG", {0, 0, 0x3C}));
    EXPECT_EQ(leading(reports[3], 12), crt("CLE", {0, 0, 0, 0xFF}));
    EXPECT_EQ(reports[4], PadProtocol::refresh());
}

TEST(PadProtocolStartup, ClampsTheConfiguredLevel)
{
    EXPECT_EQ(PadProtocol::startup(250)[2], PadProtocol::brightness(100));
}

// A JPEG whose every byte tells its own offset, so a misplaced slice shows.
Bytes countingJpeg(std::size_t length)
{
    Bytes jpeg(length);
    for (std::size_t i = 0; i < length; ++i)
        jpeg[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    return jpeg;
}

TEST(PadProtocolKeyImage, ChunksAreRawSlicesPaddedWithZeros)
{
    struct Case {
        std::size_t length;
        std::size_t reports;
        Bytes header;
    };
    for (const auto& c : {Case{0, 1, crt("BAT", {0, 0, 0, 0, 2})},
                          Case{1024, 2, crt("BAT", {0, 0, 0x04, 0x00, 2})},
                          Case{1025, 3, crt("BAT", {0, 0, 0x04, 0x01, 2})},
                          Case{3000, 4, crt("BAT", {0, 0, 0x0B, 0xB8, 2})},
                          Case{70000, 70, crt("BAT", {0, 0x01, 0x11, 0x70, 2})}}) {
        SCOPED_TRACE(c.length);
        const auto jpeg = countingJpeg(c.length);
        const auto reports = PadProtocol::keyImage(2, jpeg);
        ASSERT_EQ(reports.size(), c.reports);
        EXPECT_EQ(leading(reports[0], c.header.size()), c.header);

        Bytes joined;
        for (std::size_t i = 1; i < reports.size(); ++i) {
            ASSERT_EQ(reports[i].size(), PadProtocol::outputReportSize);
            joined.insert(joined.end(), reports[i].begin(), reports[i].end());
        }
        ASSERT_GE(joined.size(), jpeg.size());
        EXPECT_TRUE(std::equal(jpeg.begin(), jpeg.end(), joined.begin())) << "slices out of place";
        EXPECT_TRUE(std::all_of(joined.begin() + static_cast<std::ptrdiff_t>(jpeg.size()),
                                joined.end(),
                                [](std::uint8_t b) { return b == 0; }))
            << "the last slice must be padded with zeros";
    }
}

TEST(PadProtocolKeyImage, LastByteOfA1025ByteJpegStandsAlone)
{
    auto jpeg = Bytes(1025, 0x55);
    jpeg.back() = 0xD9;
    const auto reports = PadProtocol::keyImage(1, jpeg);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(leading(reports[2], 1), Bytes{0xD9});
}

TEST(PadProtocolConstants, BuildOnceValuesAreSharedAcrossThreads)
{
    const Report* seen[2] = {};
    const std::vector<PadModel>* models[2] = {};
    std::thread first([&] {
        seen[0] = &PadProtocol::keepalive();
        models[0] = &PadModel::supported();
    });
    std::thread second([&] {
        seen[1] = &PadProtocol::keepalive();
        models[1] = &PadModel::supported();
    });
    first.join();
    second.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(models[0], models[1]);
    EXPECT_EQ(&PadProtocol::refresh(), &PadProtocol::refresh());
    EXPECT_EQ(&PadProtocol::shutdown(), &PadProtocol::shutdown());
}

Bytes ack(std::uint8_t code, std::uint8_t state, std::size_t length = 11)
{
    Bytes report{'A', 'C', 'K', 9, 8, 7, 6, 5, 4, code, state};
    report.resize(length, 0xEE);
    return report;
}

struct ParseCase {
    const char* what;
    Bytes report;
    std::optional<PadInput> expected;
};

class InputReports : public testing::TestWithParam<ParseCase> { };

TEST_P(InputReports, ParseToTheirControl)
{
    const auto& c = GetParam();
    EXPECT_EQ(PadProtocol::parse(c.report), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    CodeTable, InputReports,
    testing::Values(
        ParseCase{"key 1 down, shortest report", ack(0x01, 0x01), PadInput::key(1, true)},
        ParseCase{"key 6 up", ack(0x06, 0x00), PadInput::key(6, false)},
        ParseCase{"any non-zero state is down", ack(0x03, 0x80, 512), PadInput::key(3, true)},
        ParseCase{"button 1", ack(0x25, 0x01), PadInput::button(1, true)},
        ParseCase{"button 2", ack(0x30, 0x01), PadInput::button(2, true)},
        ParseCase{"button 3 up", ack(0x31, 0x00), PadInput::button(3, false)},
        ParseCase{"left knob press", ack(0x33, 0x01), PadInput::knobPress(Knob::left, true)},
        ParseCase{"0x35 is the middle knob", ack(0x35, 0x01), PadInput::knobPress(Knob::middle, true)},
        ParseCase{"0x34 is the right knob", ack(0x34, 0x00), PadInput::knobPress(Knob::right, false)},
        ParseCase{"left knob left", ack(0x90, 0x01), PadInput::knobTurn(Knob::left, -1)},
        ParseCase{"turns ignore the state", ack(0x91, 0x00), PadInput::knobTurn(Knob::left, +1)},
        ParseCase{"middle knob left", ack(0x50, 0x00), PadInput::knobTurn(Knob::middle, -1)},
        ParseCase{"middle knob right", ack(0x51, 0x00), PadInput::knobTurn(Knob::middle, +1)},
        ParseCase{"right knob left", ack(0x60, 0x00), PadInput::knobTurn(Knob::right, -1)},
        ParseCase{"right knob right", ack(0x61, 0x00), PadInput::knobTurn(Knob::right, +1)},
        ParseCase{"unknown code 07", ack(0x07, 0x01), std::nullopt},
        ParseCase{"code 00", ack(0x00, 0x01), std::nullopt}, ParseCase{"ten bytes", ack(0x01, 0x01, 10), std::nullopt},
        ParseCase{"empty", Bytes{}, std::nullopt},
        ParseCase{"lower-case ack", Bytes{'a', 'c', 'k', 0, 0, 0, 0, 0, 0, 0x01, 0x01}, std::nullopt},
        ParseCase{"report-ID byte in front", Bytes{0x00, 'A', 'C', 'K', 0, 0, 0, 0, 0, 0, 0x01, 0x01}, std::nullopt}));

TEST(PadModelTable, MatchesOnlyTheSupportedIDs)
{
    ASSERT_EQ(PadModel::supported().size(), 1u);
    const PadModel soomfon{"Soomfon Stream Controller SE", 0x1500, 0x3001};
    EXPECT_EQ(PadModel::supported()[0], soomfon);
    EXPECT_EQ(PadModel::matching(0x1500, 0x3001), soomfon);
    EXPECT_EQ(PadModel::matching(0x1500, 0x3002), std::nullopt);
    EXPECT_EQ(PadModel::matching(0x3001, 0x1500), std::nullopt);
    EXPECT_EQ(PadModel::matching(0, 0), std::nullopt);
}

}  // namespace
}  // namespace quillon
