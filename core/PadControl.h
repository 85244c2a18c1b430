#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace quillon {

enum class Knob { left, middle, right };

namespace knob {
inline constexpr std::array<Knob, 3> allCases{Knob::left, Knob::middle, Knob::right};
std::string_view rawValue(Knob knob);
// The raw value with its first letter upper-cased: "Left".
std::string_view label(Knob knob);
std::optional<Knob> fromRawValue(std::string_view raw);
}  // namespace knob

// One physical control of the pad: a screen key (1-6), a button (1-3) or a knob.
class PadControl {
public:
    enum class Kind { key, button, knob };

    static PadControl key(int number) { return PadControl(Kind::key, number, Knob::left); }
    static PadControl button(int number) { return PadControl(Kind::button, number, Knob::left); }
    static PadControl knob(Knob which) { return PadControl(Kind::knob, 0, which); }

    // Reads a control name as the bindings file writes it ("key 1", "Left Knob").
    static std::optional<PadControl> fromConfigName(std::string_view text);

    // The twelve controls in display order: keys, buttons, knobs.
    static const std::array<PadControl, 12>& all();

    Kind kind() const { return kind_; }
    // The key or button number; 0 for a knob.
    int number() const { return number_; }
    // Which knob; meaningful only for the knob case.
    Knob whichKnob() const { return knob_; }
    bool isKnob() const { return kind_ == Kind::knob; }

    std::string configName() const;  // "key 1", "left knob"
    std::string description() const;  // "Key 1", "Left Knob"

    friend bool operator==(const PadControl&, const PadControl&) = default;

private:
    PadControl(Kind kind, int number, Knob which) : kind_(kind), number_(number), knob_(which) { }

    Kind kind_;
    int number_;
    Knob knob_;
};

// One event read from the pad.
struct PadInput {
    struct Key {
        int number;
        bool pressed;
        friend bool operator==(const Key&, const Key&) = default;
    };
    struct Button {
        int number;
        bool pressed;
        friend bool operator==(const Button&, const Button&) = default;
    };
    struct KnobTurn {
        Knob knob;
        int delta;  // positive turns right; zero or less turns left
        friend bool operator==(const KnobTurn&, const KnobTurn&) = default;
    };
    struct KnobPress {
        Knob knob;
        bool pressed;
        friend bool operator==(const KnobPress&, const KnobPress&) = default;
    };

    std::variant<Key, Button, KnobTurn, KnobPress> value;

    static PadInput key(int number, bool pressed) { return {Key{number, pressed}}; }
    static PadInput button(int number, bool pressed) { return {Button{number, pressed}}; }
    static PadInput knobTurn(Knob knob, int delta) { return {KnobTurn{knob, delta}}; }
    static PadInput knobPress(Knob knob, bool pressed) { return {KnobPress{knob, pressed}}; }

    PadControl control() const;
    std::string description() const;  // "Key 3 down", "Middle knob −"

    friend bool operator==(const PadInput&, const PadInput&) = default;
};

}  // namespace quillon

template <> struct std::hash<quillon::PadControl> {
    std::size_t operator()(const quillon::PadControl& control) const noexcept
    {
        auto kind = static_cast<std::size_t>(control.kind());
        auto detail = control.isKnob() ? static_cast<std::size_t>(control.whichKnob())
                                       : static_cast<std::size_t>(control.number());
        return kind * 31 + detail;
    }
};
