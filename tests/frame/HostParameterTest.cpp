#include "frame/HostParameter.h"
#include "support/HostParameterNames.h"
#include "support/TestProduct.h"

#include <gtest/gtest.h>

namespace
{
const auto& hostOrder = HostParameterNames::inOrder;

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
    explicit HostSide (juce::AudioProcessor& p) : processor (p)
    {
        processor.addListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }

    ~HostSide() override
    {
        processor.removeListener (this);

        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++calls; }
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
        EXPECT_EQ (adapter->getParameterID(), id);
        EXPECT_EQ (adapter->paramID, id);
        EXPECT_EQ (frame.getHostParameter (i), instance.product->find (hostOrder[(size_t) i]));
        EXPECT_TRUE (frame.isHostAutomatable (i));

        // The framework's defaults, where the parameter model says nothing.
        EXPECT_EQ (adapter->getLabel(), "");
        EXPECT_EQ (adapter->getDefaultValue(), (float) frame.getHostParameter (i)->getDefaultNormalisedValue());
        EXPECT_EQ (adapter->getNumSteps(), juce::AudioProcessor::getDefaultNumParameterSteps());
        EXPECT_TRUE (adapter->isAutomatable());
        EXPECT_FALSE (adapter->isOrientationInverted());
        EXPECT_FALSE (adapter->isMetaParameter());
    }

    EXPECT_EQ (parameters[0]->getName (3), "ord");
    EXPECT_EQ (parameters[20]->getName (3), "hp-");

    for (int i = 0; i < 21; ++i)
        EXPECT_NE (frame.getHostParameterName (i), "gr");
}

TEST (HostParameterBridge, HostNamesAreFixedAtPublication)
{
    TestInstance instance;
    instance.product->find ("makeup")->setDisplayName ("Make-up Gain");

    EXPECT_EQ (instance.frame->getParameters()[6]->getName (100), "makeup");
}

TEST (HostParameterBridge, HostWritesAreClampedUnrecordedAndNeverEchoed)
{
    TestInstance instance;
    auto& frame = *instance.frame;
    auto* adapter = frame.getParameters()[20]; // hp-frequency, 20 Hz .. 20 kHz
    auto* parameter = instance.product->find ("hp-frequency");
    ParameterCalls calls;
    parameter->addListener (&calls);
    HostSide host (frame);

    adapter->setValue (0.3f);
    EXPECT_EQ (calls.count, 1);
    EXPECT_NEAR (parameter->getValue(), 20.0 + 19980.0 * 0.3, 1e-3);

    adapter->setValue (0.3f);
    EXPECT_EQ (calls.count, 1);

    adapter->setValue (1.7f);
    EXPECT_EQ (parameter->getValue(), 20000.0);
    adapter->setValue (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (parameter->getValue(), 20000.0);
    EXPECT_EQ (adapter->getValue(), 1.0f);
    EXPECT_EQ (calls.count, 2);

    EXPECT_FALSE (frame.getHistory().canUndo());

    // An editor-style change is recorded, and still not announced.
    frame.getHistory().beginNewTransaction ("change hp-frequency");
    parameter->setValue (500.0, &frame.getHistory(), "change hp-frequency");
    EXPECT_TRUE (frame.getHistory().canUndo());
    EXPECT_FLOAT_EQ (adapter->getValue(), (float) ((500.0 - 20.0) / 19980.0));

    // A host that writes back the float it reads leaves the value as it is.
    adapter->setValue (adapter->getValue());
    EXPECT_EQ (parameter->getValue(), 500.0);
    EXPECT_EQ (calls.count, 3);

    EXPECT_EQ (host.calls, 0);
    parameter->removeListener (&calls);
}

TEST (HostParameterBridge, TextsComeFromTheParameter)
{
    TestInstance instance;
    auto* adapter = instance.frame->getParameters()[12]; // gain, 0 .. 1
    auto* parameter = instance.product->find ("gain");

    adapter->setValue (0.25f);
    EXPECT_EQ (adapter->getCurrentValueAsText(), parameter->getValueText());
    EXPECT_EQ (adapter->getText (0.25f, 100), parameter->getValueText());
    EXPECT_EQ (adapter->getText (0.25f, 2), parameter->getValueText().substring (0, 2));
    EXPECT_FLOAT_EQ (adapter->getValueForText ("0.75"), 0.75f);
    EXPECT_FLOAT_EQ (adapter->getValueForText ("7"), 1.0f);
}

TEST (HostParameterBridge, AnIndexWithoutEntryIsInert)
{
    TestInstance instance;
    HostParameter stray (*instance.frame, 21);

    EXPECT_EQ (stray.getName (100), "");
    EXPECT_EQ (stray.getCurrentValueAsText(), "");
    EXPECT_EQ (stray.getValue(), 0.0f);
    EXPECT_EQ (stray.getValueForText ("0.5"), 0.0f);
    stray.setValue (0.5f);
    EXPECT_EQ (instance.frame->getHostParameter (-1), nullptr);
    EXPECT_FALSE (instance.frame->isHostAutomatable (21));
}

TEST (HostParameterBridge, AdaptersOutliveTheHostList)
{
    // The frame empties its host list before the product and its
    // parameters go; the framework's adapters then answer nothing.
    TestInstance instance;
    auto* adapter = instance.frame->getParameters()[0];
    instance.frame->getPluginParameters().clear();

    EXPECT_EQ (adapter->getName (100), "");
    EXPECT_EQ (adapter->getValue(), 0.0f);
    adapter->setValue (1.0f);
}
