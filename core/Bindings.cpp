#include "core/Bindings.h"

#include <algorithm>
#include <unordered_set>

#include "core/Text.h"

namespace quillon {

namespace systemKey {

std::string_view rawValue(SystemKey key)
{
    switch (key) {
    case SystemKey::volumeup: return "volumeup";
    case SystemKey::volumedown: return "volumedown";
    case SystemKey::mute: return "mute";
    case SystemKey::playpause: return "playpause";
    case SystemKey::next: return "next";
    case SystemKey::previous: return "previous";
    case SystemKey::brightnessup: return "brightnessup";
    case SystemKey::brightnessdown: return "brightnessdown";
    }
    return "mute";
}

std::optional<SystemKey> fromRawValue(std::string_view raw)
{
    for (SystemKey key : allCases) {
        if (rawValue(key) == raw) return key;
    }
    return std::nullopt;
}

}  // namespace systemKey

namespace knobTurn {

std::string_view rawValue(KnobTurn turn) { return turn == KnobTurn::volume ? "volume" : "brightness"; }

std::optional<KnobTurn> fromRawValue(std::string_view raw)
{
    if (raw == "volume") return KnobTurn::volume;
    if (raw == "brightness") return KnobTurn::brightness;
    return std::nullopt;
}

SystemKey up(KnobTurn turn) { return turn == KnobTurn::volume ? SystemKey::volumeup : SystemKey::brightnessup; }

SystemKey down(KnobTurn turn) { return turn == KnobTurn::volume ? SystemKey::volumedown : SystemKey::brightnessdown; }

}  // namespace knobTurn

std::string PadAction::description() const
{
    struct Visitor {
        std::string operator()(const Shell& a) const { return "$ " + a.command; }
        std::string operator()(const Open& a) const { return "open " + a.target; }
        std::string operator()(const Keystroke& a) const { return "send " + a.keys; }
        std::string operator()(const Text& a) const { return "type \"" + a.characters + "\""; }
        std::string operator()(const System& a) const { return std::string(systemKey::rawValue(a.key)); }
        std::string operator()(const Shortcut& a) const { return "shortcut " + a.name; }
        std::string operator()(const Http& a) const { return a.request.method + " " + a.request.url.text(); }
        std::string operator()(const Roku& a) const
        {
            return (a.command.kind == RokuCommand::Kind::key ? "Roku " : "Roku app ") + a.command.value;
        }
        std::string operator()(const HomeAssistant& a) const { return "Home Assistant " + a.webhook; }
        std::string operator()(const Ntfy& a) const { return "ntfy \"" + a.message + "\""; }
    };
    return std::visit(Visitor{}, value);
}

PadBinding::PadBinding(PadControl control_, std::string name_, std::vector<std::string> apps_,
                       std::optional<PadAction> press_, std::optional<PadAction> turnLeft_,
                       std::optional<PadAction> turnRight_) :
    control(control_),
    name(std::move(name_)),
    apps(std::move(apps_)),
    press(std::move(press_)),
    turnLeft(std::move(turnLeft_)),
    turnRight(std::move(turnRight_))
{
    for (auto& app : apps)
        app = lowercased(app);
}

std::optional<PadAction> PadBinding::action(const PadInput& input) const
{
    if (const auto* turn = std::get_if<PadInput::KnobTurn>(&input.value)) {
        return turn->delta >= 1 ? turnRight : turnLeft;
    }
    const bool pressed = std::visit(
        [](const auto& event) {
            if constexpr (requires { event.pressed; }) {
                return event.pressed;
            } else {
                return false;
            }
        },
        input.value);
    return pressed ? press : std::nullopt;
}

BindingsFile BindingsFile::defaults()
{
    return BindingsFile({PadBinding(PadControl::knob(Knob::middle),
                                    "Volume",
                                    {},
                                    PadAction::system(SystemKey::mute),
                                    PadAction::system(SystemKey::volumedown),
                                    PadAction::system(SystemKey::volumeup))},
                        {});
}

std::optional<PadBinding> BindingsFile::binding(const PadControl& control,
                                                const std::vector<std::string>& frontmost) const
{
    std::unordered_set<std::string> front;
    for (const auto& identifier : frontmost)
        front.insert(lowercased(identifier));

    if (!front.empty()) {
        for (const auto& candidate : bindings) {
            if (candidate.control != control || candidate.apps.empty()) continue;
            const bool matches = std::any_of(candidate.apps.begin(), candidate.apps.end(), [&](const std::string& app) {
                return front.count(app) > 0;
            });
            if (matches) return candidate;
        }
    }
    for (const auto& candidate : bindings) {
        if (candidate.control == control && candidate.apps.empty()) return candidate;
    }
    return std::nullopt;
}

}  // namespace quillon
