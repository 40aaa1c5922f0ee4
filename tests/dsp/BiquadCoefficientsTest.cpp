/*
 * Tests for the biquad coefficient formulas, the two-lane biquad filter, the noise generator and
 * the published record. The coefficient tests build each filter with `make` and check its
 * frequency response with `magnitude` at frequencies where the expected gain is known. The filter
 * test runs the pair kernel over two blocks and compares each lane, bit for bit, with a scalar
 * filter. The last two tests check a fixed output sequence and reads made while another thread is
 * writing.
 */
#include "dsp/BiquadCoefficients.h"
#include "dsp/NoiseGenerator.h"
#include "dsp/PublishedRecord.h"

#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <thread>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Evaluates |H(e^jw)| by setting z^-1 = e^-jw in the numerator and in a denominator whose a0 is 1.
// At w = 0, z1 = 1, so the result is the DC gain |b0 + b1 + b2| / |1 + a1 + a2|.
double magnitude (const BiquadCoefficients& c, double w)
{
    const std::complex<double> z1 = std::polar (1.0, -w), z2 = z1 * z1;
    return std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2));
}

// A failed compute is reported as a test failure, but c is still returned so the calling test can
// go on.
BiquadCoefficients make (int type, double w0, double q, double A)
{
    BiquadCoefficients c;
    EXPECT_TRUE (BiquadCoefficients::compute (type, w0, q, A, c));
    return c;
}
} // namespace

TEST (BiquadCoefficients, MagnitudesAtTheTextbookPoints)
{
    // w0 is 1 kHz at 48 kHz, about 0.1309 rad. A = 10^(9/40), about 1.679, so A * A (about 2.818)
    // is +9 dB and A alone is +4.5 dB.
    const double w0 = 2.0 * pi * 1000.0 / 48000.0, q = 2.0, A = std::pow (10.0, 9.0 / 40.0);
    const double shelfQ = std::sqrt (2.0);

    struct Case
    {
        const char* what;
        int type;
        double q, w, expected;
    };
    const Case cases[] = {
        { "peak gain at f0 is the full dB gain", BiquadCoefficients::peak, q, w0, A * A },
        { "peak is flat far away", BiquadCoefficients::peak, q, 1e-4, 1.0 },
        { "low shelf DC is the full gain", BiquadCoefficients::lowShelf, shelfQ, 0.0, A * A },
        { "low shelf Nyquist is unity", BiquadCoefficients::lowShelf, shelfQ, pi, 1.0 },
        { "low shelf midpoint is half the dB gain", BiquadCoefficients::lowShelf, shelfQ, w0, A },
        { "high shelf DC is unity", BiquadCoefficients::highShelf, shelfQ, 0.0, 1.0 },
        { "high shelf Nyquist is the full gain", BiquadCoefficients::highShelf, shelfQ, pi, A * A },
        { "high shelf midpoint is half the dB gain", BiquadCoefficients::highShelf, shelfQ, w0, A },
        { "band pass peaks at 0 dB", BiquadCoefficients::bandPass, q, w0, 1.0 },
        { "low pass passes DC", BiquadCoefficients::lowPass, q, 0.0, 1.0 },
        { "low pass at f0 is Q", BiquadCoefficients::lowPass, q, w0, q },
        { "high pass passes Nyquist", BiquadCoefficients::highPass, q, pi, 1.0 },
        { "high pass at f0 is Q", BiquadCoefficients::highPass, q, w0, q },
        { "notch removes f0", BiquadCoefficients::notch, q, w0, 0.0 },
        { "notch passes DC", BiquadCoefficients::notch, q, 0.0, 1.0 },
    };

    // The tolerance is absolute for gains up to 1 and relative above that. The peak's 2.818 allows
    // about 2.8e-6, while the notch's expected 0 still allows 1e-6.
    for (const auto& c : cases)
        EXPECT_NEAR (magnitude (make (c.type, w0, c.q, A), c.w), c.expected, 1e-6 * std::max (1.0, c.expected))
            << c.what;
}

TEST (BiquadCoefficients, ZeroDecibelPeakAndShelvesAreTheIdentity)
{
    // With A = 1 the numerator must equal the denominator (b0 = 1, b1 = a1, b2 = a2), so H = 1 at
    // every frequency. Type 0 gets Q 0.7 and the others sqrt(2).
    for (int type : { 0, 1, 2 })
    {
        const auto c = make (type, 0.3, type == 0 ? 0.7 : std::sqrt (2.0), 1.0);
        EXPECT_NEAR (c.b0, 1.0, 1e-15) << type;
        EXPECT_NEAR (c.b1, c.a1, 1e-15) << type;
        EXPECT_NEAR (c.b2, c.a2, 1e-15) << type;
    }
}

TEST (BiquadCoefficients, ShelvesReachHalfTheirGainAtTheCornerForAnyGain)
{
    // The transition stays anchored at the corner: half the dB gain at w0,
    // the full gain on the shelf side, unity on the other, for cuts and boosts.
    const double w0 = 0.1;
    for (double dB : { -15.0, -6.0, 3.0, 15.0 })
    {
        const double A = std::pow (10.0, dB / 40.0);
        const auto low = make (BiquadCoefficients::lowShelf, w0, std::sqrt (2.0), A);
        const auto high = make (BiquadCoefficients::highShelf, w0, std::sqrt (2.0), A);
        EXPECT_NEAR (20 * std::log10 (magnitude (low, w0)), dB / 2, 1e-9) << dB;
        EXPECT_NEAR (20 * std::log10 (magnitude (high, w0)), dB / 2, 1e-9) << dB;
        // The low shelf is read just above DC with a 1e-6 dB tolerance, and the high shelf exactly
        // at Nyquist with 1e-9.
        EXPECT_NEAR (20 * std::log10 (magnitude (low, 1e-6)), dB, 1e-6) << dB;
        EXPECT_NEAR (20 * std::log10 (magnitude (high, pi)), dB, 1e-9) << dB;
    }
}

TEST (BiquadCoefficients, UnknownTypeLeavesTheCoefficients)
{
    BiquadCoefficients c;
    c.b0 = 0.25;
    // Both an out-of-range type above and a negative type must return false without writing c, so
    // b0 keeps 0.25.
    EXPECT_FALSE (BiquadCoefficients::compute (7, 0.1, 1.0, 1.0, c));
    EXPECT_FALSE (BiquadCoefficients::compute (-1, 0.1, 1.0, 1.0, c));
    EXPECT_EQ (c.b0, 0.25);
}

TEST (BiquadFilter, PairsMatchAScalarDirectFormOnBothLanes)
{
    const auto c = make (BiquadCoefficients::peak, 0.2, 0.7, 1.5);
    std::mt19937 rng (7);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);

    std::vector<StereoPair> frames (300);
    std::vector<double> left (300), right (300);
    for (size_t i = 0; i < frames.size(); ++i)
    {
        left[i] = dist (rng);
        right[i] = dist (rng);
        frames[i] = Pairs::fromChannels (left[i], right[i]);
    }

    // processBiquad reads and updates this state. Splitting the 300 frames into calls of 100 and
    // 200 checks that the filter history carries across the boundary.
    StereoPair state[4] = {};
    processBiquad (frames.data(), 100, c, state); // state carries across blocks
    processBiquad (frames.data() + 100, 200, c, state);

    for (auto* channel : { &left, &right })
    {
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        const int lane = channel == &left ? Pairs::leftLane : Pairs::rightLane;
        for (size_t i = 0; i < channel->size(); ++i)
        {
            const double x = (*channel)[i];
            // Direct form I. ASSERT_EQ demands exact equality, so each lane of the pair kernel
            // must round the same way this scalar order of operations does.
            const double y = c.b0 * x + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            ASSERT_EQ (frames[i][lane], y) << i;
        }
    }
}

TEST (NoiseGenerator, SequencesFromTheSeeds)
{
    StereoPair u = NoiseGenerator::seeds();
    // Both lanes are checked for three steps to 1e-15. After that, every one of 100000 further
    // steps must stay in [0, 1).
    const double first[] = { 0.907305377002217, 0.60405637511181, 0.4615413668369115 };
    const double second[] = { 0.3347107438019066, 0.08287514514537975, 0.11949947517632609 };

    for (int i = 0; i < 3; ++i)
    {
        u = NoiseGenerator::step (u);
        EXPECT_NEAR (u[Pairs::leftLane], first[i], 1e-15) << i;
        EXPECT_NEAR (u[Pairs::rightLane], second[i], 1e-15) << i;
    }

    for (int i = 0; i < 100000; ++i)
    {
        u = NoiseGenerator::step (u);
        ASSERT_TRUE (u[0] >= 0.0 && u[0] < 1.0 && u[1] >= 0.0 && u[1] < 1.0);
    }
}

TEST (PublishedRecord, ReaderSeesOnlyCompleteWrites)
{
    PublishedRecord<5> record;
    std::atomic<bool> done { false };
    std::thread writer (
        [&]
        {
            // All five values of each record are equal, so a read that mixed two publishes would
            // show unequal values.
            for (int i = 1; i <= 200000; ++i)
                record.publish ({ (double) i, (double) i, (double) i, (double) i, (double) i });
            done = true;
        });

    int checks = 0;
    // Reading continues until the writer has finished and at least 1000 reads have been checked.
    // This guarantees 1000 checks even if the writer finishes first.
    while (! done || checks < 1000)
    {
        const auto v = record.read();
        for (double x : v)
            ASSERT_EQ (x, v[0]);
        ++checks;
    }
    writer.join();
    // After join, the last publish (200000) must be the value read back.
    EXPECT_EQ (record.read()[4], 200000.0);
}
