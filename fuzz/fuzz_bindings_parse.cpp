// Feeds arbitrary bytes to the bindings parser and checks what every parsed file promises.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/Bindings.h"

namespace {

void require(bool condition)
{
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace quillon;
    const BindingsFile file = BindingsFile::parse(std::string_view(reinterpret_cast<const char*>(data), size));

    require(file.settings.brightness >= 0 && file.settings.brightness <= 100);
    require(file.settings.rotation % 90 == 0 && file.settings.rotation >= 0 && file.settings.rotation < 360);
    require(file.settings.homeAssistant.empty() || file.settings.homeAssistant.back() != '/');
    for (const auto& problem : file.problems)
        require(!problem.empty());

    for (std::size_t i = 0; i < file.bindings.size(); ++i) {
        const PadBinding& binding = file.bindings[i];
        if (binding.control.isKnob()) {
            require(binding.press || binding.turnLeft || binding.turnRight);
        } else {
            require(binding.press.has_value() && !binding.turnLeft && !binding.turnRight);
        }
        for (const auto* action : {&binding.press, &binding.turnLeft, &binding.turnRight}) {
            if (!*action) continue;
            (void)(*action)->description();
            (void)file.request(**action, "Quillon");
        }
        // Nothing that was accepted may clash with an earlier binding of the same control.
        for (std::size_t j = 0; j < i; ++j) {
            const PadBinding& earlier = file.bindings[j];
            if (earlier.control != binding.control) continue;
            require(!(earlier.apps.empty() && binding.apps.empty()));
            for (const auto& app : binding.apps) {
                for (const auto& other : earlier.apps)
                    require(app != other);
            }
        }
        // Each binding is found again when its own first app is in front.
        const auto found = file.binding(binding.control, binding.apps);
        require(found.has_value() && *found == binding);
        (void)binding.action(PadInput::knobTurn(Knob::left, 1));
    }
    return 0;
}
