#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>

#include <atomic>
#include <semaphore>
#include <thread>

#include "Quillon/device/PadConnection.h"
#include "Quillon/device/VirtualPad.h"

namespace {

using namespace quillon;

QCoreApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_pad";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

struct Pad {
    Pad() : pad(std::make_shared<VirtualPad>(QString())), connection(pad)
    {
        bool connected = false;
        connection.onStatus = [&](const PadStatus&) { connected = true; };
        while (!connected)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        connection.onStatus = nullptr;
        connection.onInput = [this](const PadInput&) { ++inputs; };
    }

    std::shared_ptr<VirtualPad> pad;
    PadConnection connection;
    long inputs = 0;
};

// From the backend holding an input report on the main thread to onInput.
void BM_InputReportToOnInput(benchmark::State& state)
{
    application();
    Pad p;
    for (auto _ : state)
        p.pad->sendInput(0x61, 0x00);
    if (p.inputs != static_cast<long>(state.iterations())) state.SkipWithError("inputs lost");
}
BENCHMARK(BM_InputReportToOnInput);

// The same, starting on another thread as the hidraw reader does: the report crosses to the
// main thread through a queued call, then is parsed and handed to onInput.
void BM_InputReportFromReaderThreadToOnInput(benchmark::State& state)
{
    application();
    Pad p;
    QObject context;
    std::binary_semaphore go(0);
    std::atomic<bool> done{false};
    std::thread reader([&] {
        for (;;) {
            go.acquire();
            if (done) return;
            QMetaObject::invokeMethod(
                &context, [&] { p.pad->sendInput(0x61, 0x00); }, Qt::QueuedConnection);
        }
    });
    for (auto _ : state) {
        const long before = p.inputs;
        go.release();
        while (p.inputs == before)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    done = true;
    go.release();
    reader.join();
}
BENCHMARK(BM_InputReportFromReaderThreadToOnInput)->UseRealTime();

void BM_KeyImageReports3KB(benchmark::State& state)
{
    const std::vector<std::uint8_t> jpeg(3 * 1024, 0xA5);
    for (auto _ : state) {
        auto reports = PadProtocol::keyImage(2, jpeg);
        benchmark::DoNotOptimize(reports.data());
    }
}
BENCHMARK(BM_KeyImageReports3KB);

}  // namespace
