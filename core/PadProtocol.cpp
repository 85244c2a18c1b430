#include "core/PadProtocol.h"

#include <algorithm>
#include <array>

namespace quillon::PadProtocol {
namespace {

constexpr std::array<std::uint8_t, 5> reportPrefix{'C', 'R', 'T', 0x00, 0x00};
constexpr std::uint8_t allKeys = 0xFF;

// What each control code of an "ACK" report means.
struct ControlCode {
    std::uint8_t code;
    enum class Kind { key, button, knobPress, knobTurn } kind;
    int number;  // key or button number
    Knob knob;
    int delta;
};

using Kind = ControlCode::Kind;
constexpr ControlCode controlCodes[] = {
    {0x01, Kind::key, 1, Knob::left, 0},
    {0x02, Kind::key, 2, Knob::left, 0},
    {0x03, Kind::key, 3, Knob::left, 0},
    {0x04, Kind::key, 4, Knob::left, 0},
    {0x05, Kind::key, 5, Knob::left, 0},
    {0x06, Kind::key, 6, Knob::left, 0},
    {0x25, Kind::button, 1, Knob::left, 0},
    {0x30, Kind::button, 2, Knob::left, 0},
    {0x31, Kind::button, 3, Knob::left, 0},
    // The press codes are not in knob order: 0x34 is the right knob.
    {0x33, Kind::knobPress, 0, Knob::left, 0},
    {0x35, Kind::knobPress, 0, Knob::middle, 0},
    {0x34, Kind::knobPress, 0, Knob::right, 0},
    {0x90, Kind::knobTurn, 0, Knob::left, -1},
    {0x91, Kind::knobTurn, 0, Knob::left, +1},
    {0x50, Kind::knobTurn, 0, Knob::middle, -1},
    {0x51, Kind::knobTurn, 0, Knob::middle, +1},
    {0x60, Kind::knobTurn, 0, Knob::right, -1},
    {0x61, Kind::knobTurn, 0, Knob::right, +1},
};

constexpr std::size_t codeOffset = 9;
constexpr std::size_t stateOffset = 10;

std::uint8_t clampToByte(std::int64_t value, std::int64_t highest)
{
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(value, 0, highest));
}

}  // namespace

Report command(std::string_view name, std::span<const std::uint8_t> payload)
{
    Report report(outputReportSize, 0);
    auto out = std::copy(reportPrefix.begin(), reportPrefix.end(), report.begin());
    auto nameBytes = std::min(name.size(), static_cast<std::size_t>(report.end() - out));
    out = std::transform(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(nameBytes), out, [](char c) {
        return static_cast<std::uint8_t>(c);
    });
    auto payloadBytes = std::min(payload.size(), static_cast<std::size_t>(report.end() - out));
    std::copy_n(payload.begin(), payloadBytes, out);
    return report;
}

Report brightness(std::int64_t level)
{
    const std::array<std::uint8_t, 3> payload{0x00, 0x00, clampToByte(level, 100)};
    return command("LIG", payload);
}

Report clearKey(std::int64_t key)
{
    const std::array<std::uint8_t, 4> payload{0x00, 0x00, 0x00, clampToByte(key, 255)};
    return command("CLE", payload);
}

std::vector<Report> startup(std::int64_t level)
{
    const std::array<std::uint8_t, 4> clearAll{0x00, 0x00, 0x00, allKeys};
    return {
        command("DIS"),
        brightness(0),
        brightness(level),
        command("CLE", clearAll),
        refresh(),
    };
}

std::vector<Report> keyImage(std::int64_t key, std::span<const std::uint8_t> jpeg)
{
    const auto length = static_cast<std::uint32_t>(jpeg.size());
    const std::array<std::uint8_t, 5> header{static_cast<std::uint8_t>(length >> 24),
                                             static_cast<std::uint8_t>(length >> 16),
                                             static_cast<std::uint8_t>(length >> 8),
                                             static_cast<std::uint8_t>(length),
                                             static_cast<std::uint8_t>(key)};

    std::vector<Report> reports;
    reports.reserve(1 + (jpeg.size() + outputReportSize - 1) / outputReportSize);
    reports.push_back(command("BAT", header));
    for (std::size_t offset = 0; offset < jpeg.size(); offset += outputReportSize) {
        auto slice = jpeg.subspan(offset, std::min(outputReportSize, jpeg.size() - offset));
        Report data(outputReportSize, 0);
        std::copy(slice.begin(), slice.end(), data.begin());
        reports.push_back(std::move(data));
    }
    return reports;
}

const Report& keepalive()
{
    static const Report report = command("CONNECT");
    return report;
}

const Report& refresh()
{
    static const Report report = command("STP");
    return report;
}

const std::vector<Report>& shutdown()
{
    static const std::vector<Report> reports = [] {
        const std::array<std::uint8_t, 4> disconnect{0x00, 0x00, 'D', 'C'};
        return std::vector<Report>{command("CLE", disconnect), command("HAN")};
    }();
    return reports;
}

std::optional<PadInput> parse(std::span<const std::uint8_t> report)
{
    if (report.size() <= stateOffset) return std::nullopt;
    if (report[0] != 'A' || report[1] != 'C' || report[2] != 'K') return std::nullopt;

    const auto code = report[codeOffset];
    const bool pressed = report[stateOffset] != 0;
    for (const auto& entry : controlCodes) {
        if (entry.code != code) continue;
        switch (entry.kind) {
        case Kind::key: return PadInput::key(entry.number, pressed);
        case Kind::button: return PadInput::button(entry.number, pressed);
        case Kind::knobPress: return PadInput::knobPress(entry.knob, pressed);
        case Kind::knobTurn: return PadInput::knobTurn(entry.knob, entry.delta);
        }
    }
    return std::nullopt;
}

}  // namespace quillon::PadProtocol
