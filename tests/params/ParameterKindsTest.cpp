/*
 * Tests the parameter kinds: the text each shows for a value, what typed text sets through
 * ParameterTextEntry, and for decibels the linear gain. Cases form a table of rows, each naming a
 * Make for the kind, a start value, and optional typed text and expected results; the loop checks
 * only the fields a row sets. Later tests cover construction defaults, ranges and wheel steps, and
 * typed text as one undoable edit.
 */
#include "params/DBParameter.h"
#include "params/OnOffParameter.h"
#include "params/ParameterTextEntry.h"
#include "params/PercentageParameter.h"
#include "params/RatioParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>

namespace
{
using Make = std::function<std::unique_ptr<SimpleParameter>()>;

// Argument orders differ by kind: SimpleParameter and DBParameter take name, minimum, maximum,
// default, while PercentageParameter takes name, default, minimum, maximum.
const Make simple = [] { return std::make_unique<SimpleParameter> ("level", -1.0, 1.0, 0.0); };
const Make db = [] { return std::make_unique<DBParameter> ("gain", -200.0, 36.0, 0.0); };
const Make ratio = [] { return std::make_unique<RatioParameter> ("ratio", 0.0); };
const Make percent = [] { return std::make_unique<PercentageParameter> ("mix", 0.0, 0.0, 1.0); };
const Make onOff = [] { return std::make_unique<OnOffParameter> ("mono", false); };

// One row: a parameter kind at a value, optionally typed text, and what must
// come out: the text shown, the value after typing, the linear gain.
struct Case
{
    const char* label;
    Make make;
    double value;
    // Each unset field skips its check in the loop.
    std::optional<juce::String> typed = {};
    std::optional<juce::String> text = {};
    std::optional<double> valueAfter = {};
    std::optional<double> linearGain = {};
};
} // namespace

TEST (ParameterKinds, ValueTextAndTypedText)
{
    // Ratio values show as 1 / (1 − value): 0.75 gives 4.00:1, 0.9 gives 10.00:1, 0 gives 1.00:1
    // and 1 gives inf:1; the typed rows invert this, so "2" sets 0.5 and "0" gives −inf, clamped
    // to 0.
    const Case cases[] = {
        // what is shown
        { "simple 0.5", simple, 0.5, {}, "0.50" },
        { "simple -0.004 keeps its sign", simple, -0.004, {}, "-0.00" },
        { "simple ties round up", simple, 0.125, {}, "0.13" },
        { "db -3.5", db, -3.5, {}, "-3.50db" },
        { "db 0", db, 0.0, {}, "0.00db", {}, 1.0 },
        { "db -6.0206", db, -6.0206, {}, "-6.02db", {}, 0.5 },
        { "ratio 0.75", ratio, 0.75, {}, "4.00:1" },
        { "ratio 0", ratio, 0.0, {}, "1.00:1" },
        { "ratio 0.9", ratio, 0.9, {}, "10.00:1" },
        { "ratio 1", ratio, 1.0, {}, "inf:1" },
        { "percent 0.5", percent, 0.5, {}, "50.00%" },
        { "on/off 0", onOff, 0.0, {}, "off" },
        { "on/off 1", onOff, 1.0, {}, "on" },
        { "on/off 0.3 reads as the second option", onOff, 0.3, {}, "on" },

        // what typing gives, through the setter and its clamp
        { "db typed with unit", db, 0.0, "-12 db", {}, -12.0, std::pow (10.0, -12.0 / 20.0) },
        { "ratio typed 4:1", ratio, 0.0, "4:1", {}, 0.75 },
        { "ratio typed 2", ratio, 0.0, "2", {}, 0.5 },
        { "ratio typed 1", ratio, 0.5, "1", {}, 0.0 },
        { "ratio typed 0 clamps -inf to 1:1", ratio, 0.5, "0", {}, 0.0 },
        { "ratio typed inf", ratio, 0.0, "inf:1", {}, 1.0 },
        { "ratio typed text without number", ratio, 0.5, "hard", {}, 0.0 },
        { "percent typed 25%", percent, 0.0, "25%", {}, 0.25 },
        { "percent typed beyond range clamps", percent, 0.0, "150%", {}, 1.0 },
        { "on/off typed ON", onOff, 0.0, "ON", {}, 1.0 },
        { "on/off typed off", onOff, 1.0, "Off", {}, 0.0 },
        { "on/off typed maybe", onOff, 1.0, "maybe", {}, 1.0 },
        { "simple typed text without number", simple, 0.5, "abc", {}, 0.0 },
        { "simple typed nan changes nothing", simple, 0.5, "nan", {}, 0.5 },
        { "percent typed nan changes nothing", percent, 0.5, "nan%", {}, 0.5 },
        { "ratio typed nan changes nothing", ratio, 0.5, "nan", {}, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        auto p = c.make();
        // Sets the start value with no history.
        p->setValue (c.value);

        if (c.typed)
            ParameterTextEntry::commit (p.get(), *c.typed, nullptr, {}, nullptr);

        if (c.text)
        {
            EXPECT_EQ (p->getValueText(), *c.text);
        }

        if (c.valueAfter)
        {
            EXPECT_DOUBLE_EQ (p->getValue(), *c.valueAfter);
        }

        if (c.linearGain)
        {
            auto* dbParameter = dynamic_cast<DBParameter*> (p.get());
            ASSERT_NE (dbParameter, nullptr);
            // −6.0206 dB gives a linear gain of about 0.5, since 10^(−6.0206 / 20) ≈ 0.5.
            EXPECT_NEAR (dbParameter->getLinearGain(), *c.linearGain, 1.0e-5);
            // Modulation starts from the gain, not from the decibels.
            EXPECT_NEAR (dbParameter->getModulationBase(), *c.linearGain, 1.0e-5);
        }
    }
}

TEST (ParameterKinds, DecibelGainIsDerivedFromTheDefaultAtConstruction)
{
    // The base constructor sets the default before the decibel class exists;
    // the gain must still match it.
    DBParameter p ("out", -24.0, 24.0, -6.0206);
    // The −6.0206 dB default yields a gain of about 0.5.
    EXPECT_NEAR (p.getLinearGain(), 0.5, 1.0e-5);
    EXPECT_NEAR (p.getModulationBase(), 0.5f, 1.0e-5f);
    // A decibel parameter is not additive, shows the "volume" icon and draws its bar from zero.
    EXPECT_FALSE (p.isAdditive());
    EXPECT_EQ (p.getIconName(), "volume");
    EXPECT_TRUE (p.drawsBarFromZero());
}

TEST (ParameterKinds, RangesDefaultsAndSteps)
{
    // Arguments are default 0.3, minimum −1 and maximum 2.
    PercentageParameter percent ("attack", 0.3, -1.0, 2.0);
    EXPECT_EQ (percent.getMinimum(), -1.0);
    EXPECT_EQ (percent.getMaximum(), 2.0);
    EXPECT_EQ (percent.getValue(), 0.3);
    EXPECT_TRUE (percent.drawsBarFromZero());
    // Ten wheel notches across the range, a hundred with a modifier.
    EXPECT_DOUBLE_EQ (percent.getStepSize ({}, true), 0.1);
    EXPECT_DOUBLE_EQ (percent.getStepSize (juce::ModifierKeys::shiftModifier, true), 0.01);

    RatioParameter ratio ("ratio", 0.5);
    EXPECT_EQ (ratio.getMinimum(), 0.0);
    EXPECT_EQ (ratio.getMaximum(), 1.0);
    EXPECT_EQ (ratio.getValue(), 0.5);
    EXPECT_FALSE (ratio.drawsBarFromZero());
    EXPECT_DOUBLE_EQ (ratio.getStepSize ({}, true), 0.1);

    OnOffParameter on ("sync", true), off ("sync", false);
    // An on/off parameter built with true has value and default 1.
    EXPECT_EQ (on.getValue(), 1.0);
    EXPECT_EQ (on.getDefault(), 1.0);
    EXPECT_EQ (off.getValue(), 0.0);
    // Exactly two options: "off" with value 0 and "on" with value 1.
    ASSERT_EQ (on.getOptions().size(), 2);
    EXPECT_EQ (on.getOptions()[0]->getName(), "off");
    EXPECT_EQ (on.getOptions()[0]->getOptionValue(), 0.0);
    EXPECT_EQ (on.getOptions()[1]->getName(), "on");
    EXPECT_EQ (on.getOptions()[1]->getOptionValue(), 1.0);
}

TEST (ParameterKinds, TypedTextIsOneUndoableEdit)
{
    juce::UndoManager history;
    RatioParameter p ("ratio", 0.0);

    // A commit that changes the value returns true and records a quoted "change" step.
    EXPECT_TRUE (ParameterTextEntry::commit (&p, "4:1", &history, "Ratio", nullptr));
    EXPECT_EQ (p.getValue(), 0.75);
    EXPECT_EQ (history.getUndoDescription(), "change \"Ratio\"");

    // The same text again changes nothing and records nothing.
    EXPECT_FALSE (ParameterTextEntry::commit (&p, "4", &history, "Ratio", nullptr));
    EXPECT_EQ (history.getNumActionsInCurrentTransaction(), 1);

    // Undo takes the ratio back to 0.
    history.undo();
    EXPECT_EQ (p.getValue(), 0.0);
}
