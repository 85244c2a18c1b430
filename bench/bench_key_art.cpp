// Cost of drawing and encoding key images: one key, and every screen key of the starter layout,
// which is what a reload or a rotation change redraws at most.

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <memory>
#include <vector>

#include "Quillon/device/KeyArt.h"
#include "core/Bindings.h"
#include "core/StarterBindings.h"

using namespace quillon;

namespace {

// benchmark_main owns main(), so the application that fonts need is made on first use.
void ensureApplication()
{
    static std::unique_ptr<QGuiApplication> application = [] {
        if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "bench_key_art";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
}

// One binding per screen key, as drawn while no application-specific binding is in force.
std::vector<PadBinding> starterKeys()
{
    std::vector<PadBinding> keys;
    for (const PadBinding& binding : BindingsFile::parse(starterBindingsText()).bindings) {
        if (binding.control.kind() != PadControl::Kind::key || !binding.apps.empty()) continue;
        keys.push_back(binding);
    }
    return keys;
}

PadBinding spotifyKey()
{
    PadBinding binding(PadControl::key(3), "Spotify");
    binding.icon = "\U0001F3B5";
    binding.color = "#1db954";
    return binding;
}

void oneKey(benchmark::State& state, const PadBinding& binding)
{
    ensureApplication();
    std::size_t bytes = KeyArt::jpeg(binding, 90).value_or(std::vector<std::uint8_t>{}).size();
    for (auto _ : state) {
        auto jpeg = KeyArt::jpeg(binding, 90);
        benchmark::DoNotOptimize(jpeg);
    }
    state.counters["jpeg_bytes"] = static_cast<double>(bytes);
}

void BM_KeyIconAndName(benchmark::State& state) { oneKey(state, spotifyKey()); }

void BM_KeyWrappedName(benchmark::State& state)
{
    oneKey(state, PadBinding(PadControl::button(2), "Turn the living room lights off"));
}

void BM_StarterScreenKeys(benchmark::State& state)
{
    ensureApplication();
    const std::vector<PadBinding> keys = starterKeys();
    std::size_t total = 0;
    for (const PadBinding& binding : keys)
        total += KeyArt::jpeg(binding, 90).value_or(std::vector<std::uint8_t>{}).size();
    for (auto _ : state) {
        for (const PadBinding& binding : keys) {
            auto jpeg = KeyArt::jpeg(binding, 90);
            benchmark::DoNotOptimize(jpeg);
        }
    }
    state.counters["keys"] = static_cast<double>(keys.size());
    state.counters["jpeg_bytes_total"] = static_cast<double>(total);
}

}  // namespace

BENCHMARK(BM_KeyIconAndName)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeyWrappedName)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_StarterScreenKeys)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
