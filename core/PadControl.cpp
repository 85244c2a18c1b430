#include "core/PadControl.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "core/Text.h"

namespace quillon {

namespace knob {

std::string_view rawValue(Knob knob)
{
    switch (knob) {
    case Knob::left: return "left";
    case Knob::middle: return "middle";
    case Knob::right: return "right";
    }
    return "left";
}

std::string_view label(Knob knob)
{
    switch (knob) {
    case Knob::left: return "Left";
    case Knob::middle: return "Middle";
    case Knob::right: return "Right";
    }
    return "Left";
}

std::optional<Knob> fromRawValue(std::string_view raw)
{
    for (Knob candidate : allCases) {
        if (rawValue(candidate) == raw) return candidate;
    }
    return std::nullopt;
}

}  // namespace knob

namespace {

std::vector<std::string_view> wordsSplitAtSpaces(std::string_view text)
{
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && text[start] == ' ')
            ++start;
        if (start == text.size()) break;
        std::size_t end = text.find(' ', start);
        if (end == std::string_view::npos) end = text.size();
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// Digits with at most one leading sign, within the signed 64-bit range.
std::optional<std::int64_t> decimalInteger(std::string_view text)
{
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::size_t digitsFrom = text.front() == '-' ? 1 : 0;
    if (digitsFrom == text.size()) return std::nullopt;
    for (std::size_t i = digitsFrom; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    }
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string capitalised(std::string_view word)
{
    std::string result(word);
    if (!result.empty() && result[0] >= 'a' && result[0] <= 'z') {
        result[0] = static_cast<char>(result[0] - 'a' + 'A');
    }
    return result;
}

}  // namespace

std::optional<PadControl> PadControl::fromConfigName(std::string_view text)
{
    const std::string lowered = lowercased(text);
    const auto words = wordsSplitAtSpaces(lowered);
    if (words.size() != 2) return std::nullopt;

    if (words[0] == "key" || words[0] == "button") {
        const bool isKey = words[0] == "key";
        const auto value = decimalInteger(words[1]);
        const std::int64_t highest = isKey ? 6 : 3;
        if (!value || *value < 1 || *value > highest) return std::nullopt;
        const int number = static_cast<int>(*value);
        return isKey ? key(number) : button(number);
    }
    if (words[1] == "knob") {
        if (auto which = knob::fromRawValue(words[0])) return knob(*which);
    }
    return std::nullopt;
}

const std::array<PadControl, 12>& PadControl::all()
{
    static const std::array<PadControl, 12> controls{
        key(1),
        key(2),
        key(3),
        key(4),
        key(5),
        key(6),
        button(1),
        button(2),
        button(3),
        knob(Knob::left),
        knob(Knob::middle),
        knob(Knob::right),
    };
    return controls;
}

std::string PadControl::configName() const
{
    switch (kind_) {
    case Kind::key: return "key " + std::to_string(number_);
    case Kind::button: return "button " + std::to_string(number_);
    case Kind::knob: return std::string(knob::rawValue(knob_)) + " knob";
    }
    return {};
}

std::string PadControl::description() const
{
    std::string result;
    // The words point into the name, so the name must outlive the loop.
    const std::string name = configName();
    for (auto word : wordsSplitAtSpaces(name)) {
        if (!result.empty()) result += ' ';
        result += capitalised(word);
    }
    return result;
}

PadControl PadInput::control() const
{
    struct Visitor {
        PadControl operator()(const Key& k) const { return PadControl::key(k.number); }
        PadControl operator()(const Button& b) const { return PadControl::button(b.number); }
        PadControl operator()(const KnobTurn& t) const { return PadControl::knob(t.knob); }
        PadControl operator()(const KnobPress& p) const { return PadControl::knob(p.knob); }
    };
    return std::visit(Visitor{}, value);
}

std::string PadInput::description() const
{
    struct Visitor {
        std::string operator()(const Key& k) const
        {
            return "Key " + std::to_string(k.number) + (k.pressed ? " down" : " up");
        }
        std::string operator()(const Button& b) const
        {
            return "Button " + std::to_string(b.number) + (b.pressed ? " down" : " up");
        }
        std::string operator()(const KnobTurn& t) const
        {
            // A right turn is "+", anything else the minus sign U+2212.
            return std::string(knob::label(t.knob)) + " knob " + (t.delta >= 1 ? "+" : "\u2212");
        }
        std::string operator()(const KnobPress& p) const
        {
            return std::string(knob::label(p.knob)) + " knob " + (p.pressed ? "pressed" : "released");
        }
    };
    return std::visit(Visitor{}, value);
}

}  // namespace quillon
