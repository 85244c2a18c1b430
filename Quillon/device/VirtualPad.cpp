#include "Quillon/device/VirtualPad.h"

#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "core/PadProtocol.h"

namespace quillon {
namespace {

constexpr std::size_t logLimit = 10'000;
constexpr qint64 lineLimit = 64 * 1024;

// Payload bytes of each command the pad knows; anything else is shown up to its last non-zero byte.
std::optional<std::size_t> payloadLength(std::string_view name)
{
    static const std::map<std::string_view, std::size_t> lengths{
        {"DIS", 0},
        {"LIG", 3},
        {"CLE", 4},
        {"STP", 0},
        {"HAN", 0},
        {"CONNECT", 0},
        {"BAT", 5},
    };
    auto found = lengths.find(name);
    if (found == lengths.end()) return std::nullopt;
    return found->second;
}

std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    char digits[4];
    for (auto byte : bytes) {
        std::snprintf(digits, sizeof digits, " %02x", static_cast<unsigned>(byte));
        text += digits;
    }
    return text;
}

std::optional<std::uint8_t> hexByte(const std::string& word)
{
    std::string digits = word;
    if (digits.size() > 2 && (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0)) digits.erase(0, 2);
    if (digits.empty() || digits.size() > 2) return std::nullopt;
    unsigned value = 0;
    for (char c : digits) {
        value *= 16;
        if (c >= '0' && c <= '9')
            value += static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            value += static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            value += static_cast<unsigned>(c - 'A' + 10);
        else
            return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

// The first word of a line and the rest after the spaces that follow it.
std::pair<std::string, std::string> splitFirst(const std::string& line)
{
    const auto start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    const auto end = line.find(' ', start);
    if (end == std::string::npos) return {line.substr(start), {}};
    const auto rest = line.find_first_not_of(' ', end);
    return {line.substr(start, end - start), rest == std::string::npos ? std::string() : line.substr(rest)};
}

std::vector<std::string> words(const std::string& line)
{
    std::istringstream stream(line);
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

}  // namespace

// Qt would put a bare name in the temp folder, away from where the leftover check looks.
VirtualPad::VirtualPad(QString socketPath) :
    socketPath_(socketPath.isEmpty() ? QString() : QFileInfo(socketPath).absoluteFilePath()),
    context_(std::make_unique<QObject>())
{
}

VirtualPad::~VirtualPad()
{
    // Closing the server removes its socket file.
    if (server_) server_->close();
}

void VirtualPad::setMatching(std::vector<HIDMatch> matches) { matches_ = std::move(matches); }

void VirtualPad::setDeviceHandlers(DeviceHandler attached, DeviceHandler removed)
{
    attached_ = std::move(attached);
    removed_ = std::move(removed);
}

void VirtualPad::setProblemHandler(ProblemHandler handler) { problem_ = std::move(handler); }

void VirtualPad::open()
{
    if (opened_) return;
    opened_ = true;
    listen();
    // The pad starts plugged in; it is announced once the event loop runs, like a real one.
    QTimer::singleShot(0, context_.get(), [this] {
        if (!device_) plug();
    });
}

bool VirtualPad::isListening() const { return server_ && server_->isListening(); }

void VirtualPad::listen()
{
    if (socketPath_.isEmpty()) return;
    const QByteArray path = QFile::encodeName(socketPath_);
    struct stat existing { };
    if (::lstat(path.constData(), &existing) == 0) {
        // A socket left by an earlier run is ours to replace; anything else is the user's.
        if (!S_ISSOCK(existing.st_mode)) {
            if (problem_) {
                problem_("The virtual pad cannot listen on " + path.toStdString() +
                         ": the path exists and is not a socket.");
            }
            return;
        }
        QLocalServer::removeServer(socketPath_);
    }
    server_ = new QLocalServer(context_.get());
    // Whoever can talk to the pad can press its keys: only this user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        if (problem_) {
            problem_("The virtual pad cannot listen on " + path.toStdString() + ": " +
                     server_->errorString().toStdString() + ".");
        }
        delete server_;
        server_ = nullptr;
        return;
    }
    QObject::connect(server_, &QLocalServer::newConnection, context_.get(), [this] {
        while (auto* socket = server_->nextPendingConnection())
            serve(socket);
    });
}

void VirtualPad::serve(QLocalSocket* socket)
{
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        while (socket->canReadLine()) {
            auto line = socket->readLine().toStdString();
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            if (words(line).empty()) continue;
            std::string answer;
            for (const auto& out : perform(line))
                answer += out + "\n";
            socket->write(answer.data(), static_cast<qint64>(answer.size()));
        }
        if (socket->bytesAvailable() > lineLimit) {
            socket->write("error: line too long\n");
            socket->disconnectFromServer();
        }
    });
}

std::vector<std::string> VirtualPad::perform(const std::string& line)
{
    const auto args = words(line);
    if (args.empty()) return {"error: empty command"};
    const auto& name = args[0];

    if (name == "report") {
        if (args.size() != 3) return {"error: usage: report CODE STATE"};
        auto code = hexByte(args[1]);
        auto state = hexByte(args[2]);
        if (!code || !state) return {"error: CODE and STATE are hex bytes, such as 01 or 61"};
        if (!sendInput(*code, *state)) return {"error: the pad is unplugged"};
        return {"ok"};
    }
    if (name == "unplug" && args.size() == 1) {
        unplug();
        return {"ok"};
    }
    if (name == "plug" && args.size() == 1) {
        plug();
        return {"ok"};
    }
    if (name == "refuse") {
        if (args.size() == 2 && args[1] == "on")
            refusing_ = true;
        else if (args.size() == 2 && args[1] == "off")
            refusing_ = false;
        else
            return {"error: usage: refuse on|off"};
        return {"ok"};
    }
    if (name == "log" && args.size() == 1) {
        auto lines = takeLog();
        lines.push_back("ok");
        return lines;
    }
    if (name == "image") {
        // The path is the rest of the line, so it may hold spaces.
        auto [keyWord, path] = splitFirst(splitFirst(line).second);
        if (keyWord.empty() || path.empty()) return {"error: usage: image K PATH"};
        const auto key = hexByte(keyWord);  // keys are 1-6, the same in any base
        if (!key || keyWord.size() != 1) return {"error: K is a key number, 1 to 6"};
        auto found = images_.find(*key);
        if (found == images_.end()) return {"error: no image on key " + keyWord};
        QFile file(QFile::decodeName(path.c_str()));
        const auto size = static_cast<qint64>(found->second.size());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(found->second.data()), size) != size) {
            return {"error: cannot write " + path + ": " + file.errorString().toStdString()};
        }
        return {"ok"};
    }
    return {"error: unknown command: " + line};
}

bool VirtualPad::sendInput(std::uint8_t code, std::uint8_t state)
{
    if (!device_) return false;
    if (!inputHandler_) return true;  // nobody listens; the report is lost, as on a real pad
    std::vector<std::uint8_t> report(PadProtocol::inputReportSize, 0);
    report[0] = 'A';
    report[1] = 'C';
    report[2] = 'K';
    report[9] = code;
    report[10] = state;
    const auto length = std::min(report.size(), inputBuffer_.size());
    std::copy_n(report.begin(), length, inputBuffer_.begin());
    auto handler = inputHandler_;
    handler(hidAccepted, length);
    return true;
}

void VirtualPad::plug()
{
    if (device_) return;
    device_ = nextID_++;
    pending_.reset();
    if (attached_) attached_(*device_);
}

void VirtualPad::unplug()
{
    if (!device_) return;
    const auto gone = *device_;
    device_.reset();
    inputHandler_ = nullptr;
    inputBuffer_ = {};
    pending_.reset();
    if (removed_) removed_(gone);
}

std::vector<std::string> VirtualPad::takeLog()
{
    std::vector<std::string> lines(log_.begin(), log_.end());
    log_.clear();
    return lines;
}

std::optional<std::vector<std::uint8_t>> VirtualPad::image(int key) const
{
    auto found = images_.find(key);
    if (found == images_.end()) return std::nullopt;
    return found->second;
}

HIDDeviceProperties VirtualPad::properties(HIDDeviceID device) const
{
    if (device_ != device) return {};
    return {vendorID, productID};
}

void VirtualPad::setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer, InputReportHandler handler)
{
    if (device_ != device) return;
    inputBuffer_ = handler ? buffer : std::span<std::uint8_t>{};
    inputHandler_ = std::move(handler);
}

HIDFeatureReport VirtualPad::getFeatureReport(HIDDeviceID device, std::uint8_t reportID, std::span<std::uint8_t> buffer)
{
    if (device_ != device || reportID != 1 || buffer.empty()) return {hidFailed, 0};
    std::fill(buffer.begin(), buffer.end(), 0);
    buffer[0] = reportID;
    const auto length = std::min(firmware.size(), buffer.size() - 1);
    std::copy_n(firmware.begin(), length, buffer.begin() + 1);
    return {hidAccepted, buffer.size()};
}

HIDResult VirtualPad::setOutputReport(HIDDeviceID device, std::uint8_t reportID, std::span<const std::uint8_t> report)
{
    if (device_ != device || reportID != 0 || refusing_) return hidFailed;
    receive(report);
    return hidAccepted;
}

void VirtualPad::receive(std::span<const std::uint8_t> report)
{
    if (pending_) {
        // Everything after a BAT header is image data until the announced length has come.
        auto& image = *pending_;
        const auto take = std::min(report.size(), image.length - image.bytes.size());
        image.bytes.insert(image.bytes.end(), report.begin(), report.begin() + static_cast<std::ptrdiff_t>(take));
        if (image.bytes.size() == image.length) {
            record("IMAGE " + std::to_string(image.key) + " " + std::to_string(image.length));
            images_[image.key] = std::move(image.bytes);
            pending_.reset();
        }
        return;
    }

    const bool framed = report.size() >= 8 && report[0] == 'C' && report[1] == 'R' && report[2] == 'T' &&
        report[3] == 0 && report[4] == 0;
    if (!framed) {
        record("unknown" + hexBytes(report.first(std::min<std::size_t>(report.size(), 8))));
        return;
    }
    std::string name(report.begin() + 5, report.begin() + 8);
    if (report.size() >= 12 && std::string(report.begin() + 5, report.begin() + 12) == "CONNECT") name = "CONNECT";
    const auto payloadStart = 5 + name.size();
    auto payload = report.subspan(std::min(payloadStart, report.size()));
    if (auto length = payloadLength(name)) {
        payload = payload.first(std::min(*length, payload.size()));
    } else {
        auto end = payload.size();
        while (end > 0 && payload[end - 1] == 0)
            --end;
        payload = payload.first(end);
    }

    if (name == "BAT" && payload.size() == 5) {
        const std::size_t length = (std::size_t{payload[0]} << 24) | (std::size_t{payload[1]} << 16) |
            (std::size_t{payload[2]} << 8) | std::size_t{payload[3]};
        pending_ = PendingImage{payload[4], length, {}};
        if (length == 0) receive({});
        return;
    }
    record(name + hexBytes(payload));
}

void VirtualPad::record(std::string line)
{
    log_.push_back(std::move(line));
    if (log_.size() > logLimit) log_.pop_front();
}

}  // namespace quillon
