#include "support/FakeHIDManager.h"

#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/PadModel.h"

namespace quillon::testing {

void FakeHIDManager::setDeviceHandlers(DeviceHandler attachedHandler, DeviceHandler removedHandler)
{
    attached = std::move(attachedHandler);
    removed = std::move(removedHandler);
}

void FakeHIDManager::open()
{
    opened = true;
    // Like the platform: devices already there are announced from the event loop, not from open().
    for (auto id : present_) {
        QTimer::singleShot(0, [this, id] {
            if (known(id) && attached) attached(id);
        });
    }
}

HIDDeviceProperties FakeHIDManager::properties(HIDDeviceID id) const
{
    auto found = devices_.find(id);
    if (found == devices_.end()) {
        ADD_FAILURE() << "properties asked of unknown device " << id;
        return {};
    }
    return found->second.properties;
}

void FakeHIDManager::setInputReportHandler(HIDDeviceID id, std::span<std::uint8_t> buffer, InputReportHandler handler)
{
    auto found = devices_.find(id);
    if (found == devices_.end()) return;  // clearing after removal is fine
    found->second.buffer = buffer;
    found->second.inputHandler = std::move(handler);
}

HIDFeatureReport FakeHIDManager::getFeatureReport(HIDDeviceID id, std::uint8_t reportID, std::span<std::uint8_t> buffer)
{
    ++featureReads;
    EXPECT_EQ(reportID, 1) << "the pad's firmware text is feature report 1";
    auto& d = device(id);
    if (d.firmwareResult != hidAccepted) return {d.firmwareResult, 0};
    const auto length = std::min(buffer.size(), d.firmware.size());
    std::copy_n(d.firmware.begin(), length, buffer.begin());
    return {hidAccepted, length};
}

HIDResult FakeHIDManager::setOutputReport(HIDDeviceID id, std::uint8_t reportID, std::span<const std::uint8_t> report)
{
    if (!known(id)) ADD_FAILURE() << "output report for a device that is not there: " << id;
    sent.push_back({id, reportID, {report.begin(), report.end()}});
    if (onSent) onSent(sent.back());
    if (scriptedResults.empty()) return hidAccepted;
    auto result = scriptedResults.front();
    scriptedResults.pop_front();
    return result;
}

HIDDeviceID FakeHIDManager::add(std::int64_t vendorID, std::int64_t productID)
{
    auto id = nextID_++;
    devices_[id].properties = {vendorID, productID};
    return id;
}

bool FakeHIDManager::known(HIDDeviceID id) const { return devices_.count(id) != 0; }

HIDDeviceID FakeHIDManager::addPresent(std::int64_t vendorID, std::int64_t productID)
{
    EXPECT_FALSE(opened) << "present devices are set up before open()";
    auto id = add(vendorID, productID);
    present_.push_back(id);
    return id;
}

HIDDeviceID FakeHIDManager::plug(std::int64_t vendorID, std::int64_t productID)
{
    auto id = add(vendorID, productID);
    if (attached) attached(id);
    return id;
}

HIDDeviceID FakeHIDManager::plugPad()
{
    const auto& model = PadModel::supported().front();
    return plug(model.vendorID, model.productID);
}

void FakeHIDManager::unplug(HIDDeviceID id)
{
    if (!known(id)) {
        ADD_FAILURE() << "unplugging a device that is not there: " << id;
        return;
    }
    devices_.erase(id);
    if (removed) removed(id);
}

void FakeHIDManager::deliver(HIDDeviceID id, std::vector<std::uint8_t> report, HIDResult result)
{
    auto& d = device(id);
    if (!d.inputHandler) {
        ADD_FAILURE() << "no one listens to device " << id;
        return;
    }
    const auto length = std::min(report.size(), d.buffer.size());
    std::copy_n(report.begin(), length, d.buffer.begin());
    d.inputHandler(result, length);
}

FakeHIDManager::Device& FakeHIDManager::device(HIDDeviceID id)
{
    auto found = devices_.find(id);
    if (found == devices_.end()) {
        ADD_FAILURE() << "unknown device " << id;
        static Device nowhere;
        return nowhere;
    }
    return found->second;
}

}  // namespace quillon::testing
