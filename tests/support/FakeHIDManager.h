#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Quillon/platform/HIDManager.h"

namespace quillon::testing {

// A HID layer the test drives by hand. It records what it is asked, answers from a script, and
// flags any request for a device it never reported.
class FakeHIDManager final : public HIDManager {
public:
    struct OutputReport {
        HIDDeviceID device;
        std::uint8_t reportID;
        std::vector<std::uint8_t> bytes;
    };

    struct Device {
        HIDDeviceProperties properties;
        std::vector<std::uint8_t> firmware;  // feature report 1 as the device returns it
        HIDResult firmwareResult = hidAccepted;
        std::span<std::uint8_t> buffer;
        InputReportHandler inputHandler;
    };

    // --- what the code under test sees
    void setMatching(std::vector<HIDMatch> wanted) override { matches = std::move(wanted); }
    void setDeviceHandlers(DeviceHandler attached, DeviceHandler removed) override;
    void setProblemHandler(ProblemHandler handler) override { problemHandler = std::move(handler); }
    void open() override;
    HIDDeviceProperties properties(HIDDeviceID device) const override;
    void setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer, InputReportHandler handler) override;
    HIDFeatureReport getFeatureReport(HIDDeviceID device, std::uint8_t reportID,
                                      std::span<std::uint8_t> buffer) override;
    HIDResult setOutputReport(HIDDeviceID device, std::uint8_t reportID, std::span<const std::uint8_t> report) override;

    // --- the test's side
    // A device that is already there when open() is called; reported once the event loop runs.
    HIDDeviceID addPresent(std::int64_t vendorID, std::int64_t productID);
    // A device appearing now; the attach handler runs at once.
    HIDDeviceID plug(std::int64_t vendorID, std::int64_t productID);
    HIDDeviceID plugPad();
    void unplug(HIDDeviceID device);
    // An input report as the device sends it.
    void deliver(HIDDeviceID device, std::vector<std::uint8_t> report, HIDResult result = hidAccepted);
    Device& device(HIDDeviceID device);

    // Results for the coming output reports, in order; once used up every report is accepted.
    std::deque<HIDResult> scriptedResults;
    // Every output report, accepted or not.
    std::vector<OutputReport> sent;
    // Called for each output report as it is sent, to interleave it with other events.
    std::function<void(const OutputReport&)> onSent;

    std::vector<HIDMatch> matches;
    bool opened = false;
    int featureReads = 0;
    DeviceHandler attached;
    DeviceHandler removed;
    ProblemHandler problemHandler;

private:
    HIDDeviceID add(std::int64_t vendorID, std::int64_t productID);
    bool known(HIDDeviceID device) const;

    HIDDeviceID nextID_ = 1;
    std::map<HIDDeviceID, Device> devices_;
    std::vector<HIDDeviceID> present_;
};

}  // namespace quillon::testing
