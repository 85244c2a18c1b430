#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "core/PadControl.h"

namespace quillon {

// Every byte we exchange with the pad: command reports built as whole arrays, input reports
// parsed into inputs. Nothing here sends or receives; the connection does that.
namespace PadProtocol {

using Report = std::vector<std::uint8_t>;

// Primary usage page of the pad's vendor-defined interface; part of the device match.
inline constexpr int usagePage = 0xFFA0;
// Buffer size for incoming reports.
inline constexpr std::size_t inputReportSize = 512;
// Every report we send is exactly this long.
inline constexpr std::size_t outputReportSize = 1024;
inline constexpr std::chrono::milliseconds keepaliveInterval{10'000};
// Screen keys are square images of this many pixels a side.
inline constexpr int keyImageSize = 64;

// "CRT", two zero bytes, the name, the payload, then zeros up to outputReportSize.
// Whatever would not fit in one report is left out.
Report command(std::string_view name, std::span<const std::uint8_t> payload = {});

// "LIG" with the level clamped to 0-100.
Report brightness(std::int64_t level);

// "CLE" for one key; the index is clamped to 0-255, so 255 and above blank every key.
Report clearKey(std::int64_t key);

// What a pad needs after attaching or restarting: DIS, LIG 0, LIG level, clear all, STP.
std::vector<Report> startup(std::int64_t brightness);

// A "BAT" header carrying the JPEG's length and the key, then the JPEG in raw slices of
// outputReportSize bytes, the last one padded with zeros. Keys are 1-6.
std::vector<Report> keyImage(std::int64_t key, std::span<const std::uint8_t> jpeg);

// Built once on first use (from any thread) and shared afterwards.
const Report& keepalive();
const Report& refresh();
const std::vector<Report>& shutdown();

// One input report as delivered, without a report-ID byte; none for anything we do not know.
std::optional<PadInput> parse(std::span<const std::uint8_t> report);

}  // namespace PadProtocol
}  // namespace quillon
