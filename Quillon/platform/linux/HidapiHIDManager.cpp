#include "Quillon/platform/linux/HidapiHIDManager.h"

#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <hidapi/hidapi.h>
#include <libudev.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/PadProtocol.h"

namespace quillon {
namespace {

struct HidClose {
    void operator()(hid_device* device) const noexcept { hid_close(device); }
};
using HidHandle = std::unique_ptr<hid_device, HidClose>;

// How long a reader waits for a report before it looks whether it should stop. Reports
// themselves are handed on the moment they arrive; this only bounds how long closing takes.
constexpr int readerWakeMilliseconds = 200;

std::string text(const char* value) { return value ? value : ""; }

std::vector<std::uint8_t> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int primaryUsagePage(std::span<const std::uint8_t> descriptor)
{
    int page = 0;
    std::size_t i = 0;
    while (i < descriptor.size()) {
        const auto prefix = descriptor[i];
        if (prefix == 0xFE) {  // long item: size byte, tag byte, data
            if (i + 1 >= descriptor.size()) break;
            i += 3 + descriptor[i + 1];
            continue;
        }
        const std::size_t size = (prefix & 0x03) == 3 ? 4 : (prefix & 0x03);
        if (i + size >= descriptor.size()) break;  // cut off
        std::uint32_t value = 0;
        for (std::size_t b = 0; b < size; ++b) {
            value |= static_cast<std::uint32_t>(descriptor[i + 1 + b]) << (8 * b);
        }
        const auto tag = prefix & 0xFC;
        if (tag == 0x04) page = static_cast<int>(value & 0xFFFF);  // Usage Page
        if (tag == 0x08 && size == 4) page = static_cast<int>(value >> 16);  // extended Usage
        if (tag == 0xA0) return page;  // Collection
        i += 1 + size;
    }
    return 0;
}

std::thread startSignalFreeThread(std::function<void()> body)
{
    sigset_t blocked;
    sigfillset(&blocked);
    for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT})
        sigdelset(&blocked, fault);
    // The new thread inherits the mask it is started with; ours is put back at once.
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    struct Restore {
        sigset_t mask;
        ~Restore() { pthread_sigmask(SIG_SETMASK, &mask, nullptr); }
    } restore{previous};
    return std::thread(std::move(body));
}

std::string padAccessProblem(const std::string& node, int error)
{
    std::string sentence = "Cannot open the pad at " + node + ": " + std::strerror(error) + ".";
    if (error == EACCES || error == EPERM) {
        sentence += " Install the udev rule packaging/linux/70-quillon-pad.rules into /etc/udev/rules.d/"
                    " (see the README), then plug the pad in again.";
    }
    return sentence;
}

// A matching device we have open: one hidapi handle for the main thread's requests, one for
// the reader thread, since hidapi's calls on a single handle must not run concurrently.
struct HidapiHIDManager::OpenDevice {
    OpenDevice(HIDDeviceID deviceID, std::string sysPath, HIDDeviceProperties props, HidHandle writerHandle,
               HidHandle readerHandle, QObject* context, HidapiHIDManager* manager) :
        id(deviceID),
        syspath(std::move(sysPath)),
        properties(props),
        writer(std::move(writerHandle)),
        reader(std::move(readerHandle))
    {
        thread = startSignalFreeThread([this, context, manager] { readLoop(context, manager); });
    }

    ~OpenDevice()
    {
        stop = true;
        if (thread.joinable()) thread.join();
    }

    void readLoop(QObject* context, HidapiHIDManager* manager)
    {
        std::vector<std::uint8_t> incoming(PadProtocol::inputReportSize);
        const auto deviceID = id;
        while (!stop) {
            const int count = hid_read_timeout(reader.get(), incoming.data(), incoming.size(), readerWakeMilliseconds);
            if (count == 0) continue;
            if (count < 0) {
                // The node is gone or broken: let the main thread drop it.
                QMetaObject::invokeMethod(
                    context, [manager, deviceID] { manager->lose(deviceID); }, Qt::QueuedConnection);
                return;
            }
            std::vector<std::uint8_t> report(incoming.begin(), incoming.begin() + count);
            QMetaObject::invokeMethod(
                context,
                [manager, deviceID, report = std::move(report)] { manager->deliver(deviceID, report); },
                Qt::QueuedConnection);
        }
    }

    const HIDDeviceID id;
    const std::string syspath;
    const HIDDeviceProperties properties;
    HidHandle writer;
    HidHandle reader;
    std::span<std::uint8_t> buffer;
    InputReportHandler handler;
    std::atomic<bool> stop{false};
    std::thread thread;  // last, so it starts once everything it reads is set
};

void HidapiHIDManager::UdevDeleter::operator()(udev* u) const noexcept { udev_unref(u); }
void HidapiHIDManager::UdevDeleter::operator()(udev_monitor* m) const noexcept { udev_monitor_unref(m); }
void HidapiHIDManager::UdevDeleter::operator()(udev_device* d) const noexcept { udev_device_unref(d); }

HidapiHIDManager::HidapiHIDManager() : context_(std::make_unique<QObject>()) { hid_init(); }

HidapiHIDManager::~HidapiHIDManager()
{
    monitorNotifier_.reset();
    // Joins every reader thread before the context, and the calls queued on it, go away.
    devices_.clear();
}

void HidapiHIDManager::setMatching(std::vector<HIDMatch> matches) { matches_ = std::move(matches); }

void HidapiHIDManager::setDeviceHandlers(DeviceHandler attached, DeviceHandler removed)
{
    attached_ = std::move(attached);
    removed_ = std::move(removed);
}

void HidapiHIDManager::setProblemHandler(ProblemHandler handler) { problem_ = std::move(handler); }

void HidapiHIDManager::open()
{
    if (udev_) return;
    udev_.reset(udev_new());
    if (!udev_) return;

    // Listen first, then look at what is there, so nothing plugged in between is missed.
    monitor_.reset(udev_monitor_new_from_netlink(udev_.get(), "udev"));
    if (monitor_ && udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr) >= 0 &&
        udev_monitor_enable_receiving(monitor_.get()) >= 0) {
        monitorNotifier_ =
            std::make_unique<QSocketNotifier>(udev_monitor_get_fd(monitor_.get()), QSocketNotifier::Read);
        QObject::connect(
            monitorNotifier_.get(), &QSocketNotifier::activated, context_.get(), [this] { readMonitor(); });
    } else {
        monitor_.reset();
    }
    QTimer::singleShot(0, context_.get(), [this] { scan(); });
}

void HidapiHIDManager::scan()
{
    std::unique_ptr<udev_enumerate, void (*)(udev_enumerate*)> enumerate(
        udev_enumerate_new(udev_.get()), [](udev_enumerate* e) { udev_enumerate_unref(e); });
    if (!enumerate) return;
    udev_enumerate_add_match_subsystem(enumerate.get(), "hidraw");
    udev_enumerate_scan_devices(enumerate.get());
    std::vector<std::string> paths;
    for (auto* entry = udev_enumerate_get_list_entry(enumerate.get()); entry; entry = udev_list_entry_get_next(entry)) {
        paths.push_back(text(udev_list_entry_get_name(entry)));
    }
    for (const auto& path : paths) {
        std::unique_ptr<udev_device, UdevDeleter> node(udev_device_new_from_syspath(udev_.get(), path.c_str()));
        if (node) consider(node.get());
    }
}

void HidapiHIDManager::readMonitor()
{
    while (std::unique_ptr<udev_device, UdevDeleter> node{udev_monitor_receive_device(monitor_.get())}) {
        const auto action = text(udev_device_get_action(node.get()));
        const auto syspath = text(udev_device_get_syspath(node.get()));
        if (action == "remove") {
            reportedProblems_.erase(syspath);
            auto found = std::find_if(
                devices_.begin(), devices_.end(), [&](const auto& entry) { return entry.second->syspath == syspath; });
            if (found != devices_.end()) lose(found->first);
        } else {
            // "change" comes, among others, after the access rules were applied again.
            consider(node.get());
        }
    }
}

void HidapiHIDManager::consider(udev_device* node)
{
    const auto syspath = text(udev_device_get_syspath(node));
    const auto devnode = text(udev_device_get_devnode(node));
    if (devnode.empty()) return;
    for (const auto& entry : devices_) {
        if (entry.second->syspath == syspath) return;  // already ours
    }

    auto* hid = udev_device_get_parent_with_subsystem_devtype(node, "hid", nullptr);
    if (!hid) return;
    unsigned bus = 0, vendor = 0, product = 0;
    if (std::sscanf(text(udev_device_get_property_value(hid, "HID_ID")).c_str(), "%x:%x:%x", &bus, &vendor, &product) !=
        3) {
        return;
    }
    // The sysfs copy of the descriptor is readable without access to the node itself.
    const auto descriptor = readFile(text(udev_device_get_syspath(hid)) + "/report_descriptor");
    const HIDMatch candidate{vendor, product, primaryUsagePage(descriptor)};
    if (std::find(matches_.begin(), matches_.end(), candidate) == matches_.end()) return;

    // Ask the kernel ourselves first: hidapi does not keep the reason an open failed.
    const int probe = ::open(devnode.c_str(), O_RDWR | O_CLOEXEC);
    const int openError = errno;
    if (probe < 0) {
        if (reportedProblems_.insert(syspath).second && problem_) problem_(padAccessProblem(devnode, openError));
        return;
    }
    ::close(probe);
    HidHandle writer(hid_open_path(devnode.c_str()));
    HidHandle reader(writer ? hid_open_path(devnode.c_str()) : nullptr);
    if (!writer || !reader) {
        if (reportedProblems_.insert(syspath).second && problem_) problem_(padAccessProblem(devnode, EIO));
        return;
    }
    reportedProblems_.erase(syspath);

    const auto id = nextID_++;
    devices_[id] = std::make_unique<OpenDevice>(
        id, syspath, HIDDeviceProperties{vendor, product}, std::move(writer), std::move(reader), context_.get(), this);
    if (attached_) attached_(id);
}

void HidapiHIDManager::lose(HIDDeviceID device)
{
    auto found = devices_.find(device);
    if (found == devices_.end()) return;
    auto gone = std::move(found->second);
    devices_.erase(found);
    gone.reset();  // joins its reader
    if (removed_) removed_(device);
}

HidapiHIDManager::OpenDevice* HidapiHIDManager::find(HIDDeviceID device) const
{
    auto found = devices_.find(device);
    return found == devices_.end() ? nullptr : found->second.get();
}

HIDDeviceProperties HidapiHIDManager::properties(HIDDeviceID device) const
{
    const auto* open = find(device);
    return open ? open->properties : HIDDeviceProperties{};
}

void HidapiHIDManager::setInputReportHandler(HIDDeviceID device, std::span<std::uint8_t> buffer,
                                             InputReportHandler handler)
{
    auto* open = find(device);
    if (!open) return;
    open->buffer = handler ? buffer : std::span<std::uint8_t>{};
    open->handler = std::move(handler);
}

void HidapiHIDManager::deliver(HIDDeviceID device, const std::vector<std::uint8_t>& report)
{
    auto* open = find(device);
    if (!open || !open->handler) return;
    const auto length = std::min(report.size(), open->buffer.size());
    std::copy_n(report.begin(), length, open->buffer.begin());
    // Copied: the handler may drop or replace this device.
    auto handler = open->handler;
    handler(hidAccepted, length);
}

HIDFeatureReport HidapiHIDManager::getFeatureReport(HIDDeviceID device, std::uint8_t reportID,
                                                    std::span<std::uint8_t> buffer)
{
    auto* open = find(device);
    if (!open || buffer.empty()) return {hidFailed, 0};
    buffer[0] = reportID;
    const int count = hid_get_feature_report(open->writer.get(), buffer.data(), buffer.size());
    if (count < 0) return {hidFailed, 0};
    return {hidAccepted, std::min(static_cast<std::size_t>(count), buffer.size())};
}

HIDResult HidapiHIDManager::setOutputReport(HIDDeviceID device, std::uint8_t reportID,
                                            std::span<const std::uint8_t> report)
{
    auto* open = find(device);
    if (!open) return hidFailed;
    // hidraw wants the report ID in front; 0 for a device without numbered reports.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(report.size() + 1);
    bytes.push_back(reportID);
    bytes.insert(bytes.end(), report.begin(), report.end());
    return hid_write(open->writer.get(), bytes.data(), bytes.size()) < 0 ? hidFailed : hidAccepted;
}

}  // namespace quillon
