#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "Quillon/platform/HIDManager.h"

class QLocalServer;
class QLocalSocket;
class QObject;

namespace quillon {

// A pad that lives in this process: it speaks the pad's wire protocol towards the connection
// and takes orders on a Unix socket (one command per line, answered by its output and "ok" or
// "error: ..."). Used for tests, for trying the program without the hardware, and for checks
// from outside.
class VirtualPad final : public HIDManager {
public:
    static constexpr std::int64_t vendorID = 0x1500;
    static constexpr std::int64_t productID = 0x3001;
    static constexpr std::string_view firmware = "virtual 1.0.0";

    // An empty path means no socket.
    explicit VirtualPad(QString socketPath);
    ~VirtualPad() override;
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // HIDManager
    void setMatching(std::vector<HIDMatch> matches) override;
    void setDeviceHandlers(DeviceHandler attached, DeviceHandler removed) override;
    void setProblemHandler(ProblemHandler handler) override;
    void open() override;
    HIDDeviceProperties properties(HIDDeviceID device) const override;
    void setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer, InputReportHandler handler) override;
    HIDFeatureReport getFeatureReport(HIDDeviceID device, std::uint8_t reportID,
                                      std::span<std::uint8_t> buffer) override;
    HIDResult setOutputReport(HIDDeviceID device, std::uint8_t reportID, std::span<const std::uint8_t> report) override;

    // The pad's side, also reachable through the socket.
    // Runs one command line; returns the answer lines, the last one "ok" or "error: ...".
    std::vector<std::string> perform(const std::string& line);
    bool sendInput(std::uint8_t code, std::uint8_t state);
    void plug();
    void unplug();
    bool isPlugged() const { return device_.has_value(); }
    void setRefusing(bool refusing) { refusing_ = refusing; }
    // What the pad received since the last call, one line per command.
    std::vector<std::string> takeLog();
    // The last complete image shown on a key.
    std::optional<std::vector<std::uint8_t>> image(int key) const;

    const QString& socketPath() const { return socketPath_; }
    bool isListening() const;

private:
    void receive(std::span<const std::uint8_t> report);
    void record(std::string line);
    void listen();
    void serve(QLocalSocket* socket);

    QString socketPath_;
    bool listening_ = false;
    std::unique_ptr<QObject> context_;
    QLocalServer* server_ = nullptr;  // owned by context_

    std::vector<HIDMatch> matches_;
    DeviceHandler attached_;
    DeviceHandler removed_;
    ProblemHandler problem_;
    bool opened_ = false;

    HIDDeviceID nextID_ = 1;
    std::optional<HIDDeviceID> device_;
    std::span<std::uint8_t> inputBuffer_;
    InputReportHandler inputHandler_;
    bool refusing_ = false;

    // An image arriving: the header said how long it is and for which key.
    struct PendingImage {
        int key;
        std::size_t length;
        std::vector<std::uint8_t> bytes;
    };
    std::optional<PendingImage> pending_;
    std::map<int, std::vector<std::uint8_t>> images_;
    std::deque<std::string> log_;
};

}  // namespace quillon
