/*
 * Tests the adapters that publish the product's parameter model to a host. The checks cover the
 * published order, names and IDs; host writes being clamped, kept out of the undo history and
 * never announced; value texts; and adapters whose index has no entry, or that outlive the host
 * list. The second half uses real plug-in instances to check the LV2-only view: ranges in the
 * plug-in's own units, labels, discrete choices and start values. Every other format keeps the
 * plain normalised view.
 */
#include "frame/HostParameter.h"
#include "support/HostParameterNames.h"
#include "support/PluginInstance.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

namespace
{
// Expected host-facing names, one per host index.
const auto& hostOrder = HostParameterNames::inOrder;

// Counts notifications from one model parameter, to show that a host write notifies once per real
// change and never for a repeat.
struct ParameterCalls : Parameter::Listener
{
    void parameterChanged (Parameter*) override { ++count; }
    int count = 0;
};

/** Everything the framework could tell a host: parameter values and
    gestures, and processor-level parameter and gesture calls. */
struct HostSide : juce::AudioProcessorListener,
                  juce::AudioProcessorParameter::Listener
{
    // Registers on the processor and on each of its parameters, so any announcement by either path
    // increments calls.
    explicit HostSide (juce::AudioProcessor& p) : processor (p)
    {
        processor.addListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    // Unregisters from both before the processor and its parameters go; HostSide is declared after
    // the instance, so it is destroyed first.
    ~HostSide() override
    {
        processor.removeListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++calls; }
    // Only parameter-info changes count here; other processor changes are not host announcements.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        calls += details.parameterInfoChanged ? 1 : 0;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++calls; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++calls; }
    void parameterValueChanged (int, float) override { ++calls; }
    void parameterGestureChanged (int, bool) override { ++calls; }

    juce::AudioProcessor& processor;
    int calls = 0;
};
} // namespace

// Expects 21 adapters; each position's name comes from hostOrder and its reported index equals
// that position.
TEST (HostParameterBridge, PublishesTheStripParametersReversedWithoutTheReadOut)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    const auto& parameters = frame.getParameters();

    ASSERT_EQ (parameters.size(), 21);
    ASSERT_EQ (frame.getNumHostParameters(), 21);

    for (int i = 0; i < 21; ++i)
    {
        SCOPED_TRACE (i);
        auto* adapter = dynamic_cast<HostParameter*> (parameters[i]);
        ASSERT_NE (adapter, nullptr);
        EXPECT_EQ (adapter->getName (100), hostOrder[(size_t) i]);
        EXPECT_EQ (adapter->getParameterIndex(), i);
        // The wrappers read the identifier from paramID; LV2 needs it unique
        // and usable as a Turtle name, which bare digits are not.
        const auto id = juce::String (i < 10 ? "p0" : "p") + juce::String (i);
        // Index 5 gives "p05" and index 12 gives "p12", so every ID is two digits after the
        // letter.
        EXPECT_EQ (adapter->getParameterID(), id);
        EXPECT_EQ (adapter->paramID, id);
        // The adapter at host index i resolves to the model parameter with that same name.
        EXPECT_EQ (frame.getHostParameter (i), instance.product->find (hostOrder[(size_t) i]));
        EXPECT_TRUE (frame.isHostAutomatable (i));

        // The framework's defaults, where the parameter model says nothing.
        EXPECT_EQ (adapter->getLabel(), "");
        // The host default is the model's normalised default narrowed to float.
        EXPECT_EQ (adapter->getDefaultValue(), (float) frame.getHostParameter (i)->getDefaultNormalisedValue());
        EXPECT_EQ (adapter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_TRUE (adapter->isAutomatable());
        EXPECT_FALSE (adapter->isOrientationInverted());
        EXPECT_FALSE (adapter->isMetaParameter());
    }

    // A three-character limit truncates the names, so "order" at index 0 becomes "ord" and
    // hp-frequency at index 20 becomes "hp-".
    EXPECT_EQ (parameters[0]->getName (3), "ord");
    EXPECT_EQ (parameters[20]->getName (3), "hp-");

    // The name "gr" is never published at any host index.
    for (int i = 0; i < 21; ++i)
        EXPECT_NE (frame.getHostParameterName (i), "gr");
}

TEST (HostParameterBridge, HostNamesAreFixedAtPublication)
{
    TestInstance instance;
    // A display-name change after publication leaves the host name at index 6 unchanged.
    instance.product->find ("makeup")->setDisplayName ("Make-up Gain");

    EXPECT_EQ (instance.frame->getParameters()[6]->getName (100), "makeup");
}

TEST (HostParameterBridge, HostWritesAreClampedUnrecordedAndNeverEchoed)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    // A host position maps linearly over the range, so 0.3 gives 20 + 19980 × 0.3 = 5014 Hz.
    auto* adapter = frame.getParameters()[20]; // hp-frequency, 20 Hz .. 20 kHz
    auto* parameter = instance.product->find ("hp-frequency");
    ParameterCalls calls;
    parameter->addListener (&calls);
    HostSide host (frame);

    adapter->setValue (0.3f);
    EXPECT_EQ (calls.count, 1);
    EXPECT_NEAR (parameter->getValue(), 20.0 + 19980.0 * 0.3, 1e-3);

    // Writing the same position again changes nothing and sends no second notification.
    adapter->setValue (0.3f);
    EXPECT_EQ (calls.count, 1);

    // A position above 1 clamps to the top, 20000 Hz, and counts as the second change.
    adapter->setValue (1.7f);
    EXPECT_EQ (parameter->getValue(), 20000.0);
    // NaN is ignored: the value stays at the top, the adapter still reads 1, and the count stays
    // at 2.
    adapter->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (parameter->getValue(), 20000.0);
    EXPECT_EQ (adapter->getValue(), 1.0f);
    EXPECT_EQ (calls.count, 2);

    // None of the host writes above entered the undo history.
    EXPECT_FALSE (frame.getHistory().canUndo());

    // An editor-style change is recorded, and still not announced.
    frame.getHistory().beginNewTransaction ("change hp-frequency");
    parameter->setValue (500.0, &frame.getHistory(), "change hp-frequency");
    EXPECT_TRUE (frame.getHistory().canUndo());
    // (500 − 20) / 19980 ≈ 0.024024 is the position the host now reads.
    EXPECT_FLOAT_EQ (adapter->getValue(), (float) ((500.0 - 20.0) / 19980.0));

    // A host that writes back the float it reads leaves the value as it is.
    adapter->setValue (adapter->getValue());
    // The float round trip must not nudge 500 Hz, so a host echoing its read value causes no
    // drift.
    EXPECT_EQ (parameter->getValue(), 500.0);
    // The third notification is the editor write; the write-back added none.
    EXPECT_EQ (calls.count, 3);

    // Across every write in this test, nothing reached the host side.
    EXPECT_EQ (host.calls, 0);
    // Removed before calls goes out of scope, since the parameter lives on inside the instance.
    parameter->removeListener (&calls);
}

TEST (HostParameterBridge, TextsComeFromTheParameter)
{
    TestInstance instance;
    auto* adapter = instance.frame->getParameters()[12]; // gain, 0 .. 1
    auto* parameter = instance.product->find ("gain");

    adapter->setValue (0.25f);
    // The adapter forwards the model's own text for both the current value and a given position.
    EXPECT_EQ (adapter->getCurrentValueAsText(), parameter->getValueText());
    EXPECT_EQ (adapter->getText (0.25f, 100), parameter->getValueText());
    // A maximum length of 2 keeps only the first two characters of the model's text.
    EXPECT_EQ (adapter->getText (0.25f, 2), parameter->getValueText().substring (0, 2));
    EXPECT_FLOAT_EQ (adapter->getValueForText ("0.75"), 0.75f);
    // On the 0 .. 1 gain range, "7" lies past the top and clamps to 1.
    EXPECT_FLOAT_EQ (adapter->getValueForText ("7"), 1.0f);
}

TEST (HostParameterBridge, AnIndexWithoutEntryIsInert)
{
    TestInstance instance;
    // Index 21 is one past the 21 published entries.
    HostParameter stray (*instance.frame, 21);

    EXPECT_EQ (stray.getName (100), "");
    EXPECT_EQ (stray.getCurrentValueAsText(), "");
    EXPECT_EQ (stray.getValue(), 0.0f);
    EXPECT_EQ (stray.getValueForText ("0.5"), 0.0f);
    // A write to the stray adapter must simply do nothing.
    stray.setValue (0.5f);
    // A negative index has no model parameter, and index 21 is not automatable.
    EXPECT_EQ (instance.frame->getHostParameter (-1), nullptr);
    EXPECT_FALSE (instance.frame->isHostAutomatable (21));
}

TEST (HostParameterBridge, AdaptersOutliveTheHostList)
{
    // The frame empties its host list before the product and its
    // parameters go; the framework's adapters then answer nothing.
    TestInstance instance;
    auto* adapter = instance.frame->getParameters()[0];
    // Clearing the host list here stands in for the frame's teardown order.
    instance.frame->getPluginParameters().clear();

    EXPECT_EQ (adapter->getName (100), "");
    EXPECT_EQ (adapter->getValue(), 0.0f);
    // A write after the clear must not touch anything.
    adapter->setValue (1.0f);
}

//==============================================================================
// Real units: what the LV2 wrapper declares and converts through.
namespace
{
// Searches by full host name and throws when none matches, which gtest reports as a failure of the
// calling test.
juce::RangedAudioParameter& adapterNamed (PluginInstance& i, const juce::String& name)
{
    for (auto* p : i.processor->getParameters())
        if (p->getName (100) == name)
            return *dynamic_cast<juce::RangedAudioParameter*> (p);

    throw std::runtime_error ("no host parameter " + name.toStdString());
}

// Looks the model parameter up by name and dereferences it unchecked, so the name must exist.
Parameter& modelNamed (PluginInstance& i, const juce::String& name)
{
    return *i.frame.getPluginParameters().findParameter (name);
}
} // namespace

TEST (HostParameterUnits, EveryHostValueIsTheNumberThePlugInShows)
{
    // The law is the parameter's own when the host's number is the one in
    // the plug-in's value text ("-25.00db", "419.52hz", "30.00% (433.61ms)",
    // "4.00:1"), at the ends and inside the range.
    Lv2Instance i;

    for (auto* p : i.processor->getParameters())
    {
        auto& adapter = *dynamic_cast<HostParameter*> (p);

        // Discrete parameters are skipped; their texts are option names, not numbers.
        if (adapter.isDiscrete())
            continue;

        // Six positions per parameter: both ends, interior points, and 0.9995 just under the top,
        // which the ratio branch below handles.
        for (const auto n : { 0.0f, 0.13f, 0.5f, 0.87f, 0.9995f, 1.0f })
        {
            SCOPED_TRACE (adapter.getName (100) + " at " + juce::String (n));
            adapter.setValue (n);
            const auto text = adapter.getCurrentValueAsText();
            const auto host = adapter.convertFrom0to1 (n);

            // Above 1000:1 (the infinite ratio included) a host is offered
            // its range's top, which it writes as the infinite ratio.
            if (adapter.getScale().law == HostScale::Law::ratio && n >= 0.999f)
            {
                // On the ratio law, 0.9995 and 1 both give the range's top, which converts back to
                // exactly 1.
                EXPECT_EQ (host, (float) HostScale::maximumRatio);
                EXPECT_EQ (adapter.convertTo0to1 (host), 1.0f);
                continue;
            }

            // Texts carry two decimals.
            const auto shown = text.getDoubleValue();
            // getDoubleValue reads the leading number, so "30.00% (433.61ms)" gives 30. The 0.005
            // allows for two-decimal rounding, and the relative term allows for large values: at
            // 20000 the tolerance is 0.205.
            EXPECT_NEAR (host, shown, 0.005 + 1.0e-5 * std::abs (shown));

            // Converting the host value back must return the starting position almost exactly.
            EXPECT_NEAR (adapter.convertTo0to1 (host), n, 2.0e-6);
        }
    }
}

TEST (HostParameterUnits, AHostValueLandsWhereTheSameNormalisedWriteLands)
{
    struct Case
    {
        const char* name;
        float hostValue, normalised;
    };
    // Each row pairs a value in host units with the normalised position expected to reach the same
    // model value.
    const Case cases[] = { { "threshold", -25.0f, 0.5f },    { "threshold", -50.0f, 0.0f },   { "ratio", 4.0f, 0.75f },
                           { "ratio", 1000.0f, 1.0f },       { "mix", 50.0f, 0.5f },          { "gain", 7.5f, 0.75f },
                           { "pk1-gain", -7.5f, 0.25f },     { "hp-frequency", 80.0f, 0.5f }, // 20 * 16^0.5
                           { "sc-frequency", 320.0f, 1.0f }, { "eq-state", 0.0f, 0.0f },      { "ms", 1.0f, 1.0f } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + juce::String (c.hostValue));
        // Fresh instances for every case, so an earlier write cannot carry into a later
        // comparison.
        Lv2Instance lv2;
        PluginInstance normalised;

        // The LV2 wrapper converts a host's value through the range, then
        // writes the position as any host write.
        auto& lv2Adapter = adapterNamed (lv2, c.name);
        lv2Adapter.setValue (lv2Adapter.convertTo0to1 (c.hostValue));
        adapterNamed (normalised, c.name).setValue (c.normalised);

        // Exact equality: both paths must end on the same model value, not merely a close one.
        EXPECT_EQ (modelNamed (lv2, c.name).getValue(), modelNamed (normalised, c.name).getValue());
    }
}

TEST (HostParameterUnits, LabelsChoicesAndStartValuesUnderLv2Only)
{
    struct Case
    {
        const char* name;
        const char* label;
        float lowest, highest;
        bool discrete, boolean;
    };
    // Expected LV2 declarations per parameter: unit label, range ends in host units, and whether
    // it is discrete or boolean.
    const Case cases[] = { { "order", "", 0.0f, 1.0f, true, false },
                           { "compressor-state", "", 0.0f, 1.0f, true, true },
                           { "ms", "", 0.0f, 1.0f, true, false },
                           { "eq-state", "", 0.0f, 1.0f, true, true },
                           { "mix", "%", 0.0f, 100.0f, false, false },
                           { "release", "%", 0.0f, 100.0f, false, false },
                           { "makeup", "dB", 0.0f, 36.0f, false, false },
                           { "threshold", "dB", -50.0f, 0.0f, false, false },
                           { "ls-gain", "dB", -15.0f, 15.0f, false, false },
                           { "ratio", ":1", 1.0f, 1000.0f, false, false },
                           { "pk1-frequency", "Hz", 80.0f, 2200.0f, false, false },
                           { "sc-frequency", "Hz", 20.0f, 320.0f, false, false } };

    Lv2Instance lv2;
    PluginInstance other;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& adapter = adapterNamed (lv2, c.name);
        EXPECT_EQ (adapter.getLabel(), c.label);
        EXPECT_FLOAT_EQ (adapter.getNormalisableRange().start, c.lowest);
        EXPECT_FLOAT_EQ (adapter.getNormalisableRange().end, c.highest);
        EXPECT_EQ (adapter.isDiscrete(), c.discrete);
        EXPECT_EQ (adapter.isBoolean(), c.boolean);
        // Discrete parameters declare 2 steps; continuous ones keep the framework default.
        EXPECT_EQ (adapter.getNumSteps(), c.discrete ? 2 : juce::AudioProcessor::getDefaultNumParameterSteps());
        // What a fresh instance holds, not the parameter's own default:
        // the side-chain band starts at 20 Hz although its default is 80.
        EXPECT_EQ (adapter.getDefaultValue(), adapter.getValue());

        // Every other format keeps the normalised view it had.
        auto& plain = adapterNamed (other, c.name);
        // The same parameters outside LV2: no label, a 0 .. 1 range, not discrete, and the model's
        // normalised default.
        EXPECT_EQ (plain.getLabel(), "");
        EXPECT_EQ (plain.getNormalisableRange().start, 0.0f);
        EXPECT_EQ (plain.getNormalisableRange().end, 1.0f);
        EXPECT_FALSE (plain.isDiscrete());
        EXPECT_EQ (plain.getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_EQ (plain.getDefaultValue(), (float) modelNamed (other, c.name).getDefaultNormalisedValue());
    }

    // The choices are labelled with their options' names.
    EXPECT_EQ (adapterNamed (lv2, "order").getText (0.0f, 100), "ce");
    EXPECT_EQ (adapterNamed (lv2, "order").getText (1.0f, 100), "ec");
    EXPECT_EQ (adapterNamed (lv2, "eq-state").getText (0.0f, 100), "bypassed");
    // The side-chain band shows the gap: its host default, the fresh value, differs from the
    // model's normalised default.
    EXPECT_NE (adapterNamed (lv2, "sc-frequency").getDefaultValue(),
               (float) modelNamed (lv2, "sc-frequency").getDefaultNormalisedValue());
}
