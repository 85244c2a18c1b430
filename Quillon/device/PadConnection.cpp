#include "Quillon/device/PadConnection.h"

#include <QTimer>

#include <cstdio>
#include <vector>

namespace quillon {
namespace {

constexpr std::uint8_t firmwareReportID = 1;
constexpr std::size_t firmwareReportLength = 20;
constexpr std::uint8_t outputReportID = 0;

std::string refusalMessage(HIDResult result)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(result));
    return std::string("The pad refused a command (") + code + "); another app may hold it";
}

}  // namespace

PadConnection::PadConnection(std::shared_ptr<HIDManager> manager) : manager_(std::move(manager))
{
    std::vector<HIDMatch> matches;
    for (const auto& model : PadModel::supported()) {
        matches.push_back({model.vendorID, model.productID, PadProtocol::usagePage});
    }
    manager_->setMatching(std::move(matches));
    manager_->setDeviceHandlers([this](HIDDeviceID device) { attach(device); },
                                [this](HIDDeviceID device) { detach(device); });
    manager_->open();
}

PadConnection::~PadConnection()
{
    // The manager may outlive us; nothing of ours may be called once we are gone.
    for (auto device : listening_)
        manager_->setInputReportHandler(device, {}, {});
    manager_->setDeviceHandlers({}, {});
}

void PadConnection::attach(HIDDeviceID device)
{
    const auto properties = manager_->properties(device);
    const auto model = PadModel::matching(properties.vendorID, properties.productID);
    if (!model) return;

    device_ = device;
    // A loss belongs to the pad it happened on; a new pad starts with access.
    lostAccess_ = false;
    listening_.push_back(device);
    manager_->setInputReportHandler(
        device, reportBuffer_, [this](HIDResult result, std::size_t length) { receive(result, length); });
    auto firmware = readFirmware(device);
    restart();

    keepalive_ = std::make_unique<QTimer>();
    keepalive_->setInterval(PadProtocol::keepaliveInterval);
    QObject::connect(keepalive_.get(), &QTimer::timeout, [this] { send(PadProtocol::keepalive()); });
    keepalive_->start();

    if (onStatus) onStatus(Status::connected(*model, std::move(firmware)));
}

void PadConnection::detach(HIDDeviceID device)
{
    std::erase(listening_, device);
    if (!device_ || *device_ != device) return;
    device_.reset();
    lostAccess_ = false;
    keepalive_.reset();
    if (onStatus) onStatus(Status::searching());
}

void PadConnection::receive(HIDResult result, std::size_t length)
{
    if (result != hidAccepted) return;
    const std::vector<std::uint8_t> report(reportBuffer_.begin(),
                                           reportBuffer_.begin() +
                                               static_cast<std::ptrdiff_t>(std::min(length, reportBuffer_.size())));
    auto input = PadProtocol::parse(report);
    if (input && onInput) onInput(*input);
}

std::optional<std::string> PadConnection::readFirmware(HIDDeviceID device)
{
    std::array<std::uint8_t, firmwareReportLength> buffer{};
    const auto answer = manager_->getFeatureReport(device, firmwareReportID, buffer);
    if (answer.result != hidAccepted) return std::nullopt;

    std::string text;
    for (std::size_t i = 0; i < std::min(answer.length, buffer.size()); ++i) {
        // Printable ASCII only: this drops the report-ID byte and the zero padding.
        if (buffer[i] >= 0x20 && buffer[i] <= 0x7E) text.push_back(static_cast<char>(buffer[i]));
    }
    if (text.empty()) return std::nullopt;
    return text;
}

void PadConnection::send(std::span<const std::uint8_t> report)
{
    if (!device_) return;
    const auto result = manager_->setOutputReport(*device_, outputReportID, report);
    if (result == hidAccepted) {
        if (lostAccess_) {
            lostAccess_ = false;
            if (onLog) onLog("Quillon has the pad again; restarting it");
            restart();
        }
        return;
    }
    if (!lostAccess_) {
        lostAccess_ = true;
        if (onLog) onLog(refusalMessage(result));
    }
}

void PadConnection::restart()
{
    if (!device_) return;
    for (const auto& report : PadProtocol::startup(brightness))
        send(report);
    if (onStarted) onStarted();
}

void PadConnection::shutdown()
{
    for (const auto& report : PadProtocol::shutdown())
        send(report);
}

void PadConnection::sendKeyImage(int key, std::span<const std::uint8_t> jpeg)
{
    for (const auto& report : PadProtocol::keyImage(key, jpeg))
        send(report);
}

}  // namespace quillon
