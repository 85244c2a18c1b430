#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "Quillon/platform/HIDManager.h"

class QObject;
class QSocketNotifier;
struct udev;
struct udev_monitor;
struct udev_device;

namespace quillon {

// The usage page of the first collection in a HID report descriptor, 0 if there is none.
int primaryUsagePage(std::span<const std::uint8_t> descriptor);

// The sentence that tells the user why a matching pad node cannot be used.
std::string padAccessProblem(const std::string& node, int error);

// A thread that never takes the process's signals (faults aside): a signal landing in a blocked
// hidraw read ends the read with an error, which would look like a pad that went away.
std::thread startSignalFreeThread(std::function<void()> body);

// HID on Linux: hidraw nodes found and watched through libudev, opened and driven with hidapi.
// Each open device has a reader thread that hands its input reports to the main thread.
class HidapiHIDManager final : public HIDManager {
public:
    HidapiHIDManager();
    ~HidapiHIDManager() override;
    HidapiHIDManager(const HidapiHIDManager&) = delete;
    HidapiHIDManager& operator=(const HidapiHIDManager&) = delete;

    void setMatching(std::vector<HIDMatch> matches) override;
    void setDeviceHandlers(DeviceHandler attached, DeviceHandler removed) override;
    void setProblemHandler(ProblemHandler handler) override;
    void open() override;
    HIDDeviceProperties properties(HIDDeviceID device) const override;
    void setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer, InputReportHandler handler) override;
    HIDFeatureReport getFeatureReport(HIDDeviceID device, std::uint8_t reportID,
                                      std::span<std::uint8_t> buffer) override;
    HIDResult setOutputReport(HIDDeviceID device, std::uint8_t reportID, std::span<const std::uint8_t> report) override;

private:
    struct OpenDevice;
    struct UdevDeleter {
        void operator()(udev* u) const noexcept;
        void operator()(udev_monitor* m) const noexcept;
        void operator()(udev_device* d) const noexcept;
    };

    void scan();
    void readMonitor();
    void consider(udev_device* node);
    void lose(HIDDeviceID device);
    // Runs on the main thread for each report a reader thread read.
    void deliver(HIDDeviceID device, const std::vector<std::uint8_t>& report);
    OpenDevice* find(HIDDeviceID device) const;

    std::vector<HIDMatch> matches_;
    DeviceHandler attached_;
    DeviceHandler removed_;
    ProblemHandler problem_;

    std::unique_ptr<udev, UdevDeleter> udev_;
    std::unique_ptr<udev_monitor, UdevDeleter> monitor_;
    std::unique_ptr<QSocketNotifier> monitorNotifier_;
    // The target of queued calls from reader threads; gone with us, and their calls with it.
    std::unique_ptr<QObject> context_;

    HIDDeviceID nextID_ = 1;
    std::map<HIDDeviceID, std::unique_ptr<OpenDevice>> devices_;
    // Nodes already reported as unusable, so the user hears about each once.
    std::set<std::string> reportedProblems_;
};

}  // namespace quillon
