#include "BindingsPrinting.h"
#include "core/Bindings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quillon {
namespace {

std::string fileWith(const std::string& entry) { return R"({"bindings": [)" + entry + "]}"; }

URL url(std::string_view text)
{
    auto parsed = URL::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(*URL::parse("http://invalid"));
}

PadBinding key1(PadAction press) { return PadBinding(PadControl::key(1), "Key 1", {}, std::move(press)); }

const std::string everyActionKey =
    "needs one action: shell, open, keystroke, text, system, shortcut, http, roku, homeassistant, ntfy";
const std::string everySystemKey = "\"system\" is one of volumeup, volumedown, mute, playpause, next, "
                                   "previous, brightnessup, brightnessdown";
const std::string badHTTP = "\"http\" needs an http(s) URL, or {\"url\": \u2026}";
const std::string badRoku = "\"roku\" is a remote key (\"VolumeUp\") or {\"launch\": app ID}";
const std::string notAControl = "isn't a control (key 1\u20136, button 1\u20133, left/middle/right knob)";
const std::string knobWithoutActions = "a knob needs \"turn\", \"left\", \"right\" or \"press\"";

// ---- entries that are refused, each with the one problem it must give -------------------------------

struct RefusedEntry {
    std::string name;
    std::string entry;
    std::string problem;
};

class RefusedEntries : public testing::TestWithParam<RefusedEntry> { };

TEST_P(RefusedEntries, giveExactlyTheirProblemAndNoBinding)
{
    const auto file = BindingsFile::parse(fileWith(GetParam().entry));
    EXPECT_EQ(file.problems, std::vector<std::string>{GetParam().problem}) << GetParam().entry;
    EXPECT_TRUE(file.bindings.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, RefusedEntries,
    testing::Values(
        // The control, and the label that names the entry.
        RefusedEntry{"controlNotAString", R"({"control": 5, "open": "x"})", "entry 1: needs a \"control\""},
        RefusedEntry{"controlMissing", R"({"open": "x"})", "entry 1: needs a \"control\""},
        RefusedEntry{"controlNull", R"({"control": null, "open": "x"})", "entry 1: needs a \"control\""},
        RefusedEntry{"unknownControlKeepsItsSpelling", R"({"control": "Key 9", "open": "x"})", "Key 9: " + notAControl},
        RefusedEntry{"emptyControlIsItsOwnLabel", R"({"control": "", "open": "x"})", ": " + notAControl},
        // Action keys: none, several (named in action-key order, not file order), wrong values.
        RefusedEntry{"noActionKey", R"({"control": "key 1"})", "key 1: " + everyActionKey},
        RefusedEntry{"twoActionsInActionKeyOrder",
                     R"({"control": "key 1", "system": "mute", "open": "Safari"})",
                     "key 1: has more than one action (open, system)"},
        RefusedEntry{"threeActions",
                     R"({"control": "key 1", "ntfy": "a", "shell": "b", "http": "c"})",
                     "key 1: has more than one action (shell, http, ntfy)"},
        RefusedEntry{"nullCountsAsAnActionKey",
                     R"({"control": "key 1", "shell": null, "open": "x"})",
                     "key 1: has more than one action (shell, open)"},
        RefusedEntry{"emptyShell", R"({"control": "key 1", "shell": ""})", "key 1: \"shell\" needs a string"},
        RefusedEntry{"numberShell", R"({"control": "key 1", "shell": 3})", "key 1: \"shell\" needs a string"},
        RefusedEntry{"nullShell", R"({"control": "key 1", "shell": null})", "key 1: \"shell\" needs a string"},
        RefusedEntry{"arrayOpen", R"({"control": "key 1", "open": ["x"]})", "key 1: \"open\" needs a string"},
        RefusedEntry{
            "emptyKeystroke", R"({"control": "key 1", "keystroke": ""})", "key 1: \"keystroke\" needs a string"},
        RefusedEntry{"boolText", R"({"control": "key 1", "text": true})", "key 1: \"text\" needs a string"},
        RefusedEntry{"objectShortcut", R"({"control": "key 1", "shortcut": {}})", "key 1: \"shortcut\" needs a string"},
        RefusedEntry{"emptyNtfy", R"({"control": "key 1", "ntfy": ""})", "key 1: \"ntfy\" needs a string"},
        RefusedEntry{"emptySystem", R"({"control": "key 1", "system": ""})", "key 1: \"system\" needs a string"},
        RefusedEntry{"unknownSystemKey", R"({"control": "key 1", "system": "volume_up"})", "key 1: " + everySystemKey},
        RefusedEntry{
            "emptyWebhook", R"({"control": "key 1", "homeassistant": ""})", "key 1: \"homeassistant\" needs a string"},
        RefusedEntry{"webhookWithSlash",
                     R"({"control": "key 1", "homeassistant": "abc/def"})",
                     "key 1: \"homeassistant\" is a webhook ID"},
        // Roku.
        RefusedEntry{"rokuKeyWithSlash", R"({"control": "key 1", "roku": "a/b"})", "key 1: " + badRoku},
        RefusedEntry{"rokuNumber", R"({"control": "key 1", "roku": 5})", "key 1: " + badRoku},
        RefusedEntry{"rokuEmpty", R"({"control": "key 1", "roku": ""})", "key 1: " + badRoku},
        RefusedEntry{"rokuLaunchEmpty", R"({"control": "key 1", "roku": {"launch": ""}})", "key 1: " + badRoku},
        RefusedEntry{"rokuLaunchWithSlash", R"({"control": "key 1", "roku": {"launch": "1/2"}})", "key 1: " + badRoku},
        RefusedEntry{"rokuLaunchNumber", R"({"control": "key 1", "roku": {"launch": 12}})", "key 1: " + badRoku},
        // HTTP: the scheme as written must begin with lower-case "http", and the URL must parse whole.
        RefusedEntry{"ftpURL", R"({"control": "key 1", "http": "ftp://example.com/x"})", "key 1: " + badHTTP},
        RefusedEntry{"capitalScheme", R"({"control": "key 1", "http": "HTTP://example.com/x"})", "key 1: " + badHTTP},
        RefusedEntry{"relativeURL", R"({"control": "key 1", "http": "example.com/x"})", "key 1: " + badHTTP},
        RefusedEntry{"spaceInURL", R"({"control": "key 1", "http": "http://example.com/a b"})", "key 1: " + badHTTP},
        RefusedEntry{"emptyURL", R"({"control": "key 1", "http": ""})", "key 1: " + badHTTP},
        RefusedEntry{"httpNumber", R"({"control": "key 1", "http": 80})", "key 1: " + badHTTP},
        RefusedEntry{"objectWithoutURL", R"({"control": "key 1", "http": {"method": "POST"}})", "key 1: " + badHTTP},
        RefusedEntry{"objectWithFtpURL", R"({"control": "key 1", "http": {"url": "ftp://x"}})", "key 1: " + badHTTP},
        // Optional keys that are checked.
        RefusedEntry{"whenNull",
                     R"({"control": "key 1", "when": null, "open": "x"})",
                     "key 1: \"when\" is an app name or a list of them"},
        RefusedEntry{"whenEmptyList",
                     R"({"control": "key 1", "when": [], "open": "x"})",
                     "key 1: \"when\" is an app name or a list of them"},
        RefusedEntry{"whenListWithNumber",
                     R"({"control": "key 1", "when": ["a", 1], "open": "x"})",
                     "key 1: \"when\" is an app name or a list of them"},
        RefusedEntry{"whenObject",
                     R"({"control": "key 1", "when": {"a": "b"}, "open": "x"})",
                     "key 1: \"when\" is an app name or a list of them"},
        RefusedEntry{"colorWithoutHash",
                     R"({"control": "key 1", "color": "1db954", "open": "x"})",
                     "key 1: \"color\" is #rrggbb"},
        RefusedEntry{
            "colorTooShort", R"({"control": "key 1", "color": "#1db95", "open": "x"})", "key 1: \"color\" is #rrggbb"},
        RefusedEntry{
            "colorNotHex", R"({"control": "key 1", "color": "#1db95g", "open": "x"})", "key 1: \"color\" is #rrggbb"},
        RefusedEntry{"colorWithTrailingNewline",
                     R"({"control": "key 1", "color": "#1db954\n", "open": "x"})",
                     "key 1: \"color\" is #rrggbb"},
        // The first problem of an entry ends it: a bad "when" is reported before a missing action.
        RefusedEntry{"firstProblemWins",
                     R"({"control": "key 1", "when": 3, "color": "red"})",
                     "key 1: \"when\" is an app name or a list of them"},
        // Knobs.
        RefusedEntry{
            "knobWithNameOnly", R"({"control": "middle knob", "name": "x"})", "middle knob: " + knobWithoutActions},
        RefusedEntry{"knobWithIgnoredValuesOnly",
                     R"({"control": "left knob", "left": "x", "press": null, "turn": 1})",
                     "left knob: " + knobWithoutActions},
        RefusedEntry{"knobUnknownTurn",
                     R"({"control": "left knob", "turn": "Volume"})",
                     "left knob: \"turn\" is volume or brightness"},
        RefusedEntry{"knobBadLeftObject",
                     R"({"control": "left knob", "turn": "volume", "left": {}})",
                     "left knob: " + everyActionKey},
        RefusedEntry{"knobBadPressObject",
                     R"({"control": "left knob", "press": {"system": "x"}})",
                     "left knob: " + everySystemKey},
        RefusedEntry{"knobBadDirectPress",
                     R"({"control": "left knob", "turn": "volume", "shell": ""})",
                     "left knob: \"shell\" needs a string"},
        RefusedEntry{"knobTwoDirectActions",
                     R"({"control": "right knob", "shell": "a", "open": "b"})",
                     "right knob: has more than one action (shell, open)"}),
    [](const auto& row) { return row.param.name; });

// ---- entries that are accepted, with the binding each must give --------------------------------------

struct AcceptedEntry {
    std::string name;
    std::string entry;
    PadBinding expected;
};

class AcceptedEntries : public testing::TestWithParam<AcceptedEntry> { };

TEST_P(AcceptedEntries, giveTheirBindingAndNoProblem)
{
    const auto file = BindingsFile::parse(fileWith(GetParam().entry));
    EXPECT_TRUE(file.problems.empty()) << testing::PrintToString(file.problems);
    ASSERT_EQ(file.bindings.size(), 1u);
    EXPECT_EQ(file.bindings.front(), GetParam().expected) << GetParam().entry;
}

PadBinding withLook(PadBinding binding, std::optional<std::string> icon, std::optional<std::string> color)
{
    binding.icon = std::move(icon);
    binding.color = std::move(color);
    return binding;
}

HTTPRequest get(std::string_view address) { return HTTPRequest{url(address), "GET", std::nullopt, {}}; }

INSTANTIATE_TEST_SUITE_P(
    Entries, AcceptedEntries,
    testing::Values(
        AcceptedEntry{
            "shellAsWritten", R"({"control": "key 1", "shell": " ls -l "})", key1(PadAction::shell(" ls -l "))},
        AcceptedEntry{"open", R"({"control": "key 1", "open": "Notes"})", key1(PadAction::open("Notes"))},
        AcceptedEntry{"keystrokeNotCheckedHere",
                      R"({"control": "key 1", "keystroke": "cmd k, cmd c"})",
                      key1(PadAction::keystroke("cmd k, cmd c"))},
        AcceptedEntry{"text", R"({"control": "key 1", "text": "hi"})", key1(PadAction::text("hi"))},
        AcceptedEntry{"systemKeyLowerCased",
                      R"({"control": "key 1", "system": "VolumeUp"})",
                      key1(PadAction::system(SystemKey::volumeup))},
        AcceptedEntry{
            "shortcut", R"({"control": "key 1", "shortcut": "Lights Off"})", key1(PadAction::shortcut("Lights Off"))},
        AcceptedEntry{"ntfy", R"({"control": "key 1", "ntfy": "Hello"})", key1(PadAction::ntfy("Hello"))},
        AcceptedEntry{"webhook",
                      R"({"control": "key 1", "homeassistant": "lights-off"})",
                      key1(PadAction::homeAssistant("lights-off"))},
        AcceptedEntry{"rokuKeyAsWritten",
                      R"({"control": "key 1", "roku": "Power"})",
                      key1(PadAction::roku(RokuCommand::key("Power")))},
        AcceptedEntry{"rokuLaunch",
                      R"({"control": "key 1", "roku": {"launch": "12"}})",
                      key1(PadAction::roku(RokuCommand::launch("12")))},
        AcceptedEntry{"httpString",
                      R"({"control": "key 1", "http": "https://example.com/a?b=c"})",
                      key1(PadAction::http(get("https://example.com/a?b=c")))},
        AcceptedEntry{"schemeOnlyBeginsWithHttp",
                      R"({"control": "key 1", "http": "httpx://example.com"})",
                      key1(PadAction::http(get("httpx://example.com")))},
        AcceptedEntry{
            "httpObjectWithBadHeaders",
            R"({"control": "key 1", "http": {"url": "https://x.org/p", "method": "post", "headers": {"A": 1, "B": "b"}}})",
            key1(PadAction::http(HTTPRequest{url("https://x.org/p"), "POST", std::nullopt, {}}))},
        AcceptedEntry{
            "httpObjectInFull",
            R"({"control": "key 1", "http": {"url": "http://x.org", "method": "put", "body": "{}", "headers": {"A": "1", "B": ""}}})",
            key1(PadAction::http(HTTPRequest{url("http://x.org"), "PUT", "{}", {{"A", "1"}, {"B", ""}}}))},
        AcceptedEntry{
            "httpObjectIgnoresWrongTypes",
            R"({"control": "key 1", "http": {"url": "http://x.org", "method": 1, "body": null, "headers": []}})",
            key1(PadAction::http(get("http://x.org")))},
        AcceptedEntry{"httpStringInObjectOtherKeysIgnored",
                      R"({"control": "key 1", "http": {"url": "http://x.org", "x": 1}})",
                      key1(PadAction::http(get("http://x.org")))},
        // Look and name.
        AcceptedEntry{"nameAndLookAsWritten",
                      R"({"control": "KEY 1", "name": "Play", "icon": " \u2b50", "color": "#1DB954", "open": "x"})",
                      withLook(PadBinding(PadControl::key(1), "Play", {}, PadAction::open("x")), " \u2b50", "#1DB954")},
        AcceptedEntry{
            "blankIconIsNoIcon", R"({"control": "key 1", "icon": " \t ", "open": "x"})", key1(PadAction::open("x"))},
        AcceptedEntry{"ignoredWrongTypes",
                      R"({"control": "key 1", "name": null, "icon": null, "color": 5, "open": "x"})",
                      key1(PadAction::open("x"))},
        AcceptedEntry{"emptyNameStays",
                      R"({"control": "key 1", "name": "", "open": "x"})",
                      PadBinding(PadControl::key(1), "", {}, PadAction::open("x"))},
        AcceptedEntry{"unknownKeysIgnored",
                      R"({"_comment": 1, "control": "key 1", "Open": 2, "open": "x"})",
                      key1(PadAction::open("x"))},
        AcceptedEntry{"enabledTrueOrNonBooleanKeeps",
                      R"({"control": "key 1", "enabled": 0, "open": "x"})",
                      key1(PadAction::open("x"))},
        // Apps are lower-cased, a single string is a list of one, an empty string is kept.
        AcceptedEntry{"whenList",
                      R"({"control": "key 1", "when": ["Spotify", "com.apple.Safari"], "open": "x"})",
                      PadBinding(PadControl::key(1), "Key 1", {"spotify", "com.apple.safari"}, PadAction::open("x"))},
        AcceptedEntry{"whenUnicodeLowerCased",
                      R"({"control": "key 1", "when": "ÉDITEUR", "open": "x"})",
                      PadBinding(PadControl::key(1), "Key 1", {"éditeur"}, PadAction::open("x"))},
        AcceptedEntry{"whenEmptyString",
                      R"({"control": "key 1", "when": "", "open": "x"})",
                      PadBinding(PadControl::key(1), "Key 1", {""}, PadAction::open("x"))},
        // Keys and buttons never look at the knob keys.
        AcceptedEntry{"keyIgnoresTurn",
                      R"({"control": "key 1", "turn": "volume", "left": {"shell": "x"}, "open": "Notes"})",
                      key1(PadAction::open("Notes"))},
        AcceptedEntry{"button",
                      R"({"control": "button 2", "press": {"open": "y"}, "shell": "x"})",
                      PadBinding(PadControl::button(2), "Button 2", {}, PadAction::shell("x"))},
        // Knobs.
        AcceptedEntry{"knobTurnThenRight",
                      R"({"control": "left knob", "turn": "volume", "right": {"system": "next"}})",
                      PadBinding(PadControl::knob(Knob::left), "Left Knob", {}, std::nullopt,
                                 PadAction::system(SystemKey::volumedown), PadAction::system(SystemKey::next))},
        AcceptedEntry{"knobBrightness",
                      R"({"control": "right knob", "turn": "brightness"})",
                      PadBinding(PadControl::knob(Knob::right), "Right Knob", {}, std::nullopt,
                                 PadAction::system(SystemKey::brightnessdown),
                                 PadAction::system(SystemKey::brightnessup))},
        AcceptedEntry{
            "knobDirectPress",
            R"({"control": "middle knob", "system": "mute"})",
            PadBinding(PadControl::knob(Knob::middle), "Middle Knob", {}, PadAction::system(SystemKey::mute))},
        AcceptedEntry{"knobPressObjectBeatsDirectAction",
                      R"({"control": "middle knob", "press": {"open": "a"}, "shell": "b"})",
                      PadBinding(PadControl::knob(Knob::middle), "Middle Knob", {}, PadAction::open("a"))},
        AcceptedEntry{"knobNonObjectPressFallsBackToEntry",
                      R"({"control": "middle knob", "press": "x", "shell": "b"})",
                      PadBinding(PadControl::knob(Knob::middle), "Middle Knob", {}, PadAction::shell("b"))},
        AcceptedEntry{
            "knobLeftOnly",
            R"({"control": "middle knob", "left": {"text": "a"}, "right": null})",
            PadBinding(PadControl::knob(Knob::middle), "Middle Knob", {}, std::nullopt, PadAction::text("a"))},
        AcceptedEntry{
            "knobAllThree",
            R"({"control": "right knob", "name": "Tracks", "left": {"system": "previous"}, "right": {"system": "next"}, "press": {"system": "playpause"}})",
            PadBinding(PadControl::knob(Knob::right), "Tracks", {}, PadAction::system(SystemKey::playpause),
                       PadAction::system(SystemKey::previous), PadAction::system(SystemKey::next))}),
    [](const auto& row) { return row.param.name; });

// ---- whole files -------------------------------------------------------------------------------------

struct FileCase {
    std::string name;
    std::string text;
    std::vector<std::string> problems;
};

class WholeFiles : public testing::TestWithParam<FileCase> { };

TEST_P(WholeFiles, giveTheFileLevelProblemAndNothingElse)
{
    const auto file = BindingsFile::parse(GetParam().text);
    EXPECT_EQ(file.problems, GetParam().problems);
    EXPECT_TRUE(file.bindings.empty());
    EXPECT_EQ(file.settings, LayoutSettings{});
}

const std::string invalid = "bindings.json isn't valid JSON";
const std::string noList = "bindings.json has no \"bindings\" list";

INSTANTIATE_TEST_SUITE_P(
    Files, WholeFiles,
    testing::Values(
        FileCase{"empty", "", {invalid}}, FileCase{"topLevelArray", "[]", {invalid}},
        FileCase{"topLevelString", R"("text")", {invalid}}, FileCase{"topLevelNumber", "5", {invalid}},
        FileCase{"truncated", R"({"bindings": [)", {invalid}},
        FileCase{"trailingGarbage", R"({"bindings": []} x)", {invalid}},
        FileCase{"comment", "// hi\n{\"bindings\": []}", {invalid}},
        FileCase{"invalidUTF8InString", "{\"bindings\": [], \"x\": \"\xff\xfe\"}", {invalid}},
        FileCase{"numberTooLarge", R"({"bindings": [], "x": 1e400})", {invalid}},
        FileCase{"bindingsObject", R"({"bindings": {}})", {noList}},
        FileCase{"bindingsWithNumber", R"({"bindings": [1]})", {noList}},
        FileCase{"oneBadElementSpoilsTheList", R"({"bindings": [{"control": "key 1", "open": "x"}, null]})", {noList}},
        FileCase{"bindingsNull", R"({"bindings": null})", {noList}},
        FileCase{"bindingsKeyIsCaseSensitive", R"({"Bindings": []})", {noList}},
        FileCase{"settingsOnlyEvenIfWrong", R"({"settings": {"brightness": 900, "roku": 1}})", {noList}},
        FileCase{"emptyList", R"({"bindings": []})", {}},
        FileCase{"byteOrderMark", "\xef\xbb\xbf{\"bindings\": []}", {}}),
    [](const auto& row) { return row.param.name; });

TEST(BindingsParsing, disabledEntriesAreSilentButStillCountInLabels)
{
    const auto file = BindingsFile::parse(R"({"bindings": [
        {"enabled": false, "control": "key 99"},
        {"enabled": false},
        {"control": 3, "open": "x"},
        {"control": "key 2", "enabled": "no", "open": "y"},
        {"control": "key 3", "enabled": true, "open": "z"}
    ]})");
    EXPECT_EQ(file.problems, std::vector<std::string>{"entry 3: needs a \"control\""});
    ASSERT_EQ(file.bindings.size(), 2u);
    EXPECT_EQ(file.bindings[0].control, PadControl::key(2));
    EXPECT_EQ(file.bindings[1].control, PadControl::key(3));
}

TEST(BindingsParsing, badEntriesCostOnlyThemselvesAndProblemsKeepFileOrder)
{
    const auto file = BindingsFile::parse(R"({
        "bindings": [
            {"control": "key 1", "open": "a"},
            {"control": "key 2"},
            {"control": "key 3", "open": "c"},
            {"control": "button 9", "open": "d"}
        ],
        "settings": {"rotation": 45}
    })");
    EXPECT_EQ(file.problems,
              (std::vector<std::string>{
                  "settings: rotation is 0, 90, 180 or 270", "key 2: " + everyActionKey, "button 9: " + notAControl}));
    ASSERT_EQ(file.bindings.size(), 2u);
    EXPECT_EQ(file.bindings[0].press, PadAction::open("a"));
    EXPECT_EQ(file.bindings[1].press, PadAction::open("c"));
}

// ---- the duplicate rule -------------------------------------------------------------------------------

struct DuplicateCase {
    std::string name;
    std::string first;  // the "when" part of the first entry for key 3, or empty
    std::string second;  // the same for the second
    bool duplicate;
};

class Duplicates : public testing::TestWithParam<DuplicateCase> { };

TEST_P(Duplicates, secondBindingOfAControlIsRefusedOnlyWhenItsAppsOverlap)
{
    const auto entry = [](const std::string& when, const char* action) {
        return R"({"control": "key 3", )" + (when.empty() ? "" : R"("when": )" + when + ", ") + R"("open": ")" +
            action + R"("})";
    };
    const auto file = BindingsFile::parse(R"({"bindings": [)" + entry(GetParam().first, "first") + ", " +
                                          entry(GetParam().second, "second") + "]}");
    if (GetParam().duplicate) {
        EXPECT_EQ(file.problems, std::vector<std::string>{"key 3: bound twice; the first one wins"});
        ASSERT_EQ(file.bindings.size(), 1u);
        EXPECT_EQ(file.bindings[0].press, PadAction::open("first"));
    } else {
        EXPECT_TRUE(file.problems.empty()) << testing::PrintToString(file.problems);
        EXPECT_EQ(file.bindings.size(), 2u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, Duplicates,
    testing::Values(DuplicateCase{"twoGeneral", "", "", true},
                    DuplicateCase{"generalThenApp", "", R"(["Spotify"])", false},
                    DuplicateCase{"appThenGeneral", R"("Spotify")", "", false},
                    DuplicateCase{"overlapIgnoringCase", R"("Spotify")", R"(["spotify", "Music"])", true},
                    DuplicateCase{"overlapUnicodeCase", R"("ÉCRAN")", R"("écran")", true},
                    DuplicateCase{"disjointApps", R"(["Safari"])", R"(["com.apple.Safari"])", false},
                    DuplicateCase{"twoEmptyAppNames", R"("")", R"([""])", true}),
    [](const auto& row) { return row.param.name; });

TEST(BindingsParsing, duplicateOfARefusedEntryIsNoDuplicate)
{
    const auto file = BindingsFile::parse(R"({"bindings": [
        {"control": "key 4", "open": ""},
        {"control": "Key 4", "open": "x"},
        {"control": "key  4", "open": "y"},
        {"control": "key 5", "enabled": false, "open": "z"},
        {"control": "key 5", "open": "w"}
    ]})");
    EXPECT_EQ(file.problems,
              (std::vector<std::string>{"key 4: \"open\" needs a string", "key  4: bound twice; the first one wins"}));
    ASSERT_EQ(file.bindings.size(), 2u);
    EXPECT_EQ(file.bindings[0].press, PadAction::open("x"));
    EXPECT_EQ(file.bindings[1].press, PadAction::open("w"));
}

// ---- settings -----------------------------------------------------------------------------------------

struct SettingsCase {
    std::string name;
    std::string settings;
    LayoutSettings expected;
    std::vector<std::string> problems;
};

class Settings : public testing::TestWithParam<SettingsCase> { };

TEST_P(Settings, readWhatIsUsableAndReportTheRestInOrder)
{
    const auto file = BindingsFile::parse(R"({"bindings": [], "settings": )" + GetParam().settings + "}");
    EXPECT_EQ(file.settings, GetParam().expected);
    EXPECT_EQ(file.problems, GetParam().problems);
}

LayoutSettings settings(int brightness, int rotation, std::string ntfy = "", std::string roku = "",
                        std::string homeAssistant = "")
{
    return LayoutSettings{brightness, rotation, std::move(ntfy), std::move(roku), std::move(homeAssistant)};
}

const std::string badBrightness = "settings: brightness is 0\u2013100";
const std::string badRotation = "settings: rotation is 0, 90, 180 or 270";

INSTANTIATE_TEST_SUITE_P(
    Files, Settings,
    testing::Values(
        SettingsCase{"empty", "{}", settings(50, 90), {}},
        SettingsCase{"notAnObjectIsIgnored", "[1]", settings(50, 90), {}},
        SettingsCase{"nullIsIgnored", "null", settings(50, 90), {}},
        SettingsCase{
            "allSet",
            R"({"brightness": 60, "rotation": 270, "ntfy": "alerts", "roku": "10.0.0.2", "homeassistant": "http://ha:8123"})",
            settings(60, 270, "alerts", "10.0.0.2", "http://ha:8123"),
            {}},
        SettingsCase{"threeProblemsInOrder",
                     R"({"roku": 5, "rotation": 45, "brightness": 101})",
                     settings(50, 90),
                     {badBrightness, badRotation, "settings: roku isn't usable"}},
        SettingsCase{"integralFloatsCount", R"({"brightness": 60.0, "rotation": 1.8e2})", settings(60, 180), {}},
        SettingsCase{"bounds", R"({"brightness": 0, "rotation": 0})", settings(0, 0), {}},
        SettingsCase{"hundred", R"({"brightness": 100})", settings(100, 90), {}},
        SettingsCase{"negativeAndFractional",
                     R"({"brightness": -1, "rotation": 90.5})",
                     settings(50, 90),
                     {badBrightness, badRotation}},
        SettingsCase{"fullTurnIsNoRotation", R"({"rotation": 360})", settings(50, 90), {badRotation}},
        SettingsCase{"negativeRotation", R"({"rotation": -90})", settings(50, 90), {badRotation}},
        SettingsCase{"booleansAreNotNumbers",
                     R"({"brightness": true, "rotation": false})",
                     settings(50, 90),
                     {badBrightness, badRotation}},
        SettingsCase{"stringsAreNotNumbers", R"({"brightness": "60"})", settings(50, 90), {badBrightness}},
        SettingsCase{"nullIsReported",
                     R"({"brightness": null, "ntfy": null})",
                     settings(50, 90),
                     {badBrightness, "settings: ntfy isn't usable"}},
        SettingsCase{"hugeNumbers",
                     R"({"brightness": 18446744073709551615, "rotation": 1e300})",
                     settings(50, 90),
                     {badBrightness, badRotation}},
        SettingsCase{
            "textsInKeyOrder",
            R"({"homeassistant": [], "roku": {}, "ntfy": 1})",
            settings(50, 90),
            {"settings: ntfy isn't usable", "settings: roku isn't usable", "settings: homeassistant isn't usable"}},
        SettingsCase{"emptyTextsAreStrings", R"({"ntfy": "", "roku": "", "homeassistant": ""})", settings(50, 90), {}},
        SettingsCase{"trailingSlashesOnlyOffHomeAssistant",
                     R"({"homeassistant": "http://ha:8123//", "roku": "host/", "ntfy": "topic/"})",
                     settings(50, 90, "topic/", "host/", "http://ha:8123"),
                     {}},
        SettingsCase{"onlySlashes", R"({"homeassistant": "///"})", settings(50, 90), {}},
        SettingsCase{"keysAreCaseSensitive", R"({"Brightness": 5, "homeAssistant": 1})", settings(50, 90), {}}),
    [](const auto& row) { return row.param.name; });

// ---- input that must never crash ---------------------------------------------------------------------

TEST(BindingsParsingRobustness, deepNestingIsInvalidJSONNotACrash)
{
    const std::string deep(10 * 1024 * 1024, '[');
    EXPECT_EQ(BindingsFile::parse(deep).problems, std::vector<std::string>{invalid});

    std::string nestedInEntry = R"({"bindings": [{"control": "key 1", "open": "x", "deep": )";
    nestedInEntry += std::string(100000, '[') + std::string(100000, ']') + "}]}";
    EXPECT_EQ(BindingsFile::parse(nestedInEntry).problems, std::vector<std::string>{invalid});
}

TEST(BindingsParsingRobustness, modestNestingIsRead)
{
    std::string nested = R"({"bindings": [{"control": "key 1", "open": "x", "deep": )";
    nested += std::string(200, '[') + std::string(200, ']') + "}]}";
    const auto file = BindingsFile::parse(nested);
    EXPECT_TRUE(file.problems.empty());
    EXPECT_EQ(file.bindings.size(), 1u);
}

TEST(BindingsParsingRobustness, bracketsInsideStringsDoNotCountAsNesting)
{
    std::string text = R"({"bindings": [{"control": "key 1", "text": ")" + std::string(5000, '[') + R"(\"{"}]})";
    const auto file = BindingsFile::parse(text);
    EXPECT_TRUE(file.problems.empty());
    ASSERT_EQ(file.bindings.size(), 1u);
    EXPECT_EQ(file.bindings[0].press, PadAction::text(std::string(5000, '[') + "\"{"));
}

TEST(BindingsParsingRobustness, garbageAndBinaryGiveOneProblem)
{
    std::string garbage(10 * 1024 * 1024, '\0');
    for (std::size_t i = 0; i < garbage.size(); ++i)
        garbage[i] = static_cast<char>((i * 2654435761u) >> 13);
    EXPECT_EQ(BindingsFile::parse(garbage).problems, std::vector<std::string>{invalid});
    EXPECT_EQ(BindingsFile::parse(std::string_view("\0\0\0", 3)).problems, std::vector<std::string>{invalid});
}

TEST(BindingsParsingRobustness, escapedNulAndOddUnicodeSurviveAsText)
{
    const auto file = BindingsFile::parse(
        R"({"bindings": [{"control": "key 1", "name": "a\u0000b", "when": "\ud83c\udfb5", "text": "\u2028"}]})");
    EXPECT_TRUE(file.problems.empty());
    ASSERT_EQ(file.bindings.size(), 1u);
    EXPECT_EQ(file.bindings[0].name, std::string("a\0b", 3));
    EXPECT_EQ(file.bindings[0].apps, std::vector<std::string>{"\U0001F3B5"});
}

}  // namespace
}  // namespace quillon
