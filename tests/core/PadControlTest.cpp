#include "core/PadControl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace quillon {
namespace {

struct ControlNameCase {
    std::string text;
    std::optional<PadControl> expected;
};

class ControlNameReading : public testing::TestWithParam<ControlNameCase> { };

TEST_P(ControlNameReading, readsOnlyWhatTheGrammarAccepts)
{
    EXPECT_EQ(PadControl::fromConfigName(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

INSTANTIATE_TEST_SUITE_P(
    ControlNames, ControlNameReading,
    testing::Values(
        // Case, spaces and signs that still name key 1.
        ControlNameCase{"key 1", PadControl::key(1)}, ControlNameCase{"Key 1", PadControl::key(1)},
        ControlNameCase{"KEY 1", PadControl::key(1)}, ControlNameCase{"  key   1  ", PadControl::key(1)},
        ControlNameCase{"key +1", PadControl::key(1)}, ControlNameCase{"key 01", PadControl::key(1)},
        ControlNameCase{"key 6", PadControl::key(6)},
        // Close misses.
        ControlNameCase{"key1", std::nullopt}, ControlNameCase{"key 7", std::nullopt},
        ControlNameCase{"key 0", std::nullopt}, ControlNameCase{"key -1", std::nullopt},
        ControlNameCase{"key 1.0", std::nullopt}, ControlNameCase{"key one", std::nullopt},
        ControlNameCase{"key 1 2", std::nullopt}, ControlNameCase{"key +-1", std::nullopt},
        ControlNameCase{"key ++1", std::nullopt}, ControlNameCase{"key +", std::nullopt},
        ControlNameCase{"key 99999999999999999999", std::nullopt}, ControlNameCase{"key\t1", std::nullopt},
        ControlNameCase{"key\u00a01", std::nullopt}, ControlNameCase{"", std::nullopt},
        ControlNameCase{"key", std::nullopt},
        // Buttons.
        ControlNameCase{"button 3", PadControl::button(3)}, ControlNameCase{"Button 1", PadControl::button(1)},
        ControlNameCase{"button 4", std::nullopt}, ControlNameCase{"button 0", std::nullopt},
        // Knobs.
        ControlNameCase{"Left Knob", PadControl::knob(Knob::left)},
        ControlNameCase{"middle knob", PadControl::knob(Knob::middle)},
        ControlNameCase{"RIGHT KNOB", PadControl::knob(Knob::right)}, ControlNameCase{"knob left", std::nullopt},
        ControlNameCase{"left-knob", std::nullopt}, ControlNameCase{"center knob", std::nullopt},
        ControlNameCase{"left knob x", std::nullopt}, ControlNameCase{"left knobs", std::nullopt},
        // Lower-casing is Unicode's: the Kelvin sign lower-cases to a plain k.
        ControlNameCase{"\u212Aey 2", PadControl::key(2)}));

TEST(PadControlNames, everyControlReadsBackFromItsConfigName)
{
    for (const PadControl& control : PadControl::all()) {
        EXPECT_EQ(PadControl::fromConfigName(control.configName()), control) << control.configName();
    }
}

TEST(PadControlNames, allListsTwelveDistinctControlsInDisplayOrder)
{
    const auto& all = PadControl::all();
    ASSERT_EQ(all.size(), 12u);
    EXPECT_EQ(all.front(), PadControl::key(1));
    EXPECT_EQ(all[6], PadControl::button(1));
    EXPECT_EQ(all.back(), PadControl::knob(Knob::right));
    std::unordered_set<PadControl> distinct(all.begin(), all.end());
    EXPECT_EQ(distinct.size(), 12u);
}

TEST(PadControlNames, configNameAndDescriptionDifferOnlyInCapitals)
{
    struct Row {
        PadControl control;
        const char* configName;
        const char* description;
        bool isKnob;
    };
    const Row rows[] = {
        {PadControl::key(1), "key 1", "Key 1", false},
        {PadControl::button(2), "button 2", "Button 2", false},
        {PadControl::knob(Knob::left), "left knob", "Left Knob", true},
        {PadControl::knob(Knob::middle), "middle knob", "Middle Knob", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.control.configName(), row.configName);
        EXPECT_EQ(row.control.description(), row.description);
        EXPECT_EQ(row.control.isKnob(), row.isKnob);
    }
}

TEST(PadControlNames, keysAndButtonsOfTheSameNumberAreDifferentControls)
{
    EXPECT_NE(PadControl::key(1), PadControl::button(1));
    EXPECT_NE(PadControl::knob(Knob::left), PadControl::knob(Knob::right));
}

TEST(KnobNames, rawValuesAreExactAndLabelsCapitalised)
{
    EXPECT_EQ(knob::fromRawValue("middle"), Knob::middle);
    EXPECT_EQ(knob::fromRawValue("Middle"), std::nullopt);
    EXPECT_EQ(knob::fromRawValue("middle "), std::nullopt);
    EXPECT_EQ(knob::label(Knob::right), "Right");
    ASSERT_EQ(knob::allCases.size(), 3u);
    EXPECT_EQ(knob::allCases.front(), Knob::left);
}

TEST(PadInputs, descriptionsAndControls)
{
    struct Row {
        PadInput input;
        const char* description;
        PadControl control;
    };
    const Row rows[] = {
        {PadInput::key(3, true), "Key 3 down", PadControl::key(3)},
        {PadInput::key(3, false), "Key 3 up", PadControl::key(3)},
        {PadInput::button(2, true), "Button 2 down", PadControl::button(2)},
        {PadInput::button(2, false), "Button 2 up", PadControl::button(2)},
        {PadInput::knobPress(Knob::middle, true), "Middle knob pressed", PadControl::knob(Knob::middle)},
        {PadInput::knobPress(Knob::left, false), "Left knob released", PadControl::knob(Knob::left)},
        {PadInput::knobTurn(Knob::right, 1), "Right knob +", PadControl::knob(Knob::right)},
        {PadInput::knobTurn(Knob::right, 5), "Right knob +", PadControl::knob(Knob::right)},
        // A still knob reads as a left turn, with the minus sign, never a hyphen.
        {PadInput::knobTurn(Knob::middle, 0), "Middle knob \u2212", PadControl::knob(Knob::middle)},
        {PadInput::knobTurn(Knob::left, -3), "Left knob \u2212", PadControl::knob(Knob::left)},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.input.description(), row.description);
        EXPECT_EQ(row.input.control(), row.control) << row.description;
    }
}

TEST(PadInputs, equalityLooksAtCaseAndPayload)
{
    EXPECT_EQ(PadInput::key(1, true), PadInput::key(1, true));
    EXPECT_NE(PadInput::key(1, true), PadInput::key(1, false));
    EXPECT_NE(PadInput::key(1, true), PadInput::button(1, true));
    EXPECT_NE(PadInput::knobTurn(Knob::left, 1), PadInput::knobTurn(Knob::left, 2));
}

}  // namespace
}  // namespace quillon
