#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace quillon {

// Device-independent modifier bits; the posters use the same values.
using ModifierFlags = std::uint64_t;

namespace Modifier {
inline constexpr ModifierFlags shift = 0x20000;
inline constexpr ModifierFlags control = 0x40000;
inline constexpr ModifierFlags option = 0x80000;
inline constexpr ModifierFlags command = 0x100000;
inline constexpr ModifierFlags all = shift | control | option | command;
}  // namespace Modifier

// A key plus modifiers. The key code is the key's position in the classic virtual key
// table, not its character; the posters translate it to evdev and X keycodes.
struct Chord {
    std::uint16_t keyCode = 0;
    ModifierFlags modifiers = 0;

    friend bool operator==(const Chord&, const Chord&) = default;
};

// What a keystroke text asks for: one chord, a comma-separated sequence, or a modifier
// tapped twice.
class Trigger {
public:
    enum class Kind { chord, sequence, doubleTap };

    static Trigger chord(Chord chord) { return Trigger(Kind::chord, {chord}, 0); }
    static Trigger sequence(std::vector<Chord> chords) { return Trigger(Kind::sequence, std::move(chords), 0); }
    static Trigger doubleTap(ModifierFlags modifier) { return Trigger(Kind::doubleTap, {}, modifier); }

    Kind kind() const { return kind_; }
    // The one chord for `chord`, the steps in order for `sequence`, empty for `doubleTap`.
    const std::vector<Chord>& chords() const { return chords_; }
    // The single flag of a double tap; 0 otherwise.
    ModifierFlags doubleTapModifier() const { return doubleTapModifier_; }
    // The chord, when this is exactly one chord.
    std::optional<Chord> singleChord() const
    {
        if (kind_ != Kind::chord) return std::nullopt;
        return chords_.front();
    }

    friend bool operator==(const Trigger&, const Trigger&) = default;

private:
    Trigger(Kind kind, std::vector<Chord> chords, ModifierFlags modifier) :
        kind_(kind),
        chords_(std::move(chords)),
        doubleTapModifier_(modifier)
    {
    }

    Kind kind_;
    std::vector<Chord> chords_;
    ModifierFlags doubleTapModifier_;
};

// Why a keystroke text was refused; message() names the fault and the fix.
class KeySpecError {
public:
    enum class Kind { unknownToken, noKey, twoKeys, badDoubleTap, emptyStep, empty };

    static KeySpecError unknownToken(std::string token) { return {Kind::unknownToken, std::move(token)}; }
    static KeySpecError noKey(std::string step) { return {Kind::noKey, std::move(step)}; }
    static KeySpecError twoKeys(std::string step) { return {Kind::twoKeys, std::move(step)}; }
    static KeySpecError badDoubleTap(std::string text) { return {Kind::badDoubleTap, std::move(text)}; }
    static KeySpecError emptyStep(std::string text) { return {Kind::emptyStep, std::move(text)}; }
    static KeySpecError empty() { return {Kind::empty, {}}; }

    Kind kind() const { return kind_; }
    // The token (lower case), the step as written or the whole text; empty for `empty`.
    const std::string& payload() const { return payload_; }
    std::string message() const;

    friend bool operator==(const KeySpecError&, const KeySpecError&) = default;

private:
    KeySpecError(Kind kind, std::string payload) : kind_(kind), payload_(std::move(payload)) { }

    Kind kind_;
    std::string payload_;
};

namespace Keys {
// Every key name (lower case) and its virtual key code; built once, read-only, 118 names.
const std::unordered_map<std::string, std::uint16_t>& byName();
}  // namespace Keys

// The keystroke grammar. Pure and stateless: safe from any thread, total on any bytes.
namespace KeySpec {

using Result = std::variant<Trigger, KeySpecError>;

Result parse(std::string_view text);

// The flags of a modifier name ("cmd", "hyper"); the token must be lower case already.
std::optional<ModifierFlags> modifier(std::string_view token);

// One step's tokens: lower-cased, split at spaces and tabs, then at "+" and "-", with the
// leading modifier symbols turned into names.
std::vector<std::string> tokenize(std::string_view step);

// monostate: the step is no double tap; a flag: the tapped modifier; an error: a repeated
// modifier that stands for several flags.
using DoubleTapResult = std::variant<std::monostate, ModifierFlags, KeySpecError>;
DoubleTapResult doubleTap(std::string_view step);

using ChordResult = std::variant<Chord, KeySpecError>;
ChordResult chord(std::string_view step);

}  // namespace KeySpec

}  // namespace quillon

template <> struct std::hash<quillon::Chord> {
    std::size_t operator()(const quillon::Chord& chord) const noexcept
    {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(chord.keyCode) << 48) ^ chord.modifiers);
    }
};
