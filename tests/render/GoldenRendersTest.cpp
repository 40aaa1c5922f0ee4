// Golden renders: the plug-in's sound, pinned end to end.
//
// Every other audio test checks a property (finite, time-aligned, the same
// under any block split, a filter against its formula); none would notice a
// wrong sound that stays plausible: a band a little wider, a ratio curve a
// little steeper, a style a little louder. These tests render fixed cases
// through the whole plug-in, as a host does, and compare a fingerprint of
// the output with one recorded in tests/render/golden/:
//
// - the first second of the renderer's demo (kicks on one and two, the
//   snare on two, hi-hats, the tone throughout) through every factory
//   preset, with the real-time oversampling at x1 and at x4 linear phase;
// - the same excerpt through every style of the styles file, through the
//   equaliser's bands at normalised positions of their ranges (presets keep
//   band frequencies in hertz, so only these show the band table's ranges),
//   through the three saturations and with the equaliser ahead of the
//   compressor, the stages no preset uses;
// - the renderer's default: the whole demo rendered offline by RenderJob
//   with no option at all, as `torvik-render` writes torvik-demo.wav.
//
// A fingerprint holds, per 64-frame block and channel, the peak, the sum and
// the sum of squares of the output, as 32-bit floats (far finer than the
// tolerance below, a twentieth of the size of the audio). The comparison
// allows 1e-6 relative: the peak and the sum of squares relative to their recorded
// values, the sum relative to the largest sum the block could have
// (64 x its peak), plus, for the 24-bit default render, the rounding step
// of the file. The vector kernels differ from the exact reference by at most
// a float's rounding step in the output (under 1e-7 relative), so the same
// data hold at every kernel level; the test runs at each one this processor
// has.
//
// The data change only on purpose: with TORVIK_WRITE_GOLDEN_RENDERS=1 the
// reference-level test writes them from the current code (and reports
// itself skipped, never passed). Run the comparison first: its failures
// name each case, block, channel and value that moved, which is what the
// commit that writes new data must explain.
//
//     TORVIK_WRITE_GOLDEN_RENDERS=1 build/tests/torvik_tests --gtest_filter='*GoldenRenders*'
#include "DemoSignal.h"
#include "RenderJob.h"
#include "TorvikProcessor.h"
#include "support/AudioFiles.h"
#include "support/BlockSplit.h"
#include "support/KernelLevels.h"
#include "support/PluginInstance.h"
#include "support/ScopedGlobals.h"
#include "support/TestFolders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

namespace
{
constexpr int blockFrames = 64;
constexpr int excerptFrames = 48000; // one second of the demo at its 48 kHz
constexpr int hostBlockSize = 512;
constexpr double relativeTolerance = 1.0e-6;
constexpr const char* writeSwitch = "TORVIK_WRITE_GOLDEN_RENDERS";

juce::File goldenFolder() { return juce::File (TORVIK_GOLDEN_DIR); }

bool writingRequested()
{
    const auto* value = std::getenv (writeSwitch);
    return value != nullptr && juce::String (value) == "1";
}

//==============================================================================
/** Per 64-frame block and channel: peak, sum and sum of squares. */
struct Fingerprint
{
    static constexpr int valuesPerBlock = 3;
    enum Value
    {
        peak = 0,
        sum = 1,
        sumOfSquares = 2
    };

    int channels = 0, frames = 0;
    std::vector<float> values; // [block][channel][value]

    int blocks() const { return (frames + blockFrames - 1) / blockFrames; }

    double at (int block, int channel, Value value) const
    {
        return values[(size_t) ((block * channels + channel) * valuesPerBlock + value)];
    }

    static Fingerprint of (const juce::AudioBuffer<float>& audio)
    {
        Fingerprint f;
        f.channels = audio.getNumChannels();
        f.frames = audio.getNumSamples();

        for (int start = 0; start < f.frames; start += blockFrames)
            for (int c = 0; c < f.channels; ++c)
            {
                double peakValue = 0.0, sumValue = 0.0, squares = 0.0;

                for (int i = start; i < std::min (start + blockFrames, f.frames); ++i)
                {
                    const double x = audio.getSample (c, i);
                    peakValue = std::max (peakValue, std::abs (x));
                    sumValue += x;
                    squares += x * x;
                }

                f.values.insert (f.values.end(), { (float) peakValue, (float) sumValue, (float) squares });
            }

        return f;
    }

    // Little-endian binary: "TVKGOLD1", channels, block length, frames, values.
    bool write (const juce::File& file) const
    {
        file.deleteFile();
        juce::FileOutputStream out (file);

        if (out.failedToOpen())
            return false;

        out.write ("TVKGOLD1", 8);
        out.writeInt (channels);
        out.writeInt (blockFrames);
        out.writeInt (frames);

        for (auto v : values)
            out.writeFloat (v);

        out.flush();
        return out.getStatus().wasOk();
    }

    static std::optional<Fingerprint> read (const juce::File& file)
    {
        juce::MemoryBlock bytes;

        if (! file.loadFileAsData (bytes) || bytes.getSize() < 20 || std::memcmp (bytes.getData(), "TVKGOLD1", 8) != 0)
            return std::nullopt;

        juce::MemoryInputStream in (bytes, false);
        in.skipNextBytes (8);
        Fingerprint f;
        f.channels = in.readInt();
        const auto recordedBlock = in.readInt();
        f.frames = in.readInt();

        if (recordedBlock != blockFrames || f.channels < 1 || f.frames < 0 ||
            (juce::int64) in.getNumBytesRemaining() != (juce::int64) f.blocks() * f.channels * valuesPerBlock * 4)
            return std::nullopt;

        f.values.resize ((size_t) (f.blocks() * f.channels * valuesPerBlock));

        for (auto& v : f.values)
            v = in.readFloat();

        return f;
    }
};

/** Whether `actual` matches `recorded` within the tolerance; `quantum` is
    the rounding step of the format the audio went through (0 for floats). */
::testing::AssertionResult matches (const Fingerprint& actual, const Fingerprint& recorded, double quantum)
{
    if (actual.channels != recorded.channels || actual.frames != recorded.frames)
        return ::testing::AssertionFailure() << actual.channels << " channels of " << actual.frames
                                             << " frames, recorded " << recorded.channels << " of " << recorded.frames;

    // Rounding to the format's step moves a sample by up to half a step;
    // whether it rounds up or down may differ between kernel levels.
    const double q = quantum, n = blockFrames;
    int mismatches = 0;
    double worst = 0.0;
    juce::String first;

    for (int b = 0; b < actual.blocks(); ++b)
        for (int c = 0; c < actual.channels; ++c)
        {
            const double peak = recorded.at (b, c, Fingerprint::peak);
            const struct
            {
                Fingerprint::Value value;
                const char* name;
                double scale, slack;
            } checks[] = {
                { Fingerprint::peak, "peak", peak, q },
                { Fingerprint::sum, "sum", n * peak, n * q },
                { Fingerprint::sumOfSquares, "sum of squares", recorded.at (b, c, Fingerprint::sumOfSquares),
                  n * q * (2.0 * peak + q) },
            };

            for (const auto& check : checks)
            {
                const double want = recorded.at (b, c, check.value), got = actual.at (b, c, check.value);
                const double difference = std::abs (got - want);
                // The floor keeps silent blocks (exact zeros) comparable.
                const double allowed = relativeTolerance * check.scale + check.slack + 1.0e-12;

                if (! (difference <= allowed))
                {
                    if (mismatches++ == 0)
                        first << "block " << b << " (at " << juce::String (b * n / DemoSignal::sampleRate, 4)
                              << " s), channel " << c << ", " << check.name << ": recorded " << juce::String (want, 9)
                              << ", got " << juce::String (got, 9);

                    worst = std::max (worst, check.scale > 0.0 ? difference / check.scale : HUGE_VAL);
                }
            }
        }

    if (mismatches == 0)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << mismatches << " values off, the largest by " << worst
                                         << " relative; first: " << first;
}

//==============================================================================
/** A host parameter write, as a normalised value. */
struct HostWrite
{
    const char* name;
    float value;
};

void writeHostParameters (juce::AudioProcessor& processor, std::initializer_list<HostWrite> writes)
{
    for (const auto& write : writes)
    {
        bool found = false;

        for (auto* parameter : processor.getParameters())
            if (parameter->getName (100) == write.name)
            {
                parameter->setValue (write.value);
                found = true;
            }

        if (! found)
            ADD_FAILURE() << "no host parameter named " << write.name;
    }
}

/** One fixed render: a preset (or the initial state), then the case's own
    settings, at a real-time oversampling ratio index (0: x1, 2: x4, linear
    phase either way). */
struct Case
{
    juce::String name;
    juce::File preset;
    int ratioIndex = 0;
    std::function<void (PluginInstance&)> voice;
};

std::vector<Case> makeCases()
{
    std::vector<Case> cases;
    const auto data = TestFolders::sourceDataFolder();

    auto presets = data.getChildFile ("presets").findChildFiles (juce::File::findFiles, true, "*.xml");
    presets.sort();

    for (const auto& preset : presets)
    {
        const auto path =
            preset.getRelativePathFrom (data.getChildFile ("presets")).upToLastOccurrenceOf (".", false, false);
        const auto stem = "preset-" + path.replaceCharacters ("/ ", "--");
        cases.push_back ({ stem + "-x1", preset, 0, {} });
        cases.push_back ({ stem + "-x4", preset, 2, {} });
    }

    // Each style on the initial state: the strip reads the levels from the
    // styles file when the style is chosen.
    const auto styles = juce::JSON::parse (data.getChildFile ("styles.json"));

    if (auto* array = styles.getArray())
        for (int i = 0; i < array->size(); ++i)
            cases.push_back ({ "style-" + array->getReference (i)["name"].toString().replaceCharacter (' ', '-'),
                               {},
                               0,
                               [i] (PluginInstance& p)
                               {
                                   p.strip.getPropertyParameters(); // builds the style's options from the file
                                   // Choosing the index the parameter already holds changes
                                   // nothing, so the first style is reached from another.
                                   p.strip.style.setValue (i + 1);
                                   p.strip.style.setValue (i);
                               } });

    // Every band boosted or cut where the host's normalised values put it:
    // the frequencies follow the band table's ranges. The compressor's
    // side-chain filter too.
    cases.push_back ({ "bands-at-normalised-frequencies",
                       {},
                       0,
                       [] (PluginInstance& p)
                       {
                           writeHostParameters (*p.processor, { { "hp-frequency", 0.4f },
                                                                { "ls-gain", 0.7f },
                                                                { "ls-frequency", 0.3f },
                                                                { "pk1-gain", 0.3f },
                                                                { "pk1-frequency", 0.6f },
                                                                { "pk2-gain", 0.65f },
                                                                { "pk2-frequency", 0.8f },
                                                                { "hs-gain", 0.6f },
                                                                { "gain", 0.45f },
                                                                { "compressor-state", 1.0f },
                                                                { "threshold", 0.5f },
                                                                { "ratio", 0.6f },
                                                                { "sc-frequency", 0.7f } });
                       } });

    // The saturations no preset uses, with the even harmonics, at x4.
    cases.push_back ({ "saturations-x4", data.getChildFile ("presets/drums/bus glue.xml"), 2,
                       [] (PluginInstance& p)
                       {
                           p.strip.preSat.setValue (0.3);
                           p.strip.compSat.setValue (0.4);
                           p.strip.postSat.setValue (0.5);
                           p.strip.even.setValue (12.0);
                       } });

    // The equaliser ahead of the compressor, on a preset with bands that
    // change what the compressor hears.
    cases.push_back (
        { "equaliser-first", data.getChildFile ("presets/drums/kick punch.xml"), 0, [] (PluginInstance& p) {
             writeHostParameters (*p.processor, { { "order", 1.0f } });
         } });

    return cases;
}

juce::AudioBuffer<float> renderCase (const Case& c, const juce::AudioBuffer<float>& input)
{
    PluginInstance plugin;

    if (c.preset != juce::File())
    {
        RenderHooks hooks;
        addTorvikProductHooks (hooks);
        const auto loaded = hooks.applyPreset (*plugin.processor, c.preset.getFullPathName());
        EXPECT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    }

    if (c.voice)
        c.voice (plugin);

    plugin.setOversampling (c.ratioIndex, true);
    plugin.prepare (DemoSignal::sampleRate, hostBlockSize);

    juce::AudioBuffer<float> output (input);
    BlockSplit::processInBlocks (*plugin.processor, output, { (uint32_t) hostBlockSize });
    return output;
}

/** The renderer's default run (`torvik-render` with no argument): the whole
    demo, offline, into a 24-bit WAV file; answers what it wrote. */
AudioFiles::Audio renderDefault()
{
    RenderOptions options;
    options.output = TestFolders::makeTemporaryFolder ("golden-default").getChildFile ("torvik-demo.wav");
    RenderHooks hooks;
    hooks.createProcessor = makeTorvikProcessor;
    addTorvikProductHooks (hooks);

    RenderJob job (options, hooks);
    const auto result = job.run();
    EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
    return AudioFiles::read (options.output);
}

juce::File goldenFileFor (const juce::String& caseName) { return goldenFolder().getChildFile (caseName + ".golden"); }

/** Writes the case's data, or compares it with what is recorded. */
void writeOrCompare (const juce::String& caseName, const juce::AudioBuffer<float>& output, double quantum)
{
    const auto actual = Fingerprint::of (output);
    const auto file = goldenFileFor (caseName);

    if (writingRequested())
    {
        EXPECT_TRUE (actual.write (file)) << file.getFullPathName();
        return;
    }

    const auto recorded = Fingerprint::read (file);

    if (! recorded.has_value())
    {
        ADD_FAILURE() << caseName << ": no golden data (" << file.getFileName() << "); write them with " << writeSwitch
                      << "=1";
        return;
    }

    EXPECT_TRUE (matches (actual, *recorded, quantum)) << caseName;
}

class GoldenRenders : public ::testing::TestWithParam<SimdLevel::Level>
{
protected:
    void SetUp() override
    {
        TORVIK_SKIP_UNLESS_LEVEL_AVAILABLE (GetParam());

        if (writingRequested() && GetParam() != SimdLevel::reference)
            GTEST_SKIP() << "golden data are written at the reference level only";
    }

    /** Last statement of a test: a run that wrote the data compared nothing. */
    static void skipIfWritten()
    {
        if (writingRequested())
            GTEST_SKIP() << "golden data written to " << goldenFolder().getFullPathName() << ", nothing compared";
    }
};
} // namespace

TEST_P (GoldenRenders, EveryPresetStyleAndStageSoundsAsRecorded)
{
    // The styles come from the product data folder: the shipped one here.
    const ScopedProductFolders folders (TestFolders::sourceDataFolder(),
                                        TestFolders::makeTemporaryFolder ("golden-user"));
    const ScopedSimdLevel level (GetParam());

    juce::AudioBuffer<float> excerpt (2, excerptFrames);
    const auto demo = DemoSignal::make();
    for (int c = 0; c < 2; ++c)
        excerpt.copyFrom (c, 0, demo, c, 0, excerptFrames);

    const auto cases = makeCases();
    ASSERT_GE (cases.size(), 20u);

    for (const auto& c : cases)
        writeOrCompare (c.name, renderCase (c, excerpt), 0.0);

    skipIfWritten();
}

TEST_P (GoldenRenders, TheRenderersDefaultSoundsAsRecorded)
{
    const ScopedProductFolders folders (TestFolders::sourceDataFolder(),
                                        TestFolders::makeTemporaryFolder ("golden-user"));
    const ScopedSimdLevel level (GetParam());

    const auto rendered = renderDefault();
    ASSERT_EQ (rendered.buffer.getNumSamples(), (int) (DemoSignal::seconds * DemoSignal::sampleRate));
    ASSERT_EQ (rendered.bitDepth, 24);
    writeOrCompare ("renderer-default", rendered.buffer, 1.0 / (1 << 23));
    skipIfWritten();
}

INSTANTIATE_TEST_SUITE_P (Levels, GoldenRenders, ::testing::ValuesIn (KernelLevels::all()), KernelLevels::testName);

TEST (GoldenRenderData, EveryRecordedFileBelongsToACase)
{
    // A file left behind by a removed preset or style would hide that the
    // data no longer describe the product.
    std::set<juce::String> expected { goldenFileFor ("renderer-default").getFileName() };
    for (const auto& c : makeCases())
        expected.insert (goldenFileFor (c.name).getFileName());

    for (const auto& file : goldenFolder().findChildFiles (juce::File::findFiles, false, "*"))
        EXPECT_EQ (expected.count (file.getFileName()), 1u) << file.getFileName() << " belongs to no case";
}
