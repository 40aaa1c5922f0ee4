// TORVIK next to peer plug-ins, as a host runs them: the built VST3 bundle
// and LV2 plug-ins installed from Debian (scripts/install-bench-peers.sh),
// each loaded through JUCE's plug-in hosting, prepared at 48 kHz stereo with
// blocks of 512 and fed the same programme signal: drums over held notes,
// on which both compressors work hard, set to about the same mean gain
// reduction. The plug-ins take turns in interleaved rounds, so a busy
// machine slows them all alike; each keeps its best round. Prints ns per
// stereo frame, each plug-in's mean gain reduction (so that the match can
// be seen) and the ratios.
//
// A second copy of the TORVIK bundle, started with TORVIK_SIMD=reference,
// runs the exact scalar path in the same rounds: the speed-up measured side
// by side. Oversampled rows select their oversampling through the saved
// state, as a host restores a project; one row times the linear-phase up-
// and downsampling kernels alone at x16, in the same rounds. With
// TORVIK_PEER_BENCH_BASELINE set to another build's bundle, TORVIK's rows run
// once more for that build, in the same rounds.
//
//     torvik_peer_bench [rounds] [seconds per round] [row]
//
// With a row text, only the rows whose label contains it (or, for a text
// starting with '=', the row whose label is the rest) are loaded and timed,
// for a profiler run on one configuration; the ratios then print only where
// both of their rows ran.
#include "dsp/FirDownsampler.h"
#include "dsp/FirUpsampler.h"
#include "dsp/KaiserSinc.h"
#include "host/HostedState.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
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

/** A plug-in instance, or a piece of code timed on the same signal. */
struct Contender
{
    juce::String label;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::function<void()> run; // one pass over the signal, when there is no instance
    double bestSeconds = 1.0e300;
    double gainReduction = 0.0; // dB, mean over the programme (instances only)
};

/** The programme: a drum pattern over sustained notes, so that both
    compressors meet what they are built for, hard. Per second: kicks on
    0 and 0.5 s (a sine falling from 150 to 50 Hz, near full scale), snares
    on 0.25 and 0.75 s (noise and a 190 Hz tone), hi-hats on every eighth
    (noise through a first difference), under a held bass note and a chord,
    a little different per channel. Peaks near -1 dBFS; between the hits the
    held notes stay above -20 dBFS, so a compressor set there never quite
    lets go. The same signal at any length (a whole number of seconds
    repeats it). */
juce::AudioBuffer<float> programme (int frames)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    juce::AudioBuffer<float> audio (2, frames);
    float lastNoise[2] = {};

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / sampleRate;
        const double inSecond = std::fmod (t, 1.0);
        const double sinceBeat = std::fmod (t, 0.5);
        const double sinceBackBeat = std::fmod (t + 0.25, 0.5);
        const double sinceEighth = std::fmod (t, 0.125);

        // The kick's phase is the integral of its falling frequency.
        const double kickPhase = 2 * M_PI * (50 * sinceBeat + 100 * 0.03 * (1 - std::exp (-sinceBeat / 0.03)));
        const double kick = 0.75 * std::exp (-sinceBeat / 0.12) * std::sin (kickPhase);
        const double snareEnvelope = std::exp (-sinceBackBeat / 0.07);
        const double hatEnvelope = std::exp (-sinceEighth / 0.02);

        for (int c = 0; c < 2; ++c)
        {
            const float noise = uniform (rng);
            const double hat = 0.2 * hatEnvelope * (noise - lastNoise[c]);
            lastNoise[c] = noise;
            const double snare = snareEnvelope * (0.25 * noise + 0.2 * std::sin (2 * M_PI * 190 * sinceBackBeat));
            const double bass = 0.18 * std::sin (2 * M_PI * 55 * t + c);
            const double chord = 0.06 *
                                 (std::sin (2 * M_PI * (220 + c) * t) + std::sin (2 * M_PI * 277.2 * t) +
                                  std::sin (2 * M_PI * (329.6 - c) * t)) *
                                 (0.8 + 0.2 * std::sin (2 * M_PI * inSecond));
            audio.setSample (c, i, (float) (kick + snare + hat + bass + chord));
        }
    }

    return audio;
}

/** The mean gain reduction, in dB, that a plug-in applies to the programme:
    per host block, its gain on the programme (output level over input
    level) below its gain on the same programme 40 dB down, where neither
    compressor acts, averaged over the blocks. Filters and makeup gain are
    in both gains alike and drop out, latency too: what remains is what the
    level does. Not timed; run before the rounds. */
double meanGainReduction (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, blockSize);
    const int blocks = input.getNumSamples() / blockSize;
    std::vector<double> quietGain ((size_t) blocks);
    double total = 0.0;
    int counted = 0;

    for (int pass = 0; pass < 2; ++pass)
    {
        const float scale = pass == 0 ? 0.01f : 1.0f;

        for (int b = 0; b < blocks; ++b)
        {
            double in = 0.0, out = 0.0;

            for (int c = 0; c < 2; ++c)
            {
                block.copyFrom (c, 0, input, c, b * blockSize, blockSize);
                block.applyGain (c, 0, blockSize, scale);
                in += (double) block.getRMSLevel (c, 0, blockSize);
            }

            plugin.processBlock (block, midi);

            for (int c = 0; c < 2; ++c)
                out += (double) block.getRMSLevel (c, 0, blockSize);

            const double gain = 20.0 * std::log10 (std::max (out, 1.0e-30) / std::max (in, 1.0e-30));

            if (pass == 0)
            {
                quietGain[(size_t) b] = gain;
            }
            else if (in > 0.0)
            {
                total += quietGain[(size_t) b] - gain;
                ++counted;
            }
        }
    }

    return counted > 0 ? total / counted : 0.0;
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

double timeOnce (Contender& contender, const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& block)
{
    juce::MidiBuffer midi;
    const auto start = std::chrono::steady_clock::now();

    if (contender.instance == nullptr)
    {
        contender.run();
    }
    else
    {
        for (int s = 0; s + blockSize <= input.getNumSamples(); s += blockSize)
        {
            for (int c = 0; c < 2; ++c)
                block.copyFrom (c, 0, input, c, s, blockSize);

            contender.instance->processBlock (block, midi);
        }
    }

    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

/** Sets every real-time oversampler of the plug-in's document to a ratio
    (a power of two) and a filter family (0 polyphase, 1 linear phase) and
    gives the state back, as a host restores a saved project. */
bool selectOversampling (juce::AudioPluginInstance& p, int ratio, int mode)
{
    auto document = HostedState::getDocument (p);

    if (document == nullptr)
        return false;

    const auto samplers = HostedState::findAll (*document, "multioversampler");

    for (auto* sampler : samplers)
    {
        sampler->setAttribute ("ratio", ratio);
        sampler->setAttribute ("mode", mode);
    }

    return ! samplers.isEmpty() && HostedState::setDocument (p, *document);
}

/** The linear-phase up- and downsampling alone at a factor, as the plug-in's
    oversampler designs them (48 taps per factor, cut-off 21.5 kHz or the
    host's Nyquist frequency), over the signal in host blocks. */
std::function<void()> upAndDown (const juce::AudioBuffer<float>& input, int factor)
{
    struct Road
    {
        FirUpsampler up;
        FirDownsampler down;
        std::vector<StereoPair> in, high, out;
    };

    auto road = std::make_shared<Road>();
    const auto taps =
        KaiserSinc::design (48 * factor + 1, std::min (1.0 / factor, 43000.0 / (sampleRate * factor)), 10.0);
    road->up.prepare (taps, factor);
    road->down.prepare (taps, factor);
    road->up.reserve (blockSize);
    road->down.reserve ((uint32_t) (blockSize * factor));
    road->high.resize ((size_t) (blockSize * factor));
    road->out.resize (blockSize);

    for (int i = 0; i < input.getNumSamples(); ++i)
        road->in.push_back (Pairs::fromChannels (input.getSample (0, i), input.getSample (1, i)));

    return [road, factor]
    {
        const juce::ScopedNoDenormals noDenormals; // as around the plug-in's blocks

        for (size_t s = 0; s + blockSize <= road->in.size(); s += blockSize)
        {
            road->up.process (road->in.data() + s, blockSize, road->high.data());
            road->down.process (road->high.data(), (uint32_t) (blockSize * factor), road->out.data());
        }
    };
}

// TORVIK's settings: compressor on at -20 dB and 4:1, and every band of the
// equaliser doing something (high pass at 40 Hz, both shelves and both
// peaks away from 0 dB): five active bands.
const std::initializer_list<Setting> torvikCompressorAndBands = {
    { "compressor-state", "=1" }, { "threshold", "-20 dB" }, { "ratio", "4:1" },     { "hp-frequency", "=0.1" },
    { "ls-gain", "=0.6" },        { "pk1-gain", "=0.6" },    { "pk2-gain", "=0.4" }, { "hs-gain", "=0.6" },
};

// The compressor alone: the same compressor, the equaliser switched off.
const std::initializer_list<Setting> torvikCompressorOnly = {
    { "compressor-state", "=1" },
    { "threshold", "-20 dB" },
    { "ratio", "4:1" },
    { "eq-state", "=0" },
};

struct Oversampling
{
    int ratio = 0; // power of two
    int mode = 1;  // 0 polyphase, 1 linear phase
};
} // namespace

int main (int argc, char** argv)
{
    const int rounds = argc > 1 ? std::atoi (argv[1]) : 15;
    const double seconds = argc > 2 ? std::atof (argv[2]) : 1.0;
    const juce::String onlyRows = argc > 3 ? juce::String (argv[3]) : juce::String();
    auto wanted = [&onlyRows] (const juce::String& label)
    {
        return onlyRows.isEmpty() ||
               (onlyRows.startsWith ("=") ? label == onlyRows.substring (1) : label.contains (onlyRows));
    };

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
                        std::initializer_list<Setting> settings, Oversampling oversampling = {})
        {
            if (! wanted (label))
                return true;

            std::printf ("%s\n", label.toRawUTF8());
            auto instance = load (formats, format, id);

            if (instance == nullptr)
                return false;

            if (oversampling.ratio != 0 && ! selectOversampling (*instance, oversampling.ratio, oversampling.mode))
            {
                std::fprintf (stderr, "cannot set the oversampling through the state\n");
                return false;
            }

            instance->enableAllBuses();
            instance->setPlayConfigDetails (2, 2, sampleRate, blockSize);
            instance->prepareToPlay (sampleRate, blockSize);

            // The settings after preparing: JUCE's LV2 hosting starts the
            // plug-in anew there, with its ports at their defaults (set
            // before, the peer compressor would run at ratio 0, untouched).
            if (! apply (*instance, settings))
                return false;

            if (oversampling.ratio != 0)
                std::printf ("    x%d %s, latency %d frames\n", 1 << oversampling.ratio,
                             oversampling.mode == 0 ? "polyphase" : "linear phase", instance->getLatencySamples());

            contenders.push_back ({ label, std::move (instance), {} });
            return true;
        };

        setenv ("TORVIK_SIMD", "reference", 1);
        bool ok = add ("TORVIK comp+5 bands (reference path)", "VST3", referenceCopy.getFullPathName(),
                       torvikCompressorAndBands);
        ok = ok && add ("TORVIK default strip (reference path)", "VST3", referenceCopy.getFullPathName(), {});
        unsetenv ("TORVIK_SIMD");
        // TORVIK's own rows; with TORVIK_PEER_BENCH_BASELINE naming another
        // build's bundle (a copy outside the build folder), each row once
        // more for that build, in the same rounds: a change measured side
        // by side.
        auto addTorvik = [&] (const juce::String& prefix, const juce::String& path)
        {
            bool added = add (prefix + "comp+5 bands", "VST3", path, torvikCompressorAndBands);
            added = added && add (prefix + "default strip", "VST3", path, {});
            added = added && add (prefix + "compressor, EQ off", "VST3", path, torvikCompressorOnly);
            added = added && add (prefix + "comp+5 bands x4 linear", "VST3", path, torvikCompressorAndBands, { 2, 1 });
            added =
                added && add (prefix + "comp+5 bands x4 polyphase", "VST3", path, torvikCompressorAndBands, { 2, 0 });
            return added && add (prefix + "comp+5 bands x16 linear", "VST3", path, torvikCompressorAndBands, { 4, 1 });
        };

        ok = ok && addTorvik ("TORVIK ", bundle.getFullPathName());

        if (const char* baseline = std::getenv ("TORVIK_PEER_BENCH_BASELINE"))
            ok = ok && addTorvik ("baseline ", juce::File (baseline).getFullPathName());

        // Peers: the stereo compressor at -20 dB (0.75 of its -50..-10 dB
        // range) with its ratio knob (0 by default, "Lim" at 1) at 0.7,
        // where its mean gain reduction on the programme matches TORVIK's
        // at -20 dB and 4:1 (both print it), and
        // the parametric equaliser with five bell and shelf bands.
        ok = ok && add ("x42 darc stereo compressor", "LV2", "http://gareus.org/oss/lv2/darc#stereo",
                        { { "Threshold", "=0.75" }, { "Ratio", "=0.7" } });
        ok = ok && add ("lsp para_equalizer_x16_stereo, 5 bands", "LV2",
                        "http://lsp-plug.in/plugins/lv2/para_equalizer_x16_stereo", {});

        if (ok && ! contenders.empty() && contenders.back().label.startsWith ("lsp para_equalizer"))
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
            const juce::String kernelsRow ("up + down x16 linear (kernels)");

            if (wanted (kernelsRow))
                contenders.push_back ({ kernelsRow, nullptr, upAndDown (input, 16) });

            for (auto& c : contenders)
                if (c.instance != nullptr)
                    c.gainReduction = meanGainReduction (*c.instance, input);

            // One warm-up pass each, then the rounds.
            for (auto& c : contenders)
                timeOnce (c, input, block);

            for (int r = 0; r < rounds; ++r)
                for (auto& c : contenders)
                    c.bestSeconds = std::min (c.bestSeconds, timeOnce (c, input, block));

            std::map<juce::String, double> ns;
            std::printf ("\nbest of %d interleaved rounds of %.2f s of audio, ns per stereo frame, and the mean gain\n"
                         "reduction on the programme in dB:\n",
                         rounds, seconds);

            for (auto& c : contenders)
            {
                ns[c.label] = c.bestSeconds / frames * 1.0e9;

                if (c.instance != nullptr)
                    std::printf ("  %-44s %8.1f %8.2f dB\n", c.label.toRawUTF8(), ns[c.label], c.gainReduction);
                else
                    std::printf ("  %-44s %8.1f\n", c.label.toRawUTF8(), ns[c.label]);
            }

            auto ratio = [&ns] (const char* text, double numerator, double denominator)
            {
                if (numerator > 0.0 && denominator > 0.0)
                    std::printf ("  %-44s %8.2f\n", text, numerator / denominator);
            };

            const double compressor = ns["x42 darc stereo compressor"];
            const double equaliser = ns["lsp para_equalizer_x16_stereo, 5 bands"];
            const double peers = compressor > 0.0 && equaliser > 0.0 ? compressor + equaliser : 0.0;
            const double torvik = ns["TORVIK comp+5 bands"];

            std::printf ("\n");

            if (peers > 0.0)
                std::printf ("  peer compressor + peer equaliser             %8.1f\n", peers);

            ratio ("TORVIK comp+5 bands / peers", torvik, peers);
            ratio ("TORVIK compressor, EQ off / peer compressor", ns["TORVIK compressor, EQ off"], compressor);
            ratio ("TORVIK comp+5 bands speed-up over reference", ns["TORVIK comp+5 bands (reference path)"], torvik);
            ratio ("TORVIK default strip speed-up over reference", ns["TORVIK default strip (reference path)"],
                   ns["TORVIK default strip"]);
        }

        for (auto& c : contenders)
            if (c.instance != nullptr)
                c.instance->releaseResources();

        contenders.clear();
    }

    scratch.deleteRecursively();
    return result;
}
