#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace quillon {

// One attached HID device, as the manager names it. Never reused within a process, so a stale
// id can only ever miss.
using HIDDeviceID = std::uint64_t;

// Outcome of a HID call: 0 means accepted; anything else is the platform's failure code.
using HIDResult = std::uint32_t;
inline constexpr HIDResult hidAccepted = 0;
// hidapi's -1, as a 32-bit code.
inline constexpr HIDResult hidFailed = 0xffffffffu;

// Which devices we want: all three must match.
struct HIDMatch {
    std::int64_t vendorID = 0;
    std::int64_t productID = 0;
    int primaryUsagePage = 0;

    friend bool operator==(const HIDMatch&, const HIDMatch&) = default;
};

struct HIDDeviceProperties {
    std::int64_t vendorID = 0;  // 0 when the platform does not know it
    std::int64_t productID = 0;
};

struct HIDFeatureReport {
    HIDResult result = hidFailed;
    std::size_t length = 0;  // bytes written into the buffer, report-ID byte included
};

// What the pad connection needs of the platform's HID layer. Every handler runs on the main
// thread, from the event loop, never from inside the call that installed it.
class HIDManager {
public:
    using DeviceHandler = std::function<void(HIDDeviceID)>;
    // The report is already in the buffer given with the handler; `length` says how much of it.
    using InputReportHandler = std::function<void(HIDResult result, std::size_t length)>;
    using ProblemHandler = std::function<void(const std::string& sentence)>;

    virtual ~HIDManager() = default;

    // Which devices to report; set before open().
    virtual void setMatching(std::vector<HIDMatch> matches) = 0;
    // Called when a matching device appears (also for those present at open()) or disappears.
    virtual void setDeviceHandlers(DeviceHandler attached, DeviceHandler removed) = 0;
    // Things the user has to fix, such as a matching device we are not allowed to open.
    virtual void setProblemHandler(ProblemHandler handler) = 0;
    // Starts listening. Devices already present are reported once the event loop runs.
    virtual void open() = 0;

    virtual HIDDeviceProperties properties(HIDDeviceID device) const = 0;

    // Input reports of the device are copied into `buffer` (cut to its size) and announced to
    // the handler. An empty handler stops delivery. The buffer must outlive the registration.
    virtual void setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer,
                                       InputReportHandler handler) = 0;

    // Reads a feature report into `buffer`; its first byte comes back as the report ID.
    virtual HIDFeatureReport getFeatureReport(HIDDeviceID device, std::uint8_t reportID,
                                              std::span<std::uint8_t> buffer) = 0;

    // Sends an output report; `report` carries no report-ID byte of its own.
    virtual HIDResult setOutputReport(HIDDeviceID device, std::uint8_t reportID,
                                      std::span<const std::uint8_t> report) = 0;
};

}  // namespace quillon
