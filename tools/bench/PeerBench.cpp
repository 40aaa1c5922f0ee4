// TORVIK next to peer plug-ins, as a host runs them: the built VST3 bundle
// and LV2 plug-ins installed from Debian (scripts/install-bench-peers.sh),
// each loaded through JUCE's plug-in hosting, prepared at 48 kHz stereo with
// blocks of 512 and fed the same programme signal. The plug-ins take turns
// in interleaved rounds, so a busy machine slows them all alike; each keeps
// its best round. Prints ns per stereo frame and the ratios.
//
// A second copy of the TORVIK bundle, started with TORVIK_SIMD=reference,
// runs the exact scalar path in the same rounds: the speed-up measured side
// by side.
//
//     torvik_peer_bench [rounds] [seconds per round]
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

int ignoreXError (Display*, XErrorEvent*) { return 0; }

/** Parameter settings by name: normalised values, or texts the plug-in
    parses itself (its own units). */
struct Setting
{
    const char* name;
    const char* text;
};

struct Contender
{
    juce::String label;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    double bestSeconds = 1.0e300;
};

juce::AudioBuffer<float> programme (int frames)
{
    // Two tones and noise around -12 dBFS, different per channel.
    std::mt19937 rng (5);
    std::normal_distribution<float> noise (0.0f, 0.03f);
    juce::AudioBuffer<float> audio (2, frames);

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / sampleRate;
        audio.setSample (0, i, (float) (0.2 * std::sin (2 * M_PI * 110 * t)) + noise (rng));
        audio.setSample (1, i, (float) (0.25 * std::sin (2 * M_PI * 440 * t)) + noise (rng));
    }

    return audio;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& p, const juce::String& name)
{
    for (auto* parameter : p.getParameters())
        if (parameter->getName (100).equalsIgnoreCase (name))
            return parameter;

    return nullptr;
}

bool apply (juce::AudioPluginInstance& p, std::initializer_list<Setting> settings)
{
    for (const auto& s : settings)
    {
        auto* parameter = findParameter (p, s.name);

        if (parameter == nullptr)
        {
            std::fprintf (stderr, "%s has no parameter \"%s\"\n", p.getName().toRawUTF8(), s.name);
            return false;
        }

        const juce::String text (s.text);
        const float value =
            text.startsWith ("=") ? text.substring (1).getFloatValue() : parameter->getValueForText (text);
        parameter->setValueNotifyingHost (value);
        std::printf ("    %-22s %s\n", s.name, parameter->getText (parameter->getValue(), 100).toRawUTF8());
    }

    return true;
}

std::unique_ptr<juce::AudioPluginInstance> load (juce::AudioPluginFormatManager& formats, const juce::String& format,
                                                 const juce::String& fileOrIdentifier)
{
    for (auto* f : formats.getFormats())
    {
        if (f->getName() != format)
            continue;

        juce::OwnedArray<juce::PluginDescription> found;
        f->findAllTypesForFile (found, fileOrIdentifier);

        if (found.isEmpty())
            break;

        juce::String error;
        auto instance = formats.createPluginInstance (*found[0], sampleRate, blockSize, error);

        if (instance == nullptr)
            std::fprintf (stderr, "cannot load %s: %s\n", fileOrIdentifier.toRawUTF8(), error.toRawUTF8());

        return instance;
    }

    std::fprintf (stderr, "%s plug-in not found: %s (scripts/install-bench-peers.sh installs the peers)\n",
                  format.toRawUTF8(), fileOrIdentifier.toRawUTF8());
    return nullptr;
}

double timeOnce (juce::AudioPluginInstance& p, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();

    for (int s = 0; s + blockSize <= input.getNumSamples(); s += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, s, blockSize);

        p.processBlock (block, midi);
    }

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// TORVIK's settings: compressor on at -20 dB and 4:1, and every band of the
// equaliser doing something (high pass at 40 Hz, both shelves and both
// peaks away from 0 dB): five active bands.
const std::initializer_list<Setting> torvikCompressorAndBands = {
    { "compressor-state", "=1" }, { "threshold", "-20 dB" }, { "ratio", "4:1" },     { "hp-frequency", "=0.1" },
    { "ls-gain", "=0.6" },        { "pk1-gain", "=0.6" },    { "pk2-gain", "=0.4" }, { "hs-gain", "=0.6" },
};
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi (argv[1]) : 15;
    const double seconds = argc > 2 ? std::atof (argv[2]) : 1.0;

    XInitThreads();
    XSetErrorHandler (ignoreXError);

    // The plug-in reads no user settings of the person running this, and
    // its data from the source tree.
    const auto scratch = juce::File::createTempFile ("torvik-peer-bench");
    scratch.createDirectory();
    setenv ("TORVIK_USER_DIR", scratch.getChildFile ("user").getFullPathName().toRawUTF8(), 1);
    setenv ("TORVIK_DATA_DIR", TORVIK_DATA_DIR, 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI juce;
        juce::AudioPluginFormatManager formats;
        formats.addDefaultFormats();

        // A copy of the bundle is a separate module, with its own kernel
        // level read from the environment when it loads. (The bundle keeps
        // its name: the host finds the library inside by it.)
        const juce::File bundle (TORVIK_VST3_BUNDLE);
        const auto referenceCopy = scratch.getChildFile ("reference").getChildFile (bundle.getFileName());

        if (! referenceCopy.getParentDirectory().createDirectory() || ! bundle.copyDirectoryTo (referenceCopy))
            std::fprintf (stderr, "cannot copy %s\n", bundle.getFullPathName().toRawUTF8());

        std::vector<Contender> contenders;
        auto add = [&] (const juce::String& label, const juce::String& format, const juce::String& id,
                        std::initializer_list<Setting> settings)
        {
            std::printf ("%s\n", label.toRawUTF8());
            auto instance = load (formats, format, id);

            if (instance == nullptr || ! apply (*instance, settings))
                return false;

            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);
            contenders.push_back ({ label, std::move (instance) });
            return true;
        };

        setenv ("TORVIK_SIMD", "reference", 1);
        bool ok = add ("TORVIK comp+5 bands (reference path)", "VST3", referenceCopy.getFullPathName(),
                       torvikCompressorAndBands);
        ok = ok && add ("TORVIK default strip (reference path)", "VST3", referenceCopy.getFullPathName(), {});
        unsetenv ("TORVIK_SIMD");
        ok = ok && add ("TORVIK comp+5 bands", "VST3", bundle.getFullPathName(), torvikCompressorAndBands);
        ok = ok && add ("TORVIK default strip", "VST3", bundle.getFullPathName(), {});

        // Peers: the stereo compressor at -20 dB (0.75 of its -50..-10 dB
        // range) with its ratio knob (0 by default, "Lim" at 1) at 0.75, and
        // the parametric equaliser with five bell and shelf bands.
        ok = ok && add ("x42 darc stereo compressor", "LV2", "http://gareus.org/oss/lv2/darc#stereo",
                        { { "Threshold", "=0.75" }, { "Ratio", "=0.75" } });
        ok = ok && add ("lsp para_equalizer_x16_stereo, 5 bands", "LV2",
                        "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", {});

        if (ok)
        {
            // The five bands: 40 Hz high pass, low shelf, two bells, high
            // shelf, each set by its own port (filter type, frequency, gain).
            auto& eq = *contenders.back().instance;
            const char* types[] = { "Hi-pass", "Lo-shelf", "Bell", "Bell", "Hi-shelf" };
            const char* frequencies[] = { "40", "150", "420", "4200", "12000" };
            const char* gains[] = { "1", "1.4", "1.4", "0.7", "1.4" };

            for (int b = 0; b < 5; ++b)
            {
                const auto n = juce::String (b);
                auto* type = findParameter (eq, "Filter type " + n);
                auto* frequency = findParameter (eq, "Frequency " + n);
                auto* gain = findParameter (eq, "Gain " + n);

                if (type == nullptr || frequency == nullptr || gain == nullptr)
                {
                    std::fprintf (stderr, "the equaliser's band %d ports were not found\n", b);
                    ok = false;
                    break;
                }

                type->setValueNotifyingHost (type->getValueForText (types[b]));
                frequency->setValueNotifyingHost (frequency->getValueForText (frequencies[b]));
                gain->setValueNotifyingHost (gain->getValueForText (gains[b]));
                std::printf ("    band %d: %s %s %s\n", b, type->getText (type->getValue(), 100).toRawUTF8(),
                             frequency->getText (frequency->getValue(), 100).toRawUTF8(),
                             gain->getText (gain->getValue(), 100).toRawUTF8());
            }
        }

        if (! ok)
        {
            result = 1;
        }
        else
        {
            const auto input = programme ((int) (seconds * sampleRate));
            juce::AudioBuffer<float> block (2, blockSize);
            const double frames = (double) (input.getNumSamples() / blockSize * blockSize);

            // One warm-up pass each, then the rounds.
            for (auto& c : contenders)
                timeOnce (*c.instance, input, block);

            for (int r = 0; r < rounds; ++r)
                for (auto& c : contenders)
                    c.bestSeconds = std::min (c.bestSeconds, timeOnce (*c.instance, input, block));

            std::map<juce::String, double> ns;
            std::printf ("\nbest of %d interleaved rounds of %.2f s of audio, ns per stereo frame:\n", rounds, seconds);

            for (auto& c : contenders)
            {
                ns[c.label] = c.bestSeconds / frames * 1.0e9;
                std::printf ("  %-44s %8.1f\n", c.label.toRawUTF8(), ns[c.label]);
            }

            const double peers = ns["x42 darc stereo compressor"] + ns["lsp para_equalizer_x16_stereo, 5 bands"];
            const double torvik = ns["TORVIK comp+5 bands"];
            std::printf ("\n  peer compressor + peer equaliser             %8.1f\n", peers);
            std::printf ("  TORVIK comp+5 bands / peers                  %8.2f\n", torvik / peers);
            std::printf ("  TORVIK comp+5 bands speed-up over reference  %8.2f\n",
                         ns["TORVIK comp+5 bands (reference path)"] / torvik);
            std::printf ("  TORVIK default strip speed-up over reference %8.2f\n",
                         ns["TORVIK default strip (reference path)"] / ns["TORVIK default strip"]);
        }

        for (auto& c : contenders)
            c.instance->releaseResources();

        contenders.clear();
    }

    scratch.deleteRecursively();
    return result;
}
