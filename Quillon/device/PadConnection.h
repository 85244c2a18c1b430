#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/PadControl.h"
#include "core/PadModel.h"
#include "core/PadProtocol.h"
#include "Quillon/platform/HIDManager.h"

class QTimer;

namespace quillon {

// Whether a supported pad is attached, and which.
struct PadStatus {
    enum class Kind { searching, connected };

    static PadStatus searching() { return {}; }
    static PadStatus connected(PadModel model, std::optional<std::string> firmware)
    {
        return {Kind::connected, std::move(model), std::move(firmware)};
    }

    bool isConnected() const { return kind == Kind::connected; }

    Kind kind = Kind::searching;
    PadModel model;  // meaningful only when connected
    std::optional<std::string> firmware;  // none when the pad does not say

    friend bool operator==(const PadStatus&, const PadStatus&) = default;
};

// Our one session with the pad: finds it, starts it, keeps it awake, turns its reports into
// inputs and sends what the owner asks for. Main thread only.
class PadConnection {
public:
    using Status = PadStatus;

    explicit PadConnection(std::shared_ptr<HIDManager> manager);
    ~PadConnection();
    PadConnection(const PadConnection&) = delete;
    PadConnection& operator=(const PadConnection&) = delete;

    std::function<void(const PadInput&)> onInput;
    std::function<void(const Status&)> onStatus;
    std::function<void()> onStarted;
    std::function<void(const std::string&)> onLog;
    // The level the startup sequence uses; the owner keeps it current.
    int brightness = 50;

    // The one road to the pad. Does nothing while no pad is attached.
    void send(std::span<const std::uint8_t> report);
    // Startup sequence, then onStarted.
    void restart();
    void shutdown();
    // Header and data reports, without the refresh that ends a batch.
    void sendKeyImage(int key, std::span<const std::uint8_t> jpeg);

    std::optional<HIDDeviceID> device() const { return device_; }
    bool lostAccess() const { return lostAccess_; }
    // The keepalive timer while a pad is attached, else null.
    QTimer* keepalive() const { return keepalive_.get(); }

private:
    void attach(HIDDeviceID device);
    void detach(HIDDeviceID device);
    void receive(HIDResult result, std::size_t length);
    std::optional<std::string> readFirmware(HIDDeviceID device);

    std::shared_ptr<HIDManager> manager_;
    std::optional<HIDDeviceID> device_;
    // Every device whose reports still come into reportBuffer_, a replaced pad included.
    std::vector<HIDDeviceID> listening_;
    std::array<std::uint8_t, PadProtocol::inputReportSize> reportBuffer_{};
    std::unique_ptr<QTimer> keepalive_;
    bool lostAccess_ = false;
};

}  // namespace quillon
