#include "TorvikProcessor.h"
#include "support/PluginInstance.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

namespace
{
juce::Array<juce::File> factoryPresets()
{
    return TestFolders::sourceDataFolder().getChildFile ("presets").findChildFiles (juce::File::findFiles, true,
                                                                                    "*.xml");
}

juce::Array<float> hostValues (juce::AudioProcessor& p)
{
    juce::Array<float> values;
    for (auto* parameter : p.getParameters())
        values.add (parameter->getValue());
    return values;
}
} // namespace

TEST (FactoryPresets, ShippedWithInitAndEightMoreInFolders)
{
    const auto files = factoryPresets();
    EXPECT_GE (files.size(), 9);
    EXPECT_TRUE (TestFolders::sourceDataFolder().getChildFile ("presets/init.xml").existsAsFile());

    juce::StringArray folders;
    for (auto& f : files)
        if (f.getParentDirectory().getFileName() != "presets")
            folders.addIfNotAlreadyThere (f.getParentDirectory().getFileName());
    EXPECT_GE (folders.size(), 2);

    // Sound only: an editor attribute would throw a user's skin, scale or
    // readouts back to the ones the preset was made with (and a skin path
    // breaks as soon as the data folder moves).
    for (auto& f : files)
    {
        if (auto xml = juce::parseXML (f))
        {
            for (auto* attribute : { "skin", "uiscale", "showPopups" })
                EXPECT_FALSE (xml->hasAttribute (attribute)) << f.getFileName() << ": " << attribute;
        }
    }
}

TEST (FactoryPresets, EveryPresetLoadsAndStaysFiniteOverALevelSweep)
{
    RenderHooks hooks;
    addTorvikProductHooks (hooks);
    const auto defaults = hostValues (*PluginInstance().processor);

    for (const auto& file : factoryPresets())
    {
        PluginInstance instance;
        auto& p = instance.processor;
        ASSERT_TRUE (hooks.applyPreset (*p, file.getFullPathName()).wasOk()) << file.getFileName();

        // init is the defaults; every other preset is a sound of its own.
        EXPECT_EQ (hostValues (*p) == defaults, file.getFileName() == "init.xml") << file.getFileName();

        instance.prepare (48000.0, 512);

        juce::MidiBuffer midi;
        double phase = 0.0;
        float peak = 0.0f;

        // A 220 Hz sine rising from -60 to +6 dBFS over two seconds.
        for (int block = 0; block < 188; ++block)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            for (int n = 0; n < 512; ++n)
            {
                const auto t = (block * 512 + n) / 96000.0;
                const auto level = std::pow (10.0, (-60.0 + 66.0 * t) / 20.0);
                const auto x = (float) (level * std::sin (phase));
                phase += 2.0 * juce::MathConstants<double>::pi * 220.0 / 48000.0;
                buffer.setSample (0, n, x);
                buffer.setSample (1, n, 0.8f * x);
            }
            p->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                for (int n = 0; n < 512; ++n)
                {
                    const auto y = buffer.getSample (c, n);
                    ASSERT_TRUE (std::isfinite (y)) << file.getFileName();
                    peak = juce::jmax (peak, std::abs (y));
                }
        }

        EXPECT_LT (peak, 8.0f) << file.getFileName(); // at most about +18 dB from a +6 dBFS peak
        EXPECT_GT (peak, 0.1f) << file.getFileName();
    }
}
