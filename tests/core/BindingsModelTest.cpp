#include "BindingsPrinting.h"
#include "core/Bindings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

const PadBinding knobWithEverything(PadControl::knob(Knob::right), "Tracks", {},
                                    PadAction::system(SystemKey::playpause), PadAction::system(SystemKey::previous),
                                    PadAction::system(SystemKey::next));

TEST(BindingActions, turnSignAndPressStateChooseTheAction)
{
    struct Row {
        PadInput input;
        std::optional<PadAction> expected;
    };
    const Row rows[] = {
        {PadInput::knobTurn(Knob::right, 1), PadAction::system(SystemKey::next)},
        {PadInput::knobTurn(Knob::right, 40), PadAction::system(SystemKey::next)},
        {PadInput::knobTurn(Knob::right, 0), PadAction::system(SystemKey::previous)},
        {PadInput::knobTurn(Knob::right, -2), PadAction::system(SystemKey::previous)},
        {PadInput::knobPress(Knob::right, true), PadAction::system(SystemKey::playpause)},
        {PadInput::knobPress(Knob::right, false), std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(knobWithEverything.action(row.input), row.expected) << row.input.description();
}

TEST(BindingActions, releasesNeverRunAnything)
{
    const PadBinding key(PadControl::key(1), "Key 1", {}, PadAction::open("Notes"));
    EXPECT_EQ(key.action(PadInput::key(1, true)), PadAction::open("Notes"));
    EXPECT_EQ(key.action(PadInput::key(1, false)), std::nullopt);
    const PadBinding button(PadControl::button(1), "Button 1", {}, PadAction::open("Notes"));
    EXPECT_EQ(button.action(PadInput::button(1, true)), PadAction::open("Notes"));
    EXPECT_EQ(button.action(PadInput::button(1, false)), std::nullopt);
}

TEST(BindingActions, missingActionsGiveNone)
{
    const PadBinding turnsOnly(
        PadControl::knob(Knob::middle), "M", {}, std::nullopt, PadAction::system(SystemKey::volumedown));
    EXPECT_EQ(turnsOnly.action(PadInput::knobPress(Knob::middle, true)), std::nullopt);
    EXPECT_EQ(turnsOnly.action(PadInput::knobTurn(Knob::middle, 1)), std::nullopt);
    EXPECT_EQ(turnsOnly.action(PadInput::knobTurn(Knob::middle, 0)), PadAction::system(SystemKey::volumedown));
}

TEST(BindingModel, appsAreLowerCasedOnConstructionAndLookStartsAbsent)
{
    const PadBinding binding(PadControl::key(3), "Like", {"Spotify", "com.apple.Safari", "ÉDITEUR"});
    EXPECT_EQ(binding.apps, (std::vector<std::string>{"spotify", "com.apple.safari", "éditeur"}));
    EXPECT_EQ(binding.icon, std::nullopt);
    EXPECT_EQ(binding.color, std::nullopt);
}

TEST(BindingModel, equalityLooksAtEveryField)
{
    const PadBinding base(PadControl::key(1), "A", {"x"}, PadAction::open("n"));
    PadBinding other = base;
    EXPECT_EQ(base, other);
    other.color = "#000000";
    EXPECT_NE(base, other);
    other = base;
    other.icon = "*";
    EXPECT_NE(base, other);
    other = base;
    other.turnLeft = PadAction::open("n");
    EXPECT_NE(base, other);
    EXPECT_NE(PadAction::open("x"), PadAction::shell("x"));
    EXPECT_NE(PadAction::roku(RokuCommand::key("12")), PadAction::roku(RokuCommand::launch("12")));
}

TEST(ActionDescriptions, eachKindHasItsTextForm)
{
    const auto request = HTTPRequest{*URL::parse("https://example.com/a"), "POST", std::nullopt, {}};
    struct Row {
        PadAction action;
        const char* description;
    };
    const Row rows[] = {
        {PadAction::shell("ls -l"), "$ ls -l"},
        {PadAction::open("Notes"), "open Notes"},
        {PadAction::keystroke("cmd shift 4"), "send cmd shift 4"},
        {PadAction::text("hi"), "type \"hi\""},
        {PadAction::system(SystemKey::mute), "mute"},
        {PadAction::system(SystemKey::brightnessdown), "brightnessdown"},
        {PadAction::shortcut("Lights Off"), "shortcut Lights Off"},
        {PadAction::http(request), "POST https://example.com/a"},
        {PadAction::roku(RokuCommand::key("Power")), "Roku Power"},
        {PadAction::roku(RokuCommand::launch("12")), "Roku app 12"},
        {PadAction::homeAssistant("lights"), "Home Assistant lights"},
        {PadAction::ntfy("Hello"), "ntfy \"Hello\""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.action.description(), row.description);
}

TEST(ActionKinds, kindFollowsTheCaseOrder)
{
    EXPECT_EQ(PadAction::shell("x").kind(), PadAction::Kind::shell);
    EXPECT_EQ(PadAction::http(HTTPRequest{*URL::parse("http://x"), "GET", std::nullopt, {}}).kind(),
              PadAction::Kind::http);
    EXPECT_EQ(PadAction::ntfy("x").kind(), PadAction::Kind::ntfy);
    EXPECT_EQ(PadAction::homeAssistant("x").kind(), PadAction::Kind::homeAssistant);
}

TEST(SystemKeys, rawValuesAreExactAndInTheirListedOrder)
{
    std::string joined;
    for (SystemKey key : systemKey::allCases)
        joined += std::string(systemKey::rawValue(key)) + ",";
    EXPECT_EQ(joined, "volumeup,volumedown,mute,playpause,next,previous,brightnessup,brightnessdown,");
    for (SystemKey key : systemKey::allCases)
        EXPECT_EQ(systemKey::fromRawValue(systemKey::rawValue(key)), key);
    EXPECT_EQ(systemKey::fromRawValue("Mute"), std::nullopt);
    EXPECT_EQ(systemKey::fromRawValue(""), std::nullopt);
}

TEST(KnobTurns, shorthandsTurnTheirLevelBothWays)
{
    EXPECT_EQ(knobTurn::fromRawValue("volume"), KnobTurn::volume);
    EXPECT_EQ(knobTurn::fromRawValue("Volume"), std::nullopt);
    EXPECT_EQ(knobTurn::up(KnobTurn::volume), SystemKey::volumeup);
    EXPECT_EQ(knobTurn::down(KnobTurn::volume), SystemKey::volumedown);
    EXPECT_EQ(knobTurn::up(KnobTurn::brightness), SystemKey::brightnessup);
    EXPECT_EQ(knobTurn::down(KnobTurn::brightness), SystemKey::brightnessdown);
}

TEST(DefaultBindings, middleKnobRunsTheVolumeAndNothingElseIsBound)
{
    const BindingsFile file = BindingsFile::defaults();
    EXPECT_TRUE(file.problems.empty());
    EXPECT_EQ(file.settings, LayoutSettings{});
    ASSERT_EQ(file.bindings.size(), 1u);
    const PadBinding& volume = file.bindings[0];
    EXPECT_EQ(volume.name, "Volume");
    EXPECT_TRUE(volume.apps.empty());
    EXPECT_EQ(volume.icon, std::nullopt);
    EXPECT_EQ(volume.color, std::nullopt);

    const auto act = [&](const PadInput& input) -> std::optional<PadAction> {
        auto binding = file.binding(input.control(), {});
        return binding ? binding->action(input) : std::nullopt;
    };
    EXPECT_EQ(act(PadInput::knobTurn(Knob::middle, 1)), PadAction::system(SystemKey::volumeup));
    EXPECT_EQ(act(PadInput::knobTurn(Knob::middle, -1)), PadAction::system(SystemKey::volumedown));
    EXPECT_EQ(act(PadInput::knobPress(Knob::middle, true)), PadAction::system(SystemKey::mute));
    for (const PadControl& control : PadControl::all()) {
        if (control == PadControl::knob(Knob::middle)) continue;
        EXPECT_EQ(file.binding(control, {}), std::nullopt) << control.configName();
    }
}

TEST(LayoutDefaults, settingsStartAtHalfBrightnessAndAQuarterTurn)
{
    const LayoutSettings settings;
    EXPECT_EQ(settings.brightness, 50);
    EXPECT_EQ(settings.rotation, 90);
    EXPECT_TRUE(settings.ntfy.empty() && settings.roku.empty() && settings.homeAssistant.empty());
    EXPECT_EQ(BindingsFile({}, {"x"}).settings, settings);
}

}  // namespace
}  // namespace quillon
