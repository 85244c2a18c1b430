#include "BindingsPrinting.h"
#include "core/Bindings.h"

#include <gtest/gtest.h>

namespace quillon {
namespace {

// Key 3: a binding for Spotify listed before the general one, then more for other apps.
BindingsFile layout()
{
    return BindingsFile::parse(R"({"bindings": [
        {"control": "key 3", "when": "Spotify", "name": "spotify", "open": "a"},
        {"control": "key 3", "name": "general", "open": "b"},
        {"control": "key 3", "when": ["com.apple.Finder", "Éditeur"], "name": "finder", "open": "c"},
        {"control": "key 3", "when": "safari", "name": "safari name", "open": "d"},
        {"control": "key 3", "when": "com.apple.safari", "name": "safari id", "open": "e"},
        {"control": "key 4", "when": "Spot", "name": "spot", "open": "f"},
        {"control": "key 5", "when": "", "name": "empty app", "open": "g"},
        {"control": "key 6", "when": "Spotify", "name": "spotify only", "open": "h"}
    ]})");
}

struct Resolution {
    std::string name;
    PadControl control;
    std::vector<std::string> frontmost;
    std::optional<std::string> chosen;  // the chosen binding's name
};

class Resolutions : public testing::TestWithParam<Resolution> { };

TEST_P(Resolutions, chooseTheBindingInForce)
{
    static const BindingsFile file = layout();
    ASSERT_TRUE(file.problems.empty()) << testing::PrintToString(file.problems);
    const auto binding = file.binding(GetParam().control, GetParam().frontmost);
    EXPECT_EQ(binding ? std::optional(binding->name) : std::nullopt, GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Bindings, Resolutions,
    testing::Values(
        Resolution{"unboundControl", PadControl::button(1), {"Spotify"}, std::nullopt},
        Resolution{
            "appBindingBeatsEarlierOrLaterGeneral", PadControl::key(3), {"Spotify", "com.spotify.client"}, "spotify"},
        Resolution{"otherAppGetsTheGeneral", PadControl::key(3), {"Safari Technology Preview"}, "general"},
        Resolution{"nothingInFrontGetsTheGeneral", PadControl::key(3), {}, "general"},
        Resolution{"bundleIdMatchesIgnoringCase", PadControl::key(3), {"Finder", "com.apple.finder"}, "finder"},
        Resolution{"frontNameIsLowerCasedUnicodeAware", PadControl::key(3), {"ÉDITEUR"}, "finder"},
        Resolution{"firstMatchingAppBindingWins", PadControl::key(3), {"Safari", "com.apple.Safari"}, "safari name"},
        Resolution{"idAloneMatchesTheLaterBinding", PadControl::key(3), {"Web", "com.apple.Safari"}, "safari id"},
        Resolution{"noPrefixMatching", PadControl::key(4), {"Spotify"}, std::nullopt},
        Resolution{"emptyAppIsNeverGeneral", PadControl::key(5), {}, std::nullopt},
        Resolution{"emptyAppMatchesOnlyAnEmptyName", PadControl::key(5), {""}, "empty app"},
        Resolution{"appOnlyBindingWithOtherAppInFront", PadControl::key(6), {"Music"}, std::nullopt},
        Resolution{"appOnlyBindingWithNothingInFront", PadControl::key(6), {}, std::nullopt},
        Resolution{"appOnlyBindingWithItsAppInFront", PadControl::key(6), {"SPOTIFY"}, "spotify only"},
        Resolution{"otherControlsAreNotConsidered", PadControl::button(3), {"Spotify"}, std::nullopt}),
    [](const auto& row) { return row.param.name; });

TEST(BindingResolution, inputTurnsIntoTheActionOfTheChosenBinding)
{
    const BindingsFile file = BindingsFile::parse(R"({"bindings": [
        {"control": "right knob", "turn": "volume"},
        {"control": "right knob", "when": "Spotify", "left": {"system": "previous"}, "right": {"system": "next"}}
    ]})");
    const auto act = [&](const PadInput& input, std::vector<std::string> front) -> std::optional<PadAction> {
        auto binding = file.binding(input.control(), front);
        return binding ? binding->action(input) : std::nullopt;
    };
    EXPECT_EQ(act(PadInput::knobTurn(Knob::right, 2), {"Spotify"}), PadAction::system(SystemKey::next));
    EXPECT_EQ(act(PadInput::knobTurn(Knob::right, 2), {"Terminal"}), PadAction::system(SystemKey::volumeup));
    // The Spotify binding has no press, and the general one does not stand in for it.
    EXPECT_EQ(act(PadInput::knobPress(Knob::right, true), {"Spotify"}), std::nullopt);
    EXPECT_EQ(act(PadInput::knobTurn(Knob::left, 2), {"Spotify"}), std::nullopt);
}

}  // namespace
}  // namespace quillon
