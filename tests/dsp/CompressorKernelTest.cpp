#include "dsp/CompressorKernel.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"

#include "support/SignalProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

namespace
{

/** The compressor evaluated straight from its formulas, one channel at a
    time in plain doubles: the yardstick for the pair kernel. */
struct ReferenceCompressor
{
    double fs, T, rho, h, a, r, M, w;
    bool linked;
    double m[2] = {}, c[2] = {}, d[2] = {}, e[2] = {}, f[2] = {};

    void run (std::vector<double> (&x)[2], const std::vector<double> (&s)[2], size_t from, size_t to)
    {
        double kA = std::sqrt (a) * (1 - std::pow (0.6 * a, 0.0001)) * 88200 / fs +
                    (1 - std::sqrt (a)) * (1 - std::pow (0.99 * a, 0.007)) * 88200 / fs;
        kA = std::min (kA, 1.0); // the limit that keeps the envelope stable
        const double kR = (1 - std::pow (0.95 * r + 0.001, 0.0001)) * 88200 / fs;
        const double gA = 1 - kA, gR = 1 - kR;
        const double P = std::pow (1 + h, 10);
        const double C = std::exp (-1000 / (fs * 0.3333333333333333));

        for (size_t i = from; i < to; ++i)
        {
            double k[2] = { std::abs (s[0][i]), std::abs (s[1][i]) };

            if (linked)
                k[0] = k[1] = std::max (k[0], k[1]);

            for (int ch = 0; ch < 2; ++ch)
            {
                m[ch] = (m[ch] - k[ch] * k[ch]) * C + k[ch] * k[ch];
                const double O = std::sqrt (std::max (0.0, m[ch])) / T;
                const double Y = O + 1 - std::pow (std::tanh (std::pow (O, P)), 1 / P);
                const double X = 20 * std::log10 (Y);
                const double g = X <= c[ch] ? gR : gA;
                c[ch] = X * (1 - g) + c[ch] * g;
                const double q = -rho * c[ch];
                d[ch] = std::min (d[ch], q);
                const double G = std::pow (10, q / 20);
                e[ch] = std::max (e[ch], std::abs (x[ch][i]));
                f[ch] = std::max (f[ch], std::abs (G * x[ch][i]));
                x[ch][i] = x[ch][i] * (1 - w) + G * x[ch][i] * M * w;
            }
        }
    }
};

/** Bursts of a tone with a different level in each channel, so that the
    detector attacks, releases and the two channels differ. */
std::vector<double> burstSignal (size_t frames, double fs, double frequency, double loud, unsigned seed)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<double> jitter (-0.05, 0.05);
    std::vector<double> v (frames);

    for (size_t i = 0; i < frames; ++i)
    {
        const bool on = (i / (size_t) (fs * 0.02)) % 3 != 2;
        v[i] = (on ? loud : 0.05 * loud) * std::sin (2 * M_PI * frequency * (double) i / fs) + jitter (rng) * loud;
    }

    return v;
}

std::vector<StereoPair> toPairs (const std::vector<double> (&ch)[2])
{
    std::vector<StereoPair> p (ch[0].size());

    for (size_t i = 0; i < p.size(); ++i)
        p[i] = Pairs::fromChannels (ch[0][i], ch[1][i]);

    return p;
}

// Channel 0 of the reference is the first (left) channel, the pair's left lane.
constexpr int laneOf[2] = { Pairs::leftLane, Pairs::rightLane };

struct CompressorFixture
{
    StereoPair state[StripState::numPairs] = {};
    CompressorKernel::Settings settings;

    CompressorFixture (const CompressorKernel::Parameters& p, double fs) :
        settings (CompressorKernel::makeSettings (p, fs, CompressorKernel::detectorCoefficientFor (fs)))
    {
    }

    void run (std::vector<StereoPair>& work, const std::vector<StereoPair>& sidechain, size_t from, size_t to)
    {
        CompressorKernel::process (work.data() + from, sidechain.data() + from, (uint32_t) (to - from), settings,
                                   state);
    }
};
} // namespace

TEST (CompressorKernel, MatchesTheFormulasEvaluatedPerChannel)
{
    struct Case
    {
        const char* what;
        double fs, thresholdDb, ratio, hardness, attack, release, makeupDb, mix;
        bool linked;
    };
    const Case cases[] = {
        { "defaults with a 4:1 ratio", 44100, -20, 0.75, 0.75, 0.0, 0.3, 0, 1, true },
        { "per channel, soft knee, parallel mix", 48000, -30, 0.5, 0.0, 0.2, 0.1, 6, 0.4, false },
        { "limiting at the design rate", 88200, -10, 1.0, 1.0, 0.0, 0.0, 12, 1, true },
        { "slow times, hard knee, unlinked", 96000, -24, 0.9, 0.5, 0.8, 1.0, 3, 0.7, false },
        { "ratio 1:1 only applies makeup and mix", 44100, -40, 0.0, 0.75, 0.1, 0.3, 9, 0.5, true },
        { "short attack below 44.1 kHz", 22050, -18, 0.8, 0.75, 0.0, 0.05, 0, 1, true },
    };

    for (const auto& tc : cases)
    {
        const size_t frames = (size_t) (tc.fs * 0.25);
        std::vector<double> x[2] = { burstSignal (frames, tc.fs, 330, 0.8, 1),
                                     burstSignal (frames, tc.fs, 550, 0.3, 2) };
        // The detector listens to its own copy, not to the signal it reduces.
        const std::vector<double> s[2] = { burstSignal (frames, tc.fs, 440, 0.9, 3),
                                           burstSignal (frames, tc.fs, 660, 0.2, 4) };

        CompressorKernel::Parameters p;
        p.threshold = SignalProbe::fromDb (tc.thresholdDb);
        p.ratio = tc.ratio;
        p.hardness = tc.hardness;
        p.attack = tc.attack;
        p.release = tc.release;
        p.makeup = SignalProbe::fromDb (tc.makeupDb);
        p.mix = tc.mix;
        p.linked = tc.linked;

        CompressorFixture kernel (p, tc.fs);
        auto work = toPairs (x);
        const auto sidechain = toPairs (s);

        ReferenceCompressor reference { tc.fs,     p.threshold, p.ratio, p.hardness, p.attack,
                                        p.release, p.makeup,    p.mix,   p.linked };

        // Uneven blocks: the state must carry over exactly.
        const size_t cuts[] = { 0, 1, 100, frames / 3, frames / 2, frames };
        for (size_t b = 0; b + 1 < std::size (cuts); ++b)
        {
            kernel.run (work, sidechain, cuts[b], cuts[b + 1]);
            reference.run (x, s, cuts[b], cuts[b + 1]);
        }

        for (int ch = 0; ch < 2; ++ch)
        {
            const int lane = laneOf[ch];
            double worst = 0;
            for (size_t i = 0; i < frames; ++i)
                worst = std::max (worst, std::abs (work[i][lane] - x[ch][i]));

            EXPECT_LT (worst, 1e-12) << tc.what << ", channel " << ch;
            EXPECT_NEAR (kernel.state[StripState::detectorMeanSquare][lane], reference.m[ch], 1e-12) << tc.what;
            EXPECT_NEAR (kernel.state[StripState::envelope][lane], reference.c[ch], 1e-9) << tc.what;
            EXPECT_NEAR (kernel.state[StripState::heldReduction][lane], reference.d[ch], 1e-9) << tc.what;
            EXPECT_EQ (kernel.state[StripState::inputPeak][lane], reference.e[ch]) << tc.what;
            EXPECT_NEAR (kernel.state[StripState::outputPeak][lane], reference.f[ch], 1e-12) << tc.what;
        }

        if (tc.ratio > 0)
        {
            EXPECT_LT (kernel.state[StripState::heldReduction][Pairs::leftLane], -1.0) << tc.what << " compresses";
        }
    }
}

TEST (CompressorKernel, KneeLevelsAroundTheThreshold)
{
    // With ratio 1 (full reduction) and attack 0 at 88200 Hz the envelope
    // equals the knee's level X, so the output gain is exactly 10^(-X/20).
    // The reference evaluates X on its own terms, in long double via
    // exp/log, next to the rounded figures the design quotes.
    struct Case
    {
        double O, hardness, quotedDb, quoteTolerance;
    };
    const Case cases[] = {
        { 0.5, 0.0, 0.323, 5e-4 }, { 0.5, 0.5, 0.0, 1e-9 },    { 0.5, 0.75, 0.0, 1e-9 },
        { 1.0, 0.0, 1.857, 5e-4 }, { 1.0, 0.5, 0.0408, 5e-5 }, { 1.0, 0.75, 0.0088, 5e-5 },
        { 2.0, 0.0, 6.175, 5e-4 }, { 2.0, 0.5, 6.0206, 5e-5 }, { 2.0, 0.75, 6.0206, 5e-5 },
    };

    for (const auto& tc : cases)
    {
        const long double P = std::pow (1.0L + tc.hardness, 10.0L);
        const long double O = tc.O;
        const long double Y = O + 1 - std::exp (std::log (std::tanh (std::exp (P * std::log (O)))) / P);
        const double expectedDb = (double) (20 * std::log10 (Y));

        CompressorKernel::Parameters p;
        p.threshold = 0.5; // a power of two keeps the detector's level exact
        p.ratio = 1.0;
        p.hardness = tc.hardness;
        p.attack = 0.0;
        CompressorFixture kernel (p, 88200);

        // A steady detector: the mean square already holds the level.
        const double k = tc.O * p.threshold;
        kernel.state[StripState::detectorMeanSquare] = Pairs::splat (k * k);
        std::vector<StereoPair> work (4, Pairs::splat (1.0)), sidechain (4, Pairs::splat (k));
        kernel.run (work, sidechain, 0, work.size());

        const double measuredDb = -20 * std::log10 (work.back()[Pairs::leftLane]);
        EXPECT_NEAR (measuredDb, expectedDb, 1e-9) << "O " << tc.O << ", hardness " << tc.hardness;
        EXPECT_NEAR (measuredDb, tc.quotedDb, tc.quoteTolerance) << "O " << tc.O << ", hardness " << tc.hardness;
    }
}

TEST (CompressorKernel, AttackAndReleaseTimes)
{
    // Reference: the step count from the closed form of the geometric
    // approach, ceil (ln (1/120) / ln (1 - k)), with k from the formulas.
    auto attackK = [] (double a, double fs)
    {
        return std::min (1.0, std::sqrt (a) * (1 - std::pow (0.6 * a, 0.0001)) * 88200 / fs +
                                  (1 - std::sqrt (a)) * (1 - std::pow (0.99 * a, 0.007)) * 88200 / fs);
    };
    auto releaseK = [] (double r, double fs) { return (1 - std::pow (0.95 * r + 0.001, 0.0001)) * 88200 / fs; };
    auto closedFormMs = [] (double k, double fs)
    { return k >= 1 ? 1000 / fs : std::ceil (std::log (1.0 / 120) / std::log1p (-k)) / fs * 1000; };

    struct Case
    {
        bool isAttack;
        double value, quotedMs;
    };
    const Case cases[] = {
        { true, 0.5, 35.6 },   { true, 1.0, 1062.6 },   { false, 0.0, 78.6 },
        { false, 0.3, 433.6 }, { false, 1.0, 10803.9 },
    };

    for (double fs : { 44100.0, 96000.0 })
        for (const auto& tc : cases)
        {
            const double ms = tc.isAttack ? CompressorKernel::attackTimeMs (tc.value, fs)
                                          : CompressorKernel::releaseTimeMs (tc.value, fs);
            const double k = tc.isAttack ? attackK (tc.value, fs) : releaseK (tc.value, fs);
            EXPECT_NEAR (ms, closedFormMs (k, fs), 1000 / fs + 1e-9) << tc.value << " at " << fs;
            EXPECT_NEAR (ms, tc.quotedMs, 0.1) << tc.value << " at " << fs;
        }

    // Attack 0 settles in one frame up to 88200 Hz (the step is limited to
    // 1 below that) and in two at 96000 Hz.
    EXPECT_EQ (CompressorKernel::attackTimeMs (0.0, 22050), 1000.0 / 22050);
    EXPECT_EQ (CompressorKernel::attackTimeMs (0.0, 44100), 1000.0 / 44100);
    EXPECT_EQ (CompressorKernel::attackTimeMs (0.0, 88200), 1000.0 / 88200);
    EXPECT_EQ (CompressorKernel::attackTimeMs (0.0, 96000), 2000.0 / 96000);
}

TEST (CompressorKernel, ShortAttackStaysBoundedAtLowRates)
{
    // Unlimited, attack 0 at 22050 Hz would give an attack factor of -3 and
    // an envelope that grows without bound; limited it is 0.
    EXPECT_EQ (CompressorKernel::attackStep (0.0, 22050), 1.0);
    EXPECT_EQ (CompressorKernel::attackStep (0.0, 44100), 1.0);
    EXPECT_EQ (CompressorKernel::attackStep (0.0, 88200), 1.0);
    EXPECT_NEAR (CompressorKernel::attackStep (0.0, 176400), 0.5, 1e-15);

    CompressorKernel::Parameters p;
    p.threshold = SignalProbe::fromDb (-30);
    p.ratio = 1.0;
    p.attack = 0.0;
    p.release = 0.0;
    CompressorFixture kernel (p, 22050);

    // Bursts that switch between loud and quiet make the attack and release
    // alternate; the envelope may never exceed the loudest level above the
    // threshold.
    const double peak = 0.9;
    const double ceilingDb = 20 * std::log10 (peak / p.threshold + 1);
    std::vector<StereoPair> work (22050 * 4);
    for (size_t i = 0; i < work.size(); ++i)
        work[i] = Pairs::splat ((i / 37) % 2 ? peak * std::sin ((double) i) : 0.001);

    const auto sidechain = work;
    for (size_t from = 0; from < work.size(); from += 512)
    {
        kernel.run (work, sidechain, from, std::min (work.size(), from + 512));
        const StereoPair c = kernel.state[StripState::envelope];
        ASSERT_TRUE (c[0] >= 0 && c[0] <= ceilingDb && c[1] >= 0 && c[1] <= ceilingDb) << from << ": " << c[0];
    }

    for (const auto& x : work)
        ASSERT_TRUE (std::isfinite (x[0]) && std::abs (x[0]) <= peak);
}

TEST (CompressorKernel, LinkedDetectionReducesBothChannelsAlike)
{
    // Only the left side chain is loud. Linked, the right channel follows
    // the left's reduction; per channel (as in M/S) it passes untouched.
    for (bool linked : { true, false })
    {
        CompressorKernel::Parameters p;
        p.threshold = SignalProbe::fromDb (-20);
        p.ratio = 0.75;
        p.linked = linked;
        CompressorFixture kernel (p, 48000);

        std::vector<StereoPair> work (4800), sidechain (4800);
        for (size_t i = 0; i < work.size(); ++i)
        {
            const double tone = 0.5 * std::sin (0.05 * (double) i);
            work[i] = Pairs::fromLanes (tone, tone);
            sidechain[i] = Pairs::fromLanes (0.0, tone);
        }

        const auto input = work;
        kernel.run (work, sidechain, 0, work.size());

        const StereoPair held = kernel.state[StripState::heldReduction];
        EXPECT_LT (held[Pairs::leftLane], -3.0) << linked;

        if (linked)
        {
            for (size_t i = 0; i < work.size(); ++i)
                ASSERT_EQ (work[i][Pairs::rightLane], work[i][Pairs::leftLane]) << i;
            EXPECT_EQ (held[Pairs::rightLane], held[Pairs::leftLane]);
        }
        else
        {
            for (size_t i = 0; i < work.size(); ++i)
                ASSERT_EQ (work[i][Pairs::rightLane], input[i][Pairs::rightLane]) << i;
            EXPECT_EQ (held[Pairs::rightLane], 0.0);
        }
    }
}

TEST (CompressorKernel, SharedPairsKeepTheMessageThreadsResets)
{
    // Learning the makeup gain zeroes the peaks between blocks: the next
    // block must report its own peaks, not the ones before the reset.
    CompressorKernel::Parameters p;
    p.threshold = SignalProbe::fromDb (-20);
    p.ratio = 0.5;
    CompressorFixture kernel (p, 48000);

    std::vector<StereoPair> loud (256, Pairs::splat (0.8)), quiet (256, Pairs::fromLanes (0.05, 0.1));
    kernel.run (loud, loud, 0, loud.size());
    EXPECT_EQ (kernel.state[StripState::inputPeak][Pairs::leftLane], 0.8);

    SharedPair::store (kernel.state[StripState::inputPeak], Pairs::zero());
    SharedPair::store (kernel.state[StripState::outputPeak], Pairs::zero());
    SharedPair::update (kernel.state[StripState::heldReduction], [] (double, int) { return 0.0; });

    const auto quietIn = quiet;
    kernel.run (quiet, quietIn, 0, quiet.size());
    EXPECT_EQ (kernel.state[StripState::inputPeak][Pairs::leftLane], 0.1);
    EXPECT_EQ (kernel.state[StripState::inputPeak][Pairs::rightLane], 0.05);
    EXPECT_LE (kernel.state[StripState::outputPeak][Pairs::leftLane], 0.1);
    EXPECT_LT (kernel.state[StripState::heldReduction][Pairs::leftLane], 0.0); // still releasing from the loud block
}

TEST (SharedPair, ConcurrentUpdatesAreNotLost)
{
    // Two threads increment both lanes of one pair; a non-atomic
    // read-modify-write would lose some of the increments.
    alignas (16) StereoPair counter = Pairs::zero();
    constexpr int perThread = 200000;

    auto work = [&counter]
    {
        for (int i = 0; i < perThread; ++i)
            SharedPair::update (counter, [] (double x, int) { return x + 1.0; });
    };

    std::thread other (work);
    work();
    other.join();

    EXPECT_EQ (SharedPair::load (counter)[0], 2.0 * perThread);
    EXPECT_EQ (SharedPair::load (counter)[1], 2.0 * perThread);
}
