// How long reading a bindings file takes: the starter layout, and generated files of growing size.
// The per-entry figure should stay flat as the files grow.

#include <benchmark/benchmark.h>

#include <string>

#include "core/Bindings.h"
#include "core/StarterBindings.h"

namespace {

using quillon::BindingsFile;

// Entries over every control and action kind; each names its own app, so none is a duplicate.
std::string generatedFile(int entries)
{
    static const char* const controls[] = {
        "key 1", "key 2", "key 3", "key 4", "key 5", "key 6", "button 1", "button 2", "button 3"};
    static const char* const actions[] = {
        R"("open": "Notes")",
        R"("shell": "echo hi")",
        R"("keystroke": "cmd shift 4")",
        R"("system": "playpause")",
        R"("http": {"url": "https://example.com/hook", "method": "post", "headers": {"X-A": "1"}})",
        R"("roku": {"launch": "12"})",
    };
    std::string text = R"({"settings": {"brightness": 60, "rotation": 90, "roku": "10.0.0.5"}, "bindings": [)";
    for (int i = 0; i < entries; ++i) {
        if (i > 0) text += ",\n";
        const std::string app =
            R"("when": ["App )" + std::to_string(i) + R"(", "org.example.app)" + std::to_string(i) + R"("], )";
        if (i % 4 == 3) {
            text += R"({"control": "middle knob", )" + app +
                R"("name": "Volume", "turn": "volume", "press": {"system": "mute"}})";
        } else {
            text += R"({"control": ")" + std::string(controls[i % 9]) + R"(", )" + app +
                R"("name": "Entry", "icon": "🎵", "color": "#1db954", )" + actions[i % 6] + "}";
        }
    }
    return text + "]}";
}

void parseText(benchmark::State& state, const std::string& text)
{
    std::size_t bindings = 0;
    for (auto _ : state) {
        auto file = BindingsFile::parse(text);
        bindings = file.bindings.size();
        benchmark::DoNotOptimize(file);
    }
    state.counters["bindings"] = static_cast<double>(bindings);
    state.counters["bytes"] = static_cast<double>(text.size());
    // Time per accepted binding (shown as seconds per binding).
    state.counters["per_binding"] = benchmark::Counter(
        static_cast<double>(bindings), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void starterLayout(benchmark::State& state) { parseText(state, quillon::starterBindingsText()); }
BENCHMARK(starterLayout);

void generatedEntries(benchmark::State& state)
{
    const std::string text = generatedFile(static_cast<int>(state.range(0)));
    parseText(state, text);
}
BENCHMARK(generatedEntries)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
