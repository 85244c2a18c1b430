#include "Quillon/actions/KeySpec.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace quillon {
namespace {

constexpr ModifierFlags cmd = Modifier::command;
constexpr ModifierFlags shift = Modifier::shift;
constexpr ModifierFlags opt = Modifier::option;
constexpr ModifierFlags ctrl = Modifier::control;

// Either the trigger a text must give or the message it must be refused with.
struct Case {
    std::string text;
    std::optional<Trigger> trigger;
    std::string message;
};

void PrintTo(const Case& c, std::ostream* os) { *os << "[" << c.text << "]"; }

Case gives(std::string text, Trigger trigger) { return {std::move(text), std::move(trigger), {}}; }
Case refuses(std::string text, std::string message) { return {std::move(text), std::nullopt, std::move(message)}; }
Trigger chordOf(std::uint16_t key, ModifierFlags flags) { return Trigger::chord({key, flags}); }

std::string describe(const KeySpec::Result& result)
{
    if (const auto* error = std::get_if<KeySpecError>(&result)) return "error: " + error->message();
    const Trigger& trigger = std::get<Trigger>(result);
    if (trigger.kind() == Trigger::Kind::doubleTap) return "double tap " + std::to_string(trigger.doubleTapModifier());
    std::string text = trigger.kind() == Trigger::Kind::chord ? "chord" : "sequence";
    for (const Chord& chord : trigger.chords())
        text += " [" + std::to_string(chord.keyCode) + " " + std::to_string(chord.modifiers) + "]";
    return text;
}

class KeystrokeText : public ::testing::TestWithParam<Case> { };

TEST_P(KeystrokeText, parsesToTheExpectedTriggerOrMessage)
{
    const Case& c = GetParam();
    const KeySpec::Result result = KeySpec::parse(c.text);
    if (c.trigger) {
        EXPECT_EQ(describe(result), describe(*c.trigger)) << "text: [" << c.text << "]";
        EXPECT_TRUE(std::holds_alternative<Trigger>(result) && std::get<Trigger>(result) == *c.trigger);
    } else {
        ASSERT_TRUE(std::holds_alternative<KeySpecError>(result)) << c.text << " gave " << describe(result);
        EXPECT_EQ(std::get<KeySpecError>(result).message(), c.message) << "text: [" << c.text << "]";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, KeystrokeText,
    ::testing::Values(
        // Every spelling of one chord.
        gives("cmd shift 4", chordOf(21, cmd | shift)), gives("Cmd+Shift+4", chordOf(21, cmd | shift)),
        gives("cmd-shift-4", chordOf(21, cmd | shift)), gives("\u2318\u21E74", chordOf(21, cmd | shift)),
        gives("4 shift cmd", chordOf(21, cmd | shift)), gives("  cmd\t\tshift   4 ", chordOf(21, cmd | shift)),
        gives("alt shift b", chordOf(11, opt | shift)), gives("\u2325\u2303 x", chordOf(7, opt | ctrl)),
        gives("super meta command 1", chordOf(18, cmd)), gives("cmd cmd 4", chordOf(21, cmd)),
        gives("hyper a", chordOf(0, cmd | shift | opt | ctrl)), gives("meh a", chordOf(0, shift | opt | ctrl)),
        gives("opt option control ctrl k", chordOf(40, opt | ctrl)),
        // Keys only reachable by some spellings.
        gives("cmd comma", chordOf(43, cmd)), gives("cmd -", chordOf(27, cmd)), gives("-", chordOf(27, 0)),
        gives("cmd =", chordOf(24, cmd)), gives("cmd+=", chordOf(24, cmd)), gives("f13", chordOf(105, 0)),
        gives("KeypadEnter", chordOf(76, 0)), gives("cmd \\", chordOf(42, cmd)), gives("`", chordOf(50, 0)),
        gives("cmd++4", chordOf(21, cmd)),
        // Sequences and double taps.
        gives("cmd k, cmd c", Trigger::sequence({{40, cmd}, {8, cmd}})),
        gives("a,b,c", Trigger::sequence({{0, 0}, {11, 0}, {8, 0}})), gives("shift shift", Trigger::doubleTap(shift)),
        gives("\u21E7\u21E7", Trigger::doubleTap(shift)), gives(" Ctrl  CTRL ", Trigger::doubleTap(ctrl)),
        gives("cmd+cmd", Trigger::doubleTap(cmd)),
        // Refusals, with their exact messages.
        refuses("", "empty key spec"), refuses(" \t ", "empty key spec"), refuses("\u00A0\u3000", "empty key spec"),
        refuses("++", "empty key spec"),
        refuses("cmd k,",
                "'cmd k,' has an empty step; comma separates a sequence, and the comma key is spelled 'comma'"),
        refuses(",a", "',a' has an empty step; comma separates a sequence, and the comma key is spelled 'comma'"),
        refuses("a,,b", "'a,,b' has an empty step; comma separates a sequence, and the comma key is spelled 'comma'"),
        refuses("a, \u2003",
                "'a, \u2003' has an empty step; comma separates a sequence, and the comma key is spelled 'comma'"),
        refuses("cmd shift", "'cmd shift' is modifiers with no key"),
        refuses("Cmd Shift", "'Cmd Shift' is modifiers with no key"),
        refuses("cmd command", "'cmd command' is modifiers with no key"),
        refuses("cmd+-", "'cmd+-' is modifiers with no key"), refuses("cmd k, Cmd", "' Cmd' is modifiers with no key"),
        refuses("\u2318", "'\u2318' is modifiers with no key"),
        refuses("a b", "'a b' has more than one key; use a comma for a sequence"),
        refuses("A cmd B", "'A cmd B' has more than one key; use a comma for a sequence"),
        refuses("hyper hyper", "'hyper hyper' repeats a modifier but is not a plain double-tap"),
        refuses("meh meh", "'meh meh' repeats a modifier but is not a plain double-tap"),
        refuses("a a", "'a a' has more than one key; use a comma for a sequence"),
        refuses("cmd foo", "unknown key or modifier 'foo'"), refuses("Cmd Foo", "unknown key or modifier 'foo'"),
        refuses("4 cmd Foo", "unknown key or modifier 'foo'"), refuses("plus", "unknown key or modifier 'plus'"),
        refuses("capslock", "unknown key or modifier 'capslock'"), refuses("cmd +", "unknown key or modifier '+'"),
        refuses("4\u2318", "unknown key or modifier '4\u2318'"),
        refuses("cmd\u00A0k", "unknown key or modifier 'cmd\u00A0k'"),
        refuses("cmd\nk", "unknown key or modifier 'cmd\nk'"),
        refuses("cmd \u00C4", "unknown key or modifier '\u00E4'"),
        refuses("cmd k,cmd foo", "unknown key or modifier 'foo'"),
        refuses("\xff\xfe", "unknown key or modifier '\xff\xfe'")));

TEST(KeySpecTokens, splitsWordsAtPlusAndMinusButKeepsLoneSigns)
{
    using Tokens = std::vector<std::string>;
    EXPECT_EQ(KeySpec::tokenize("cmd+shift+4"), (Tokens{"cmd", "shift", "4"}));
    EXPECT_EQ(KeySpec::tokenize("cmd-shift-4"), (Tokens{"cmd", "shift", "4"}));
    EXPECT_EQ(KeySpec::tokenize("cmd++4"), (Tokens{"cmd", "4"}));
    EXPECT_EQ(KeySpec::tokenize("cmd+-"), (Tokens{"cmd"}));
    EXPECT_EQ(KeySpec::tokenize("cmd + - ="), (Tokens{"cmd", "+", "-", "="}));
    EXPECT_EQ(KeySpec::tokenize("\u2318\u21E74"), (Tokens{"cmd", "shift", "4"}));
    EXPECT_EQ(KeySpec::tokenize("4\u2318"), (Tokens{"4\u2318"}));
    EXPECT_EQ(KeySpec::tokenize("\u21E7\u21E7"), (Tokens{"shift", "shift"}));
    EXPECT_EQ(KeySpec::tokenize("\u2325+\u2303-x"), (Tokens{"alt", "ctrl", "x"}));
}

TEST(KeySpecDoubleTap, onlyTheSameModifierTwiceIsADoubleTap)
{
    EXPECT_TRUE(std::holds_alternative<std::monostate>(KeySpec::doubleTap("a a")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(KeySpec::doubleTap("cmd command")));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(KeySpec::doubleTap("shift shift shift")));
    EXPECT_EQ(std::get<ModifierFlags>(KeySpec::doubleTap("OPT opt")), opt);
    EXPECT_TRUE(std::holds_alternative<KeySpecError>(KeySpec::doubleTap("hyper hyper")));
}

TEST(KeySpecDoubleTap, isNotTriedInsideASequence)
{
    const auto result = KeySpec::parse("shift shift, a");
    ASSERT_TRUE(std::holds_alternative<KeySpecError>(result));
    EXPECT_EQ(std::get<KeySpecError>(result), KeySpecError::noKey("shift shift"));
}

TEST(KeySpecModifiers, knowsEveryNameAndNothingElse)
{
    EXPECT_EQ(KeySpec::modifier("cmd"), cmd);
    EXPECT_EQ(KeySpec::modifier("super"), cmd);
    EXPECT_EQ(KeySpec::modifier("opt"), opt);
    EXPECT_EQ(KeySpec::modifier("control"), ctrl);
    EXPECT_EQ(KeySpec::modifier("hyper"), cmd | shift | opt | ctrl);
    EXPECT_EQ(KeySpec::modifier("meh"), shift | opt | ctrl);
    EXPECT_EQ(KeySpec::modifier("CMD"), std::nullopt);
    EXPECT_EQ(KeySpec::modifier("fn"), std::nullopt);
    EXPECT_EQ(KeySpec::modifier("capslock"), std::nullopt);
}

TEST(KeyTable, holdsExactlyTheNamesAndCodesOfTheKeyboard)
{
    const auto& keys = Keys::byName();
    EXPECT_EQ(keys.size(), 118u);
    // Written out from the keyboard's published virtual key codes, group by group.
    const std::vector<std::pair<std::string, std::uint16_t>> expected = {
        {"a", 0},
        {"s", 1},
        {"d", 2},
        {"f", 3},
        {"h", 4},
        {"g", 5},
        {"z", 6},
        {"x", 7},
        {"c", 8},
        {"v", 9},
        {"b", 11},
        {"q", 12},
        {"w", 13},
        {"e", 14},
        {"r", 15},
        {"y", 16},
        {"t", 17},
        {"o", 31},
        {"u", 32},
        {"i", 34},
        {"p", 35},
        {"l", 37},
        {"j", 38},
        {"k", 40},
        {"n", 45},
        {"m", 46},
        {"1", 18},
        {"2", 19},
        {"3", 20},
        {"4", 21},
        {"5", 23},
        {"6", 22},
        {"7", 26},
        {"8", 28},
        {"9", 25},
        {"0", 29},
        {"=", 24},
        {"equal", 24},
        {"equals", 24},
        {"-", 27},
        {"minus", 27},
        {"hyphen", 27},
        {"]", 30},
        {"rightbracket", 30},
        {"[", 33},
        {"leftbracket", 33},
        {"'", 39},
        {"quote", 39},
        {"apostrophe", 39},
        {";", 41},
        {"semicolon", 41},
        {"\\", 42},
        {"backslash", 42},
        {",", 43},
        {"comma", 43},
        {"/", 44},
        {"slash", 44},
        {".", 47},
        {"period", 47},
        {"`", 50},
        {"grave", 50},
        {"backtick", 50},
        {"return", 36},
        {"enter", 36},
        {"tab", 48},
        {"space", 49},
        {"delete", 51},
        {"backspace", 51},
        {"escape", 53},
        {"esc", 53},
        {"forwarddelete", 117},
        {"help", 114},
        {"home", 115},
        {"end", 119},
        {"pageup", 116},
        {"pagedown", 121},
        {"left", 123},
        {"right", 124},
        {"down", 125},
        {"up", 126},
        {"f1", 122},
        {"f2", 120},
        {"f3", 99},
        {"f4", 118},
        {"f5", 96},
        {"f6", 97},
        {"f7", 98},
        {"f8", 100},
        {"f9", 101},
        {"f10", 109},
        {"f11", 103},
        {"f12", 111},
        {"f13", 105},
        {"f14", 107},
        {"f15", 113},
        {"f16", 106},
        {"f17", 64},
        {"f18", 79},
        {"f19", 80},
        {"f20", 90},
        {"keypad0", 82},
        {"keypad1", 83},
        {"keypad2", 84},
        {"keypad3", 85},
        {"keypad4", 86},
        {"keypad5", 87},
        {"keypad6", 88},
        {"keypad7", 89},
        {"keypad8", 91},
        {"keypad9", 92},
        {"keypaddecimal", 65},
        {"keypadmultiply", 67},
        {"keypadplus", 69},
        {"keypadclear", 71},
        {"keypaddivide", 75},
        {"keypadenter", 76},
        {"keypadminus", 78},
        {"keypadequal", 81},
    };
    ASSERT_EQ(expected.size(), 118u);
    for (const auto& [name, code] : expected) {
        auto found = keys.find(name);
        ASSERT_NE(found, keys.end()) << name;
        EXPECT_EQ(found->second, code) << name;
    }
    for (const auto& [name, code] : keys) {
        EXPECT_FALSE(KeySpec::modifier(name)) << name << " is both a key and a modifier";
        for (char c : name)
            EXPECT_FALSE(c >= 'A' && c <= 'Z') << name;
    }
    for (const char* absent : {"plus", "capslock", "shift", "cmd", "f21", "volumeup"})
        EXPECT_FALSE(keys.contains(absent)) << absent;
}

TEST(KeySpecRobustness, neverCrashesOnArbitraryBytes)
{
    // Every short byte string over an alphabet of separators, symbols and broken UTF-8.
    const std::vector<std::string> alphabet = {
        " ", "\t", ",", "+", "-", "a", "cmd", "\u2318", "\xe2\x8c", "\xff", std::string(1, '\0'), "\u0301", "\n"};
    std::vector<std::string> texts = {""};
    std::vector<std::string> previous = texts;
    for (int length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (const auto& text : previous)
            for (const auto& piece : alphabet)
                longer.push_back(text + piece);
        texts.insert(texts.end(), longer.begin(), longer.end());
        previous = std::move(longer);
    }
    std::set<KeySpecError::Kind> seen;
    for (const auto& text : texts) {
        const auto result = KeySpec::parse(text);
        if (const auto* error = std::get_if<KeySpecError>(&result)) {
            seen.insert(error->kind());
            EXPECT_FALSE(error->message().empty());
        }
    }
    EXPECT_GE(seen.size(), 4u);
}

}  // namespace
}  // namespace quillon
