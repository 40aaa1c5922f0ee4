/*
 * Colours stereo frames in place, through the active vector kernel when there is one and otherwise
 * through a scalar loop. Per frame the loop forms the even carrier, follows it with a one-pole
 * tracker, scales the difference by a start-up ramp, adds a cubic term and adds chaotic noise.
 * Tracker, noise state and ramp are the caller's, read at the start and written back at the end,
 * so consecutive blocks continue one another.
 */
#include "dsp/ColourKernel.h"

#include "dsp/NoiseGenerator.h"
#include "dsp/PairMath.h"
#include "dsp/VectorKernels.h"

#include <cmath>

double ColourKernel::evenCarrier (double x) noexcept
{
    constexpr double pi = 3.141592653589793;
    double t = 0.001 * x;
    // Beyond an input of about 3141.6 the carrier stays at its edge value.
    t = t < -pi ? -pi : (t > pi ? pi : t);

    const double s2 = std::sin (2.0 * t);
    // Example: x = 1000 gives t = 1 and K = 0.8415 / 0.9093, about 0.925; t = 0 gives the limit
    // 0.5.
    return s2 == 0.0 ? 0.5 : std::sin (t) / s2;
}

void ColourKernel::processReference (StereoPair* frames, uint32_t numFrames, const Settings& settings,
                                     StereoPair& dcTracker, StereoPair& noiseState, double& ramp) noexcept
{
    const double fs = settings.sampleRate;
    const double E = settings.even;
    const double D = settings.odd;
    const double N = settings.noise;

    // The ramp rises with a one-second time constant; the tracker has a
    // time constant of 100 frames at 44100 Hz, at any rate.
    const double rampStep = 1.0 / fs;
    // At 44100 Hz this is 0.01 per frame; at 88200 Hz it is 0.005, keeping the same time in
    // seconds.
    const double trackerStep = 441.0 / fs;

    StereoPair b = dcTracker;
    StereoPair u = noiseState;
    double G = ramp;

    for (uint32_t i = 0; i < numFrames; ++i)
    {
        const StereoPair x = frames[i];
        const StereoPair K = Pairs::map (x, evenCarrier);

        // G moves a 1/fs share of its distance to 1 each frame, so after one second of frames it
        // has covered about 63 % of the way.
        G = (1.0 - rampStep) * G + rampStep;
        b = trackerStep * K + (1.0 - trackerStep) * b;

        // The clip to +-1 comes before the ramp, so the even term never exceeds G in size.
        const StereoPair even = G * Pairs::clamp ((K - b) * 5000.0 * E, -1.0, 1.0);

        const StereoPair scaled = 0.001 * x;
        // Example: x = 1000 gives scaled = 1 and an odd term of 100000 D.
        const StereoPair odd = scaled * scaled * scaled * 100000.0 * D;

        u = NoiseGenerator::step (u);
        const StereoPair noise = u * N;

        frames[i] = x + even + odd + noise;
    }

    dcTracker = b;
    noiseState = u;
    ramp = G;
}

void ColourKernel::process (StereoPair* frames, uint32_t numFrames, const Settings& settings, StereoPair& dcTracker,
                            StereoPair& noiseState, double& ramp) noexcept
{
    // No active vector kernel selects the exact scalar path.
    const auto* kernels = VectorKernels::active();

    if (kernels == nullptr)
    {
        processReference (frames, numFrames, settings, dcTracker, noiseState, ramp);
        return;
    }

    const double fs = settings.sampleRate;
    const VectorKernels::ColourConstants constants { 1.0 / fs, 441.0 / fs, settings.even, settings.odd,
                                                     settings.noise };
    // StereoPair is passed as two consecutive doubles; the kernel updates tracker, noise state and
    // ramp through these pointers.
    kernels->colourFrames (reinterpret_cast<double*> (frames), numFrames, constants,
                           reinterpret_cast<double*> (&dcTracker), reinterpret_cast<double*> (&noiseState), &ramp);
}
