/*
 * Tests two strip stages against values worked out independently. The EQ band must publish its
 * four coefficient parameters in order. Its reset state must hold the frequency's w0 and a gain
 * term, and its block output must equal a plain biquad run on the same input. The noise stage, fed
 * silence, must output the generator's own sequence scaled by the linear gain and leave the last
 * generator value in its state.
 */
#include "strip/EQBand.h"
#include "dsp/NoiseGenerator.h"
#include "strip/Noise.h"

#include <gtest/gtest.h>

TEST (EQBand, FiltersItsBlockAndResetsItsState)
{
    EQBand band;
    band.coefficients.setName ("pk1");
    EXPECT_EQ (band.parameters.getNumParameters(), 4);
    // Host order depends on this: frequency at index 0 and type at index 3.
    EXPECT_EQ (band.parameters.getParameter (0), &band.coefficients.frequencyParameter);
    EXPECT_EQ (band.parameters.getParameter (3), &band.coefficients.typeParameter);

    band.rateChanged (48000.0, 48000.0);
    band.coefficients.gainParameter.setValue (0.6);
    // Reset runs after the rate and gain are set, since the state it fills depends on both.
    band.resetStatePairs();
    auto& state = band.getStatePairs();
    EXPECT_DOUBLE_EQ (state[4][0], band.coefficients.frequencyParameter.getW0());
    // The expected value is 10^(9/40) for the gain set by setValue (0.6).
    EXPECT_DOUBLE_EQ (state[4][1], std::pow (10.0, 9.0 / 40.0));

    PairBuffer block (64), expected (64);
    for (uint32_t i = 0; i < 64; ++i)
        block[i] = expected[i] = Pairs::fromLanes (std::sin (i * 0.3), std::cos (i * 0.2));

    // A zeroed four-pair state is the reference's starting point, as after a reset.
    StereoPair reference[4] = {};
    processBiquad (expected.getData(), 64, band.coefficients.getCoefficients(), reference);
    band.processPairs (block, state);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ (block[i][0], expected[i][0]);

    band.channel.setValue (3.0);
    EXPECT_EQ (band.getTargetChannel(), 3);
}

TEST (Noise, AddsTheGeneratorScaledByItsGain)
{
    // At -240 dB the scaled noise must still be exact, not flushed to zero.
    for (double db : { -90.0, -240.0 })
    {
        Noise noise;
        noise.gain.setValue (db);
        noise.resetStatePairs();
        EXPECT_EQ (noise.getStatePairs()[0][Pairs::leftLane], NoiseGenerator::firstChannelSeed);

        PairBuffer silence (3);
        // Silence in, so each output sample is the scaled noise alone.
        noise.processPairs (silence, noise.getStatePairs());

        StereoPair u = NoiseGenerator::seeds();
        const double g = std::pow (10.0, db / 20.0);
        for (uint32_t i = 0; i < 3; ++i)
        {
            u = NoiseGenerator::step (u);
            EXPECT_DOUBLE_EQ (silence[i][0], g * u[0]);
            EXPECT_DOUBLE_EQ (silence[i][1], g * u[1]);
            EXPECT_LT (std::abs (silence[i][1]), db < -200 ? 1e-12 : 1e-4);
        }
        // The state must end on the third generator value, so the next block continues the
        // sequence.
        EXPECT_EQ (noise.getStatePairs()[0][0], u[0]);
    }
}
