// The LV2 control ports against the plug-in's own values: which port values
// are applied, and that neither defaults, restores nor the echoes of the
// plug-in's own edits move a value backwards.
#include "frame/Lv2PortLink.h"
#include "frame/Lv2Description.h"
#include "params/Parameter.h"
#include "support/PluginInstance.h"

#include <gtest/gtest.h>

namespace
{
constexpr int blockFrames = 512;
constexpr size_t mix = 3, threshold = 10;

/** An LV2 instance with its ports as a host holds them: every port at the
    description's default until the test writes one. */
struct Lv2Ports
{
    Lv2Ports()
    {
        instance.prepare (48000.0, blockFrames);

        for (size_t i = 0; i < values.size(); ++i)
        {
            values[i] = (float) Lv2Description::factoryDefault (*link.adapter (i));
            link.connect (i, &values[i]);
        }
    }

    /** A change made inside the plug-in (an editor edit, a preset). */
    void editInside (size_t port, double normalised)
    {
        instance.frame.getHostParameter ((int) port)->setNormalisedValue (nullptr, true, normalised);
    }

    Lv2Instance instance;
    Lv2PortLink link { Lv2Description::adaptersInHostOrder (*instance.processor), 48000.0 };
    std::array<float, 21> values {};
};
} // namespace

TEST (Lv2PortLink, AppliesChangedPortsOnlyAndKeepsValuesTheHostsDefaultsOrOldPortsWouldOverwrite)
{
    Lv2Ports p;
    ASSERT_EQ (p.link.size(), p.values.size());

    // A user's saved default state, say: the ports still hold the
    // description's defaults, and they are not applied.
    p.editInside (threshold, 0.6); // -20 dB
    p.link.applyChangedPorts (blockFrames);
    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), -20.0f);

    // The host moves one port: that one is applied, in real units.
    p.values[mix] = 50.0f;
    p.link.applyChangedPorts (blockFrames);
    EXPECT_FLOAT_EQ (p.link.pluginValue (mix), 50.0f);
    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), -20.0f);

    // A restore: whatever the ports hold at that moment is taken as seen;
    // a host's write after it applies.
    p.values[threshold] = -40.0f;
    p.values[mix] = 20.0f;
    p.editInside (threshold, 0.8); // -10 dB, as restored
    p.editInside (mix, 0.9);
    p.link.restored();
    p.values[mix] = 30.0f;
    p.link.applyChangedPorts (blockFrames);
    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), -10.0f);
    EXPECT_FLOAT_EQ (p.link.pluginValue (mix), 30.0f);

    // Later changes apply again; values a host should never send are ignored.
    p.values[threshold] = -30.0f;
    p.values[mix] = std::numeric_limits<float>::quiet_NaN();
    p.link.applyChangedPorts (blockFrames);
    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), -30.0f);
    EXPECT_FLOAT_EQ (p.link.pluginValue (mix), 30.0f);
}

TEST (Lv2PortLink, ADragEndsAtItsLastValueThoughItsEchoesArriveLate)
{
    Lv2Ports p;
    std::vector<float> written;
    std::vector<float> heard;

    // 100 steps of a drag, each written to the port by the UI; the host
    // hands the writes to the audio thread three blocks late, two steps
    // at a time, as a busy host does.
    for (int step = 1; step <= 100; ++step)
    {
        p.editInside (threshold, 0.3 + 0.005 * step);
        const auto value = p.link.pluginValue (threshold);
        written.push_back (value);
        p.link.expectEcho (threshold, value);

        if (step >= 3 && step % 2 == 1)
            p.values[threshold] = written[(size_t) step - 3];

        p.link.applyChangedPorts (blockFrames);
        heard.push_back (p.link.pluginValue (threshold));
    }

    // The host catches up.
    for (int late = 0; late < 4; ++late)
    {
        p.values[threshold] = written[written.size() - 1 - (size_t) juce::jmax (0, 2 - late)];
        p.link.applyChangedPorts (blockFrames);
        heard.push_back (p.link.pluginValue (threshold));
    }

    for (size_t i = 1; i < heard.size(); ++i)
        ASSERT_GE (heard[i], heard[i - 1]) << "moved back at block " << i;

    EXPECT_EQ (heard.back(), written.back());

    // Once the echo is home, the host's next value is the host's own.
    p.values[threshold] = -45.0f;
    p.link.applyChangedPorts (blockFrames);
    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), -45.0f);
}

TEST (Lv2PortLink, AHostThatNeverEchoesGetsItsPortBackAfterTheWindow)
{
    Lv2Ports p;
    p.editInside (threshold, 0.6);
    p.link.expectEcho (threshold, p.link.pluginValue (threshold));

    // The host's automation keeps writing its own values and never the UI's.
    const auto blocksInWindow = (int) (Lv2PortLink::echoWindowSeconds * 48000.0 / blockFrames);
    float automation = -49.0f;

    for (int b = 0; b < blocksInWindow; ++b)
    {
        p.values[threshold] = (automation += 0.01f);
        p.link.applyChangedPorts (blockFrames);
        ASSERT_FLOAT_EQ (p.link.pluginValue (threshold), -20.0f) << b;
    }

    for (int b = 0; b < 3; ++b)
    {
        p.values[threshold] = (automation += 0.01f);
        p.link.applyChangedPorts (blockFrames);
    }

    EXPECT_FLOAT_EQ (p.link.pluginValue (threshold), automation);
}
