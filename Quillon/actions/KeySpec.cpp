#include "Quillon/actions/KeySpec.h"

#include "core/Text.h"

#include <utf8proc.h>

#include <array>
#include <utility>

namespace quillon {

namespace {

// One decoded scalar of the text; a byte that is not UTF-8 stands for itself (codePoint -1).
struct Scalar {
    utf8proc_int32_t codePoint;
    std::string_view bytes;
};

std::vector<Scalar> scalars(std::string_view text)
{
    std::vector<Scalar> result;
    result.reserve(text.size());
    const auto* data = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codePoint = -1;
        auto length = utf8proc_iterate(data + at, static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
        if (length <= 0) {
            result.push_back({-1, text.substr(at, 1)});
            at += 1;
            continue;
        }
        result.push_back({codePoint, text.substr(at, static_cast<std::size_t>(length))});
        at += static_cast<std::size_t>(length);
    }
    return result;
}

// The user-perceived characters (grapheme clusters) of a text, as views into it, so that a
// space or comma carrying a combining mark is not mistaken for a separator.
std::vector<std::string_view> characters(std::string_view text)
{
    std::vector<std::string_view> result;
    const std::vector<Scalar> all = scalars(text);
    utf8proc_int32_t state = 0;
    std::size_t start = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Scalar& scalar = all[i];
        bool breakBefore = true;
        if (i > 0) {
            const Scalar& previous = all[i - 1];
            if (previous.codePoint >= 0 && scalar.codePoint >= 0)
                breakBefore = utf8proc_grapheme_break_stateful(previous.codePoint, scalar.codePoint, &state);
            else
                state = 0;
        }
        if (breakBefore && end > start) {
            result.push_back(text.substr(start, end - start));
            start = end;
        }
        end += scalar.bytes.size();
    }
    if (end > start) result.push_back(text.substr(start, end - start));
    return result;
}

bool isHorizontalSpace(utf8proc_int32_t codePoint)
{
    if (codePoint == '\t') return true;
    return codePoint >= 0 && utf8proc_category(codePoint) == UTF8PROC_CATEGORY_ZS;
}

bool isBlank(std::string_view text)
{
    for (const Scalar& scalar : scalars(text))
        if (!isHorizontalSpace(scalar.codePoint)) return false;
    return true;
}

std::optional<std::string_view> symbolName(std::string_view character)
{
    if (character == "\u2318") return "cmd";
    if (character == "\u21E7") return "shift";
    if (character == "\u2325") return "alt";
    if (character == "\u2303") return "ctrl";
    return std::nullopt;
}

void emitPiece(const std::vector<std::string_view>& piece, std::vector<std::string>& tokens)
{
    std::size_t at = 0;
    while (at < piece.size()) {
        auto name = symbolName(piece[at]);
        if (!name) break;
        tokens.emplace_back(*name);
        ++at;
    }
    std::string rest;
    for (; at < piece.size(); ++at)
        rest += piece[at];
    if (!rest.empty()) tokens.push_back(std::move(rest));
}

bool isKeyName(const std::string& token) { return Keys::byName().contains(token); }

}  // namespace

std::string KeySpecError::message() const
{
    switch (kind_) {
    case Kind::unknownToken: return "unknown key or modifier '" + payload_ + "'";
    case Kind::noKey: return "'" + payload_ + "' is modifiers with no key";
    case Kind::twoKeys: return "'" + payload_ + "' has more than one key; use a comma for a sequence";
    case Kind::badDoubleTap: return "'" + payload_ + "' repeats a modifier but is not a plain double-tap";
    case Kind::emptyStep:
        return "'" + payload_ + "' has an empty step; comma separates a sequence, and the comma key is spelled 'comma'";
    case Kind::empty: return "empty key spec";
    }
    return "empty key spec";
}

const std::unordered_map<std::string, std::uint16_t>& Keys::byName()
{
    static const std::unordered_map<std::string, std::uint16_t> table = [] {
        // clang-format off
        static constexpr std::pair<const char*, std::uint16_t> entries[] = {
            // Letters and digits of the ANSI layout, by their unshifted character.
            {"a", 0}, {"s", 1}, {"d", 2}, {"f", 3}, {"h", 4}, {"g", 5}, {"z", 6}, {"x", 7},
            {"c", 8}, {"v", 9}, {"b", 11}, {"q", 12}, {"w", 13}, {"e", 14}, {"r", 15}, {"y", 16},
            {"t", 17}, {"o", 31}, {"u", 32}, {"i", 34}, {"p", 35}, {"l", 37}, {"j", 38}, {"k", 40},
            {"n", 45}, {"m", 46}, {"1", 18}, {"2", 19}, {"3", 20}, {"4", 21}, {"5", 23}, {"6", 22},
            {"7", 26}, {"8", 28}, {"9", 25}, {"0", 29},
            // Punctuation, by character and by name. "," is shadowed by the step separator.
            {"=", 24}, {"equal", 24}, {"equals", 24},
            {"-", 27}, {"minus", 27}, {"hyphen", 27},
            {"]", 30}, {"rightbracket", 30},
            {"[", 33}, {"leftbracket", 33},
            {"'", 39}, {"quote", 39}, {"apostrophe", 39},
            {";", 41}, {"semicolon", 41},
            {"\\", 42}, {"backslash", 42},
            {",", 43}, {"comma", 43},
            {"/", 44}, {"slash", 44},
            {".", 47}, {"period", 47},
            {"`", 50}, {"grave", 50}, {"backtick", 50},
            // Named keys.
            {"return", 36}, {"enter", 36}, {"tab", 48}, {"space", 49},
            {"delete", 51}, {"backspace", 51}, {"escape", 53}, {"esc", 53},
            {"forwarddelete", 117}, {"help", 114}, {"home", 115}, {"end", 119},
            {"pageup", 116}, {"pagedown", 121},
            {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},
            // Function keys.
            {"f1", 122}, {"f2", 120}, {"f3", 99}, {"f4", 118}, {"f5", 96}, {"f6", 97},
            {"f7", 98}, {"f8", 100}, {"f9", 101}, {"f10", 109}, {"f11", 103}, {"f12", 111},
            {"f13", 105}, {"f14", 107}, {"f15", 113}, {"f16", 106}, {"f17", 64}, {"f18", 79},
            {"f19", 80}, {"f20", 90},
            // Keypad.
            {"keypad0", 82}, {"keypad1", 83}, {"keypad2", 84}, {"keypad3", 85}, {"keypad4", 86},
            {"keypad5", 87}, {"keypad6", 88}, {"keypad7", 89}, {"keypad8", 91}, {"keypad9", 92},
            {"keypaddecimal", 65}, {"keypadmultiply", 67}, {"keypadplus", 69}, {"keypadclear", 71},
            {"keypaddivide", 75}, {"keypadenter", 76}, {"keypadminus", 78}, {"keypadequal", 81},
        };
        // clang-format on
        std::unordered_map<std::string, std::uint16_t> map;
        for (const auto& [name, code] : entries)
            map.emplace(name, code);
        return map;
    }();
    return table;
}

namespace KeySpec {

std::optional<ModifierFlags> modifier(std::string_view token)
{
    if (token == "cmd" || token == "command" || token == "meta" || token == "super") return Modifier::command;
    if (token == "shift") return Modifier::shift;
    if (token == "alt" || token == "opt" || token == "option") return Modifier::option;
    if (token == "ctrl" || token == "control") return Modifier::control;
    if (token == "hyper") return Modifier::command | Modifier::shift | Modifier::option | Modifier::control;
    if (token == "meh") return Modifier::shift | Modifier::option | Modifier::control;
    return std::nullopt;
}

std::vector<std::string> tokenize(std::string_view step)
{
    const std::string lowered = lowercased(step);
    const std::vector<std::string_view> all = characters(lowered);

    std::vector<std::vector<std::string_view>> words(1);
    for (std::string_view character : all) {
        if (character == " " || character == "\t") {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back().push_back(character);
        }
    }

    std::vector<std::string> tokens;
    for (const auto& word : words) {
        if (word.empty()) continue;
        // A lone "-", "=" or "+" is a key of its own, not a separator.
        if (word.size() == 1) {
            emitPiece(word, tokens);
            continue;
        }
        std::vector<std::string_view> piece;
        for (std::string_view character : word) {
            if (character == "+" || character == "-") {
                if (!piece.empty()) emitPiece(piece, tokens);
                piece.clear();
            } else {
                piece.push_back(character);
            }
        }
        if (!piece.empty()) emitPiece(piece, tokens);
    }
    return tokens;
}

DoubleTapResult doubleTap(std::string_view step)
{
    const std::vector<std::string> tokens = tokenize(step);
    if (tokens.size() != 2 || tokens[0] != tokens[1]) return std::monostate{};
    const auto flags = modifier(tokens[0]);
    if (!flags) return std::monostate{};
    // hyper and meh stand for several keys; tapping "them" twice means nothing.
    if ((*flags & (*flags - 1)) != 0) return KeySpecError::badDoubleTap(std::string(step));
    return *flags;
}

ChordResult chord(std::string_view step)
{
    const std::vector<std::string> tokens = tokenize(step);
    if (tokens.empty()) return KeySpecError::empty();

    ModifierFlags flags = 0;
    std::size_t at = 0;
    for (; at < tokens.size(); ++at) {
        auto flag = modifier(tokens[at]);
        if (!flag) break;
        flags |= *flag;
    }
    if (at == tokens.size()) return KeySpecError::noKey(std::string(step));

    const auto& names = Keys::byName();
    auto key = names.find(tokens[at]);
    if (key == names.end()) return KeySpecError::unknownToken(tokens[at]);

    for (++at; at < tokens.size(); ++at) {
        auto flag = modifier(tokens[at]);
        if (flag) {
            flags |= *flag;
            continue;
        }
        if (isKeyName(tokens[at])) return KeySpecError::twoKeys(std::string(step));
        return KeySpecError::unknownToken(tokens[at]);
    }
    return Chord{key->second, flags & Modifier::all};
}

Result parse(std::string_view text)
{
    if (isBlank(text)) return KeySpecError::empty();

    std::vector<std::string_view> steps;
    std::size_t start = 0;
    std::size_t end = 0;
    for (std::string_view character : characters(text)) {
        if (character == ",") {
            steps.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        end += character.size();
    }
    steps.push_back(text.substr(start));

    for (std::string_view step : steps)
        if (isBlank(step)) return KeySpecError::emptyStep(std::string(text));

    if (steps.size() == 1) {
        DoubleTapResult tap = doubleTap(steps.front());
        if (auto* error = std::get_if<KeySpecError>(&tap)) return *error;
        if (auto* flag = std::get_if<ModifierFlags>(&tap)) return Trigger::doubleTap(*flag);
    }

    std::vector<Chord> chords;
    chords.reserve(steps.size());
    for (std::string_view step : steps) {
        ChordResult result = chord(step);
        if (auto* error = std::get_if<KeySpecError>(&result)) return *error;
        chords.push_back(std::get<Chord>(result));
    }
    if (chords.size() == 1) return Trigger::chord(chords.front());
    return Trigger::sequence(std::move(chords));
}

}  // namespace KeySpec

}  // namespace quillon
