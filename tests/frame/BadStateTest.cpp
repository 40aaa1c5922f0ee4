/*
 * Feeds extreme values to the strip's parameters through a preset. It checks that the audio stays
 * finite, and that sound comes back once the value is set to its default again. outputStaysFinite
 * prepares the instance at 48 kHz with 256-sample blocks and runs 40 blocks of a stereo sine,
 * 10240 samples or about 213 ms. It stops at the first NaN or infinity.
 */
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

namespace
{
/** Runs a few blocks of a loud tone; answers whether every sample was finite. */
bool outputStaysFinite (PluginInstance& instance)
{
    instance.prepare (48000.0, 256);
    auto& p = *instance.processor;
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        // A fresh buffer is used each block. The phase uses block * 256 + n so the tone runs on
        // unbroken across blocks, and channel c is shifted by c radians.
        juce::AudioBuffer<float> buffer (2, 256);
        for (int n = 0; n < 256; ++n)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, 0.9f * (float) std::sin (0.07 * (block * 256 + n) + c));

        p.processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 256; ++n)
                if (! std::isfinite (buffer.getSample (c, n)))
                    return false;
    }

    return true;
}
} // namespace

TEST (BadState, ExtremePresetValuesNeverPutNaNOrInfinityOut)
{
    // Preset values are applied unclamped; these overflow every gain stage.
    const std::pair<const char*, const char*> extremes[] = {
        { "makeup", "1e6" },  { "gain", "1e6" },    { "even", "1e5" },       { "odd", "1e5" },
        { "noise", "1e5" },   { "mix", "-1e9" },    { "threshold", "-1e6" }, { "pre-sat", "1e300" },
        { "ls-gain", "1e4" }, { "release", "-50" },
    };

    for (auto& [name, value] : extremes)
    {
        // Each extreme gets its own instance, so one bad value cannot carry over into the next
        // case.
        PluginInstance instance;
        auto& strip = instance.strip;
        strip.compressorState.setValue (1.0);

        juce::XmlElement preset ("preset");
        auto* e = preset.createNewChildElement ("parameter");
        e->setAttribute ("name", name);
        e->setAttribute ("value", value);
        // The preset holds a single parameter element, with the name and the value as text.
        strip.parameters.readXml (preset, 1, nullptr);

        EXPECT_TRUE (outputStaysFinite (instance)) << name << " = " << value;

        // Once the value is sane again, sound comes back.
        Parameter* parameter = nullptr;
        // This is a linear search by name. If two parameters shared a name, the last one would be
        // taken.
        for (int i = 0; i < strip.parameters.getNumParameters(); ++i)
            if (strip.parameters.getParameter (i)->getName() == name)
                parameter = strip.parameters.getParameter (i);
        ASSERT_NE (parameter, nullptr) << name;
        parameter->setValue (parameter->getDefault());

        // 4096 samples at half amplitude go through in one block. Only the second half is
        // measured, so the first 2048 samples can settle after the reset.
        juce::AudioBuffer<float> buffer (2, 4096);
        for (int n = 0; n < 4096; ++n)
            for (int c = 0; c < 2; ++c)
                buffer.setSample (c, n, 0.5f * (float) std::sin (0.05 * n));
        juce::MidiBuffer midi;
        instance.processor->processBlock (buffer, midi);
        // A magnitude above 0.01 means the strip is no longer silent.
        EXPECT_GT (buffer.getMagnitude (0, 2048, 2048), 0.01f) << name;
    }
}
