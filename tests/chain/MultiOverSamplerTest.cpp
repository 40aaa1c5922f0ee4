#include "chain/MultiOverSampler.h"

#include "model/Translate.h"
#include "support/BlockSplit.h"
#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace
{
using Signal = SignalProbe::Signal;
using Renderer = MultiOverSampler::Renderer;

struct RateLog : MultiOverSampler::Listener
{
    struct Call
    {
        double rate, host;
    };

    std::vector<Call> calls;
    void rateChanged (double rate, double host) override { calls.push_back ({ rate, host }); }
};

void setUp (MultiOverSampler& s, int ratio, int type, double host, double minRate = 20000.0)
{
    s.getRatioParameter().setValue (ratio);
    s.getTypeParameter().setValue (type);
    s.getMinRateParameter().setValue (minRate);
    s.setHostRate (host);
}

struct Rendered
{
    Signal up, down;
};

/** Runs a host-rate signal up and down in blocks whose sizes cycle through
    `sizes`, as the element's block routine does. */
Rendered render (Renderer& r, const Signal& in, const std::vector<uint32_t>& sizes)
{
    Rendered out;
    PairBuffer hostBlock, highBlock;
    BlockSplit::forEachBlock (in.size(), sizes,
                              [&] (size_t pos, uint32_t n)
                              {
                                  hostBlock.setSize (n);
                                  std::copy (in.begin() + (long) pos, in.begin() + (long) (pos + n),
                                             hostBlock.getData());
                                  r.upsample (hostBlock, highBlock);
                                  SignalProbe::append (out.up, highBlock);
                                  r.downsample (highBlock, hostBlock);
                                  SignalProbe::append (out.down, hostBlock);
                              });
    return out;
}

Signal impulse (size_t frames, size_t at = 0)
{
    Signal s (frames, Pairs::zero());
    s[at] = Pairs::fromLanes (-1.0, 1.0);
    return s;
}

// The response of the polyphase up+down cascade at a host-rate frequency,
// written from the allpass coefficients: per stage the half-band filter
// 0.5 * (A(z^2) + z^-1 B(z^2)) twice, once up and once down.
std::complex<double> polyphaseCascade (double frequency, double hostRate, int stages)
{
    auto path = [] (const double* a, std::complex<double> w)
    {
        std::complex<double> h = 1.0;

        for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
            h *= (a[i] + 1.0 / w) / (1.0 + a[i] / w);

        return h;
    };

    std::complex<double> total = 1.0;

    for (int s = 1; s <= stages; ++s)
    {
        const auto z = std::polar (1.0, 2.0 * M_PI * frequency / (hostRate * (1 << s)));
        const auto h =
            path (HalfBandStage::pathACoefficients, z * z) + path (HalfBandStage::pathBCoefficients, z * z) / z;
        total *= 0.25 * h * h;
    }

    return total;
}
} // namespace

//==============================================================================
TEST (MultiOverSampler, ParametersCarryTheirNamesOptionsAndDefaults)
{
    MultiOverSampler s (48);

    EXPECT_EQ (s.getName(), "Oversampler");
    EXPECT_EQ (s.getTagName(), "multioversampler");
    EXPECT_EQ (s.getRatioParameter().getDisplayName(), "oversampling ratio");
    EXPECT_EQ (s.getTypeParameter().getDisplayName(), "oversampling filter type");
    EXPECT_EQ (s.getMinRateParameter().getDisplayName(), "minimum sample rate");
    EXPECT_EQ (s.getSyncParameter().getName(), "sync");

    juce::StringArray ratioTexts;

    for (int k = 0; k <= 6; ++k)
    {
        s.getRatioParameter().setValue (k);
        ratioTexts.add (s.getRatioParameter().getValueText());
    }

    EXPECT_EQ (ratioTexts.joinIntoString (" "), "x1 x2 x4 x8 x16 x32 x64");
    EXPECT_EQ (s.getTypeParameter().getValueText(), "linearphase");
    s.getTypeParameter().setValue (0);
    EXPECT_EQ (s.getTypeParameter().getValueText(), "polyphase");
    EXPECT_EQ (s.getSyncParameter().getValueText(), "off");

    EXPECT_EQ (s.getMinRateParameter().getValue(), 20000.0);
    EXPECT_EQ (s.getMinRateParameter().getMaximum(), 1000000.0);
}

TEST (MultiOverSampler, HelpTextsComeFromTheTranslationTable)
{
    auto* texts = Translate::getInstance();
    texts->setTable (
        juce::JSON::parse (R"({ "OverSampler": { "0": "lowest", "1": "ratio", "2": "filter", "3": "same" } })"));
    MultiOverSampler s (48);
    texts->setTable (juce::var());

    EXPECT_EQ (s.getMinRateParameter().getDescription(), "lowest");
    EXPECT_EQ (s.getRatioParameter().getDescription(), "ratio");
    EXPECT_EQ (s.getTypeParameter().getDescription(), "filter");
    EXPECT_EQ (s.getSyncParameter().getDescription(), "same");
}

struct ConfigureCase
{
    const char* what;
    int ratio, type;
    double host, minRate;
    int factor, stages, latency;
};

// The minimum-rate rule and the two families; polyphase factors are always
// powers of two so that the rate told is the rate the cascade makes.
TEST (MultiOverSampler, ConfigureChoosesFactorStagesAndLatency)
{
    const ConfigureCase cases[] = {
        { "x1 passes through", 0, 1, 44100, 20000, 1, 0, 0 },
        { "x2 linear phase", 1, 1, 44100, 20000, 2, 1, 48 },
        { "x2 polyphase", 1, 0, 44100, 20000, 2, 1, 0 },
        { "x64 linear phase", 6, 1, 48000, 20000, 64, 6, 48 },
        { "minRate raises x1 to x2", 0, 1, 48000, 88200, 2, 1, 48 },
        { "minRate raises x2 to 3", 1, 1, 44100, 88200, 3, 1, 48 },
        { "...to 4 in the polyphase family", 1, 0, 44100, 88200, 4, 2, 0 },
        { "minRate at the host rate has no effect", 2, 1, 96000, 96000, 4, 2, 48 },
        { "x4 already reaches minRate", 2, 1, 44100, 100000, 4, 2, 48 },
        { "minRate at its top, 44.1 kHz", 0, 1, 44100, 1000000, 23, 4, 48 },
        { "...polyphase", 0, 0, 44100, 1000000, 32, 5, 0 },
        { "no host rate yet: no minRate rule", 1, 1, 0, 500000, 2, 1, 48 },
    };

    for (const auto& c : cases)
    {
        MultiOverSampler s (48);
        setUp (s, c.ratio, c.type, c.host, c.minRate);
        EXPECT_EQ (s.getFactor(), c.factor) << c.what;
        EXPECT_EQ (s.getStages(), c.stages) << c.what;
        EXPECT_EQ (s.getLatency(), c.latency) << c.what;
        EXPECT_EQ (s.getProcessingRate(), c.factor * c.host) << c.what;
    }
}

TEST (MultiOverSampler, ListenersHearEveryRateChange)
{
    MultiOverSampler s (48);
    RateLog log;
    s.addListener (&log);

    s.setHostRate (44100.0);
    s.getRatioParameter().setValue (2);
    s.getMinRateParameter().setValue (200000.0); // 44100 * 5 > 200000
    s.notifyListeners();
    s.removeListener (&log);
    s.getRatioParameter().setValue (1);

    ASSERT_EQ (log.calls.size(), 4u);
    EXPECT_EQ (log.calls[0].rate, 44100.0);
    EXPECT_EQ (log.calls[0].host, 44100.0);
    EXPECT_EQ (log.calls[1].rate, 176400.0);
    EXPECT_EQ (log.calls[2].rate, 220500.0);
    EXPECT_EQ (log.calls[3].rate, 220500.0);
}

// The minimum rate must apply to the host rate given when the element is
// prepared, also when the settings were made (or read) before.
TEST (MultiOverSampler, NewHostRateReappliesTheMinimumRate)
{
    MultiOverSampler s (48);
    s.getMinRateParameter().setValue (88200.0);
    s.getRatioParameter().setValue (0);
    EXPECT_EQ (s.getFactor(), 1);

    s.setHostRate (48000.0);
    EXPECT_EQ (s.getFactor(), 2);
    s.setHostRate (22050.0);
    EXPECT_EQ (s.getFactor(), 5);
    s.setHostRate (96000.0);
    EXPECT_EQ (s.getFactor(), 1);
}

TEST (MultiOverSampler, XmlWritesMinRateRatioAndModeButNotSync)
{
    MultiOverSampler s (48);
    s.getMinRateParameter().setValue (44100.1);
    s.getRatioParameter().setValue (3);
    s.getTypeParameter().setValue (0);
    s.getSyncParameter().setValue (1);
    s.setXmlPrefix ("offline");

    juce::XmlElement parent ("element");
    s.writeXml (parent, 0);
    auto* e = parent.getFirstChildElement();
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getTagName(), "offlinemultioversampler");
    EXPECT_EQ (e->getStringAttribute ("type"), "multioversampler");
    EXPECT_EQ (e->getStringAttribute ("id"), s.getId().toString());
    EXPECT_EQ (e->getStringAttribute ("minRate"), "44100.099999999998545");
    EXPECT_EQ (e->getStringAttribute ("ratio"), "3");
    EXPECT_EQ (e->getStringAttribute ("mode"), "0");
    EXPECT_FALSE (e->hasAttribute ("sync"));

    MultiOverSampler copy (48);
    copy.setXmlPrefix ("offline");
    copy.setHostRate (44100.0);
    RateLog log;
    copy.addListener (&log);
    copy.readXml (parent, 0, nullptr);
    EXPECT_EQ (copy.getId(), s.getId());
    EXPECT_EQ (copy.getFactor(), 8);
    EXPECT_EQ (copy.getConfiguredMode(), MultiOverSampler::polyphase);
    EXPECT_EQ (copy.getMinRateParameter().getValue(), 44100.1);
    EXPECT_EQ (copy.getSyncParameter().getValue(), 0.0);
    EXPECT_FALSE (log.calls.empty());
}

TEST (MultiOverSampler, XmlWithoutAttributesReadsAsX2LinearPhase)
{
    MultiOverSampler s (48);
    setUp (s, 4, 0, 48000, 300000);

    juce::XmlElement parent ("element");
    parent.createNewChildElement ("MultiOverSampler"); // tags match in any case
    s.readXml (parent, 0, nullptr);

    EXPECT_EQ (s.getRatioParameter().getValue(), 1.0);
    EXPECT_EQ (s.getMode(), MultiOverSampler::linearPhase);
    EXPECT_EQ (s.getMinRateParameter().getValue(), 20000.0);
    EXPECT_EQ (s.getFactor(), 2);
    EXPECT_EQ (s.getLatency(), 48);
}

TEST (MultiOverSampler, LinkingNamesSyncAndAddsItsRow)
{
    MultiOverSampler realtime (48), offline (48);
    realtime.setName ("realtime oversampling");

    auto names = [] (const juce::Array<Parameter*>& rows)
    {
        juce::StringArray n;

        for (auto* p : rows)
            n.add (p->getName());

        return n.joinIntoString (",");
    };

    EXPECT_EQ (names (offline.getPropertyParameters()), "ratio,type,minRate");

    offline.linkTo (&realtime);
    EXPECT_EQ (offline.getSyncParameter().getDisplayName(), "same as: realtime oversampling");
    EXPECT_EQ (names (offline.getPropertyParameters()), "sync,ratio,type,minRate");

    {
        MultiOverSampler shortLived (48);
        offline.linkTo (&shortLived);
    }

    EXPECT_EQ (names (offline.getPropertyParameters()), "ratio,type,minRate");
}

// With "sync" on, the renderer follows the linked oversampler, and the
// synced oversampler itself announces (and reports latency for) the linked
// settings, so its listeners are told the rate the renderer produces.
TEST (MultiOverSampler, SyncFollowsTheLinkedSampler)
{
    MultiOverSampler realtime (48), offline (48);
    offline.linkTo (&realtime);
    setUp (realtime, 1, 0, 48000);
    setUp (offline, 3, 1, 48000);

    Renderer r (&offline);
    EXPECT_EQ (r.getFollowedSampler(), &offline);
    EXPECT_EQ (r.getFactor(), 8);

    RateLog log;
    offline.addListener (&log);
    offline.getSyncParameter().setValue (1);
    EXPECT_EQ (offline.getFactor(), 2);
    EXPECT_EQ (offline.getLatency(), 0);
    ASSERT_FALSE (log.calls.empty());
    EXPECT_EQ (log.calls.back().rate, 96000.0);

    r.followSampler (&offline);
    EXPECT_EQ (r.getFollowedSampler(), &realtime);
    EXPECT_EQ (r.getFactor(), 2);
    EXPECT_EQ (r.getMode(), MultiOverSampler::polyphase);

    // Its own settings have no effect; the linked one's reach both.
    offline.getRatioParameter().setValue (5);
    EXPECT_EQ (offline.getFactor(), 2);
    realtime.getRatioParameter().setValue (2);
    EXPECT_EQ (r.getFactor(), 4);
    EXPECT_EQ (offline.getFactor(), 4);
    EXPECT_EQ (log.calls.back().rate, 192000.0);

    offline.getSyncParameter().setValue (0);
    EXPECT_EQ (offline.getFactor(), 32);
    r.followSampler (&offline);
    EXPECT_EQ (r.getFollowedSampler(), &offline);
    EXPECT_EQ (r.getFactor(), 32);
}

//==============================================================================
TEST (MultiOverSamplerRenderer, X1HandsBlocksOverUnchanged)
{
    MultiOverSampler s (48);
    setUp (s, 0, 1, 48000);
    Renderer r (&s);

    PairBuffer hostBlock (3), highBlock;
    hostBlock[0] = Pairs::fromLanes (1, 2);
    hostBlock[2] = Pairs::fromLanes (5, 6);
    auto* storage = hostBlock.getData();

    r.upsample (hostBlock, highBlock);
    EXPECT_EQ (highBlock.getData(), storage); // exchanged, not copied
    EXPECT_EQ (highBlock.getSize(), 3u);
    r.downsample (highBlock, hostBlock);
    EXPECT_EQ (hostBlock.getData(), storage);
    EXPECT_EQ (hostBlock[2][1], 6.0);
}

struct LatencyCase
{
    int ratio;
    double host, minRate;
    size_t taps;
    int factor;
};

// An impulse comes back exactly 48 host frames later at every factor, also
// the non-power-of-two ones the minimum rate makes, with unity gain.
TEST (MultiOverSamplerRenderer, LinearPhaseDelaysByExactly48HostFrames)
{
    for (auto c : { LatencyCase { 1, 44100, 20000, 97, 2 }, LatencyCase { 1, 44100, 88200, 145, 3 },
                    LatencyCase { 4, 48000, 20000, 769, 16 }, LatencyCase { 6, 48000, 20000, 3073, 64 } })
    {
        MultiOverSampler s (48);
        setUp (s, c.ratio, 1, c.host, c.minRate);
        Renderer r (&s);
        ASSERT_EQ (r.getFactor(), c.factor);
        EXPECT_EQ (r.getTaps().size(), c.taps);

        // A step settles to the gain at 0 Hz; its middle is at the delay.
        Signal step (160, Pairs::fromLanes (-1.0, 1.0));
        const auto out = render (r, step, { 64 });
        ASSERT_EQ (out.up.size(), 160u * (size_t) c.factor);
        ASSERT_EQ (out.down.size(), 160u);
        EXPECT_NEAR (out.down.back()[1], 1.0, 1.0e-4) << c.factor;
        EXPECT_NEAR (out.down.back()[0], -1.0, 1.0e-4) << c.factor;

        s.notifyListeners(); // rebuilds: the impulse starts from silence
        const auto response = render (r, impulse (120, 10), { 120 }).down;
        size_t peak = 0;

        for (size_t n = 0; n < response.size(); ++n)
            if (std::abs (response[n][1]) > std::abs (response[peak][1]))
                peak = n;

        EXPECT_EQ (peak, 10u + 48u) << c.factor;

        for (size_t i = 1; i < 40; ++i) // symmetric about the peak: linear phase
            EXPECT_NEAR (response[peak - i][1], response[peak + i][1], 1.0e-12) << c.factor;
    }
}

TEST (MultiOverSamplerRenderer, AnyBlockSplitGivesTheSameBits)
{
    const auto in = SignalProbe::tones ({ 440.0, 5000.0, 19000.0 }, 0.3, 48000.0, 700);

    for (int type : { 0, 1 })
    {
        for (int ratio : { 1, 2, 4 })
        {
            MultiOverSampler s (48);
            setUp (s, ratio, type, 48000);
            Renderer one (&s), many (&s);

            const auto whole = render (one, in, { 700 });
            const auto split = render (many, in, { 1, 13, 2, 64, 7, 200, 3 });
            EXPECT_TRUE (SignalProbe::sameBits (whole.up, split.up)) << "type " << type << " ratio " << ratio;
            EXPECT_TRUE (SignalProbe::sameBits (whole.down, split.down)) << "type " << type << " ratio " << ratio;
            EXPECT_EQ (whole.up.size(), 700u << ratio);
        }
    }
}

// A reconfiguration clears every filter: what follows is exactly what a
// fresh renderer makes.
TEST (MultiOverSamplerRenderer, ReconfigurationRestartsFromSilence)
{
    const auto noise = SignalProbe::tones ({ 300.0, 7000.0 }, 0.5, 48000.0, 300);
    const auto signal = SignalProbe::tones ({ 1000.0 }, 0.5, 48000.0, 300);

    for (int type : { 0, 1 })
    {
        MultiOverSampler s (48);
        setUp (s, 1, type, 48000);
        Renderer used (&s);
        render (used, noise, { 128 });

        s.getRatioParameter().setValue (2);
        Renderer fresh (&s);
        EXPECT_TRUE (SignalProbe::sameBits (render (used, signal, { 128 }).down, render (fresh, signal, { 128 }).down))
            << type;
    }
}

// The element holds the lock for the whole block: a settings change from
// another thread must wait until the block is done.
TEST (MultiOverSamplerRenderer, ReconfigurationWaitsForTheBlockInProgress)
{
    MultiOverSampler s (48);
    setUp (s, 1, 1, 48000);
    RateLog log;
    std::atomic<bool> changed { false };

    std::unique_ptr<std::thread> changer;
    {
        const ScopedSamplerLock blockInProgress (s.getLock());
        s.addListener (&log);
        changer = std::make_unique<std::thread> (
            [&]
            {
                s.getRatioParameter().setValue (3);
                changed = true;
            });
        // The parameter holds the new ratio before the reconfiguration asks
        // for the lock: once it reads 3, the other thread is at the lock.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);

        while ((int) s.getRatioParameter().getValue() != 3 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        EXPECT_EQ ((int) s.getRatioParameter().getValue(), 3);
        EXPECT_FALSE (changed.load());
        EXPECT_TRUE (log.calls.empty());
    }

    changer->join();
    EXPECT_TRUE (changed.load());
    ASSERT_EQ (log.calls.size(), 1u);
    EXPECT_EQ (log.calls[0].rate, 384000.0);
}

//==============================================================================
// The designed taps, at both common host rates and three factors: the up+down
// cascade is flat within 0.05 dB to 18 kHz, and everything from 24 kHz up
// to the processing rate's Nyquist frequency (the images the up-sampler must
// remove, and what the down-sampler must not fold back) is 45 dB down.
TEST (MultiOverSamplerRenderer, LinearPhaseResponseMeetsPassAndStopBand)
{
    for (double host : { 44100.0, 48000.0 })
    {
        for (int factor : { 2, 4, 16 })
        {
            const auto taps = Renderer::designTaps (48, factor, host);
            const auto fs = host * factor;
            double worstPass = 0.0, worstStop = -400.0;

            for (double f = 0.0; f <= 18000.0; f += 25.0)
                worstPass = std::max (
                    worstPass, std::abs (SignalProbe::decibels (std::norm (SignalProbe::response (taps, f, fs)))));

            for (double f = 24000.0; f <= fs / 2; f += 25.0)
                worstStop =
                    std::max (worstStop, SignalProbe::decibels (std::abs (SignalProbe::response (taps, f, fs))));

            EXPECT_LT (worstPass, 0.05) << host << " x" << factor;
            EXPECT_LT (worstStop, -45.0) << host << " x" << factor;
        }
    }
}

// The same end to end on a multi-tone signal: the tones come back at their
// level 48 frames later, and none of their images in the oversampled signal
// is above -45 dB.
TEST (MultiOverSamplerRenderer, LinearPhaseMultiToneEndToEnd)
{
    for (double host : { 44100.0, 48000.0 })
    {
        for (int ratio : { 1, 2, 4 })
        {
            MultiOverSampler s (48);
            setUp (s, ratio, 1, host);
            Renderer r (&s);
            const int factor = 1 << ratio;
            const size_t frames = 2 * (size_t) (host / 10), settle = frames / 2; // 10 Hz bins
            const std::vector<double> freqs { 1000.0, 9000.0, 17000.0, 18000.0 };
            const double amplitude = 0.2;

            const auto out = render (r, SignalProbe::tones (freqs, amplitude, host, frames), { 512 });
            const auto fs = host * factor;

            for (auto f : freqs)
            {
                const auto back = SignalProbe::toneAt (out.down, settle, frames - settle, f, host, 1);
                EXPECT_NEAR (SignalProbe::decibels (std::abs (back) / amplitude), 0.0, 0.05) << host << " x" << factor;

                // 48 frames of delay: the phase of a sine delayed by 48 frames.
                const auto expected = std::polar (amplitude, -M_PI / 2 + 2.0 * M_PI * f * (settle - 48.0) / host);
                EXPECT_NEAR (std::abs (back - expected), 0.0, 0.01 * amplitude) << f;

                for (int k = 1; k < factor; ++k)
                    for (double image : { k * host - f, k * host + f })
                        if (image < fs / 2)
                        {
                            const auto level = std::abs (SignalProbe::toneAt (
                                out.up, settle * (size_t) factor, (frames - settle) * (size_t) factor, image, fs, 1));
                            EXPECT_LT (SignalProbe::decibels (level / amplitude), -45.0)
                                << host << " x" << factor << " image at " << image;
                        }
            }
        }
    }
}

// The polyphase family reports no latency, but its allpass paths delay low
// frequencies. Measured here at 1 kHz from two tones 10 Hz either side, and
// checked against the group delay of the transfer function.
TEST (MultiOverSamplerRenderer, PolyphaseGroupDelayAt1kHz)
{
    const double host = 48000.0;
    const size_t frames = 48000, settle = 24000; // 2 Hz bins

    for (int ratio : { 1, 2, 3, 4 })
    {
        MultiOverSampler s (48);
        setUp (s, ratio, 0, host);
        EXPECT_EQ (s.getLatency(), 0);

        auto phaseAt = [&] (double f)
        {
            Renderer r (&s);
            const auto in = SignalProbe::tones ({ f }, 0.5, host, frames);
            const auto out = render (r, in, { 480 }).down;
            return std::arg (SignalProbe::toneAt (out, settle, frames - settle, f, host, 1) /
                             SignalProbe::toneAt (in, settle, frames - settle, f, host, 1));
        };

        const double lo = 990.0, hi = 1010.0;
        const auto measured = -(phaseAt (hi) - phaseAt (lo)) / (2.0 * M_PI * (hi - lo)) * host;
        const auto theory =
            -(std::arg (polyphaseCascade (hi, host, ratio)) - std::arg (polyphaseCascade (lo, host, ratio))) /
            (2.0 * M_PI * (hi - lo)) * host;

        EXPECT_NEAR (measured, theory, 1.0e-6) << "x" << (1 << ratio);
        EXPECT_GT (measured, 0.0);
        EXPECT_NEAR (std::abs (polyphaseCascade (1000.0, host, ratio)), 1.0, 1.0e-6);
        std::printf ("polyphase x%d at 48 kHz: group delay at 1 kHz %.4f host frames (%.2f us)\n", 1 << ratio, measured,
                     measured / host * 1.0e6);
    }
}
