/*
 * Turns the strip's compressor parameters and the processing rate into per-block Settings, then
 * compresses stereo blocks in place, either frame by frame with library maths or through the
 * active VectorKernels. makeSettings needs detectorCoefficientFor's value for the same rate, so
 * both run before process. The detector's mean square and the envelope live in the caller's state
 * pairs and carry over between blocks. Each block's gain-reduction and peak extremes are gathered
 * locally and merged into the shared pairs once at its end.
 */
#include "dsp/CompressorKernel.h"

#include "dsp/PairMath.h"
#include "dsp/SharedPair.h"
#include "dsp/StripState.h"
#include "dsp/VectorKernels.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The rate at which the time constants were designed; coefficients scale by
// designRate / rate so that times do not depend on the processing rate.
constexpr double designRate = 88200.0;
} // namespace

CompressorKernel::Settings CompressorKernel::makeSettings (const Parameters& p, double sampleRate,
                                                           double detectorCoefficient) noexcept
{
    Settings s;
    s.threshold = p.threshold;
    s.ratio = p.ratio;
    s.makeup = p.makeup;
    s.mix = p.mix;
    // kA is limited to 1, so the attack factor stays in 0..1; it is the share of the old envelope
    // kept per sample.
    s.attackFactor = 1.0 - attackStep (p.attack, sampleRate);
    s.releaseFactor = 1.0 - releaseStep (p.release, sampleRate);
    s.kneePower = kneePower (p.hardness);
    // The reciprocal is stored once so the per-frame knee never divides.
    s.inverseKneePower = 1.0 / s.kneePower;
    s.detectorCoefficient = detectorCoefficient;
    s.linked = p.linked;
    return s;
}

double CompressorKernel::detectorCoefficientFor (double sampleRate) noexcept
{
    // One-pole smoothing with a time constant of a third of a millisecond.
    return std::exp (-1000.0 / (sampleRate * 0.3333333333333333));
}

double CompressorKernel::attackStep (double a, double sampleRate) noexcept
{
    // Two curves blended by sqrt (a): the fast one dominates short attacks,
    // the slow one long attacks.
    const double root = std::sqrt (a);
    // Example: a = 0 leaves only the slow term, and pow (0, 0.007) = 0, so k = 88200 / rate. That
    // is 1 at 88200 Hz and 2 at 44100 Hz, which the limit below cuts to 1.
    const double k = root * (1.0 - std::pow (0.6 * a, 0.0001)) * designRate / sampleRate +
                     (1.0 - root) * (1.0 - std::pow (0.99 * a, 0.007)) * designRate / sampleRate;

    // A step above 1 would make the attack factor negative: the envelope
    // would ring, and grow without bound below 44100 Hz.
    return k < 1.0 ? k : 1.0;
}

double CompressorKernel::releaseStep (double r, double sampleRate) noexcept
{
    // Example: r = 1 gives 1 - 0.951^0.0001, about 5.0e-6 at 88200 Hz; r = 0 gives about 6.9e-4.
    return (1.0 - std::pow (0.95 * r + 0.001, 0.0001)) * designRate / sampleRate;
}

// Example: the default hardness 0.75 gives 1.75^10, about 269.
double CompressorKernel::kneePower (double hardness) noexcept { return std::pow (1.0 + hardness, 10.0); }

double CompressorKernel::softKnee (double level, double power, double inversePower) noexcept
{
    // Example: level 0 gives 0 + 1 - 0 = 1, which is 0 dB after log10. Level 2 with a large P has
    // tanh near 1, so the result is about 2, or +6 dB.
    return level + 1.0 - std::pow (std::tanh (std::pow (level, power)), inversePower);
}

double CompressorKernel::settlingTimeMs (double step, double sampleRate) noexcept
{
    // Below this the count would run for billions of passes; no rate the
    // product can reach gets there (the slowest release has about 5e-6 at
    // 88200 Hz).
    if (! (step >= 1.0e-12) || ! std::isfinite (step) || ! (sampleRate > 0.0))
        return std::numeric_limits<double>::infinity();

    double s = 0.0;
    double steps = 0.0;

    do
    {
        // The same one-pole recursion as the envelope, chasing a target of 12. Stopping at 11.9
        // means within 0.1 of it.
        s = s * (1.0 - step) + 12.0 * step;
        steps += 1.0;
    } while (s < 11.9);

    // Frames are divided by the rate to get seconds, then scaled to ms.
    return steps / sampleRate * 1000.0;
}

void CompressorKernel::processReference (StereoPair* work, const StereoPair* sidechain, uint32_t numFrames,
                                         const Settings& settings, StereoPair* statePairs) noexcept
{
    const double C = settings.detectorCoefficient;
    const double T = settings.threshold;
    const double P = settings.kneePower;
    const double inverseP = settings.inverseKneePower;
    const double gA = settings.attackFactor;
    const double gR = settings.releaseFactor;
    const double rho = settings.ratio;
    const double M = settings.makeup;
    const double w = settings.mix;
    const bool linked = settings.linked;

    // Both memories are worked on in locals and written back only after the loop.
    StereoPair m = statePairs[StripState::detectorMeanSquare];
    StereoPair c = statePairs[StripState::envelope];

    // The shared pairs are not read per frame: the block's own extremes are
    // gathered here and merged into them once at the end.
    constexpr double infinity = std::numeric_limits<double>::infinity();
    StereoPair lowestReduction = Pairs::splat (infinity);
    StereoPair highestInput = Pairs::splat (-infinity);
    StereoPair highestOutput = Pairs::splat (-infinity);

    for (uint32_t i = 0; i < numFrames; ++i)
    {
        StereoPair k = Pairs::abs (sidechain[i]);

        if (linked)
            k = Pairs::splat (k[Pairs::leftLane] < k[Pairs::rightLane] ? k[Pairs::rightLane] : k[Pairs::leftLane]);

        const StereoPair kk = k * k;
        // Equal to C * m + (1 - C) * kk, a one-pole average of the squared level.
        m = (m - kk) * C + kk;

        // The mean square is clamped at zero before the root. O is the RMS level as a multiple of
        // the threshold.
        const StereoPair O = Pairs::map (Pairs::max (Pairs::zero(), m), [] (double v) { return std::sqrt (v); }) / T;
        const StereoPair X =
            Pairs::map (O, [P, inverseP] (double o) { return 20.0 * std::log10 (softKnee (o, P, inverseP)); });

        for (int lane = 0; lane < 2; ++lane)
        {
            // A level above the envelope uses the attack factor; a level equal to or below it uses
            // the release factor.
            const double g = X[lane] <= c[lane] ? gR : gA;
            c[lane] = X[lane] * (1.0 - g) + c[lane] * g;
        }

        // Example: c = 6 dB and ratio 0.75 (4:1) give q = -4.5 dB and G of about 0.596.
        const StereoPair q = -rho * c;
        // The minimum of q is the block's deepest reduction.
        lowestReduction = Pairs::min (lowestReduction, q);

        const StereoPair G = Pairs::map (q, [] (double v) { return std::pow (10.0, v / 20.0); });

        const StereoPair x = work[i];
        highestInput = Pairs::max (highestInput, Pairs::abs (x));
        // The output peak is taken after the gain but before makeup and mix.
        highestOutput = Pairs::max (highestOutput, Pairs::abs (G * x));

        // Makeup applies only to the compressed share; the dry share 1 - w is left as it was.
        work[i] = x * (1.0 - w) + G * x * M * w;
    }

    statePairs[StripState::detectorMeanSquare] = m;
    statePairs[StripState::envelope] = c;

    // An empty block skips the merges, so its infinite starting extremes never reach the shared
    // pairs.
    if (numFrames > 0)
    {
        SharedPair::mergeMin (statePairs[StripState::heldReduction], lowestReduction);
        SharedPair::mergeMax (statePairs[StripState::inputPeak], highestInput);
        SharedPair::mergeMax (statePairs[StripState::outputPeak], highestOutput);
    }
}

VectorKernels::CompressorConstants CompressorKernel::vectorConstants (const Settings& settings) noexcept
{
    VectorKernels::CompressorConstants constants;
    // The order is threshold, knee power, then its inverse.
    constants.levels = { settings.threshold, settings.kneePower, settings.inverseKneePower };
    constants.detectorCoefficient = settings.detectorCoefficient;
    constants.attackFactor = settings.attackFactor;
    constants.releaseFactor = settings.releaseFactor;
    constants.ratio = settings.ratio;
    constants.makeup = settings.makeup;
    constants.mix = settings.mix;
    constants.linked = settings.linked;
    return constants;
}

VectorKernels::CompressorState CompressorKernel::vectorState (const StereoPair* statePairs) noexcept
{
    VectorKernels::CompressorState state;
    // Each copy moves both lanes of one pair into the kernel's two-element array.
    std::memcpy (state.meanSquare, &statePairs[StripState::detectorMeanSquare], sizeof (state.meanSquare));
    std::memcpy (state.envelope, &statePairs[StripState::envelope], sizeof (state.envelope));
    return state;
}

void CompressorKernel::storeVectorState (const VectorKernels::CompressorState& state, StereoPair* statePairs,
                                         uint32_t numFrames) noexcept
{
    std::memcpy (&statePairs[StripState::detectorMeanSquare], state.meanSquare, sizeof (state.meanSquare));
    std::memcpy (&statePairs[StripState::envelope], state.envelope, sizeof (state.envelope));

    // As in processReference, an empty block leaves the shared extremes alone.
    if (numFrames > 0)
    {
        auto pair = [] (const double* lanes) { return StereoPair { lanes[0], lanes[1] }; };
        SharedPair::mergeMin (statePairs[StripState::heldReduction], pair (state.lowestReduction));
        SharedPair::mergeMax (statePairs[StripState::inputPeak], pair (state.highestInput));
        SharedPair::mergeMax (statePairs[StripState::outputPeak], pair (state.highestOutput));
    }
}

namespace
{
/** The vector evaluation of CompressorKernel::processReference
    (VectorKernels::compress) and the merge of its extremes into the shared
    pairs. `sidechain` null: filter `work` by `filter` on the fly. */
void processInVectors (const VectorKernels& kernels, StereoPair* work, const StereoPair* sidechain,
                       const BiquadCoefficients* filter, StereoPair* filterState, uint32_t numFrames,
                       const CompressorKernel::Settings& settings, StereoPair* statePairs) noexcept
{
    const auto constants = CompressorKernel::vectorConstants (settings);
    auto state = CompressorKernel::vectorState (statePairs);
    // The coefficients stay zero when no filter is given.
    double coefficients[5] = {};

    if (filter != nullptr)
    {
        const double c[] = { filter->b0, filter->b1, filter->b2, filter->a1, filter->a2 };
        std::memcpy (coefficients, c, sizeof (c));
    }

    // Pairs are passed as interleaved left/right doubles.
    kernels.compress (reinterpret_cast<double*> (work), reinterpret_cast<const double*> (sidechain), coefficients,
                      reinterpret_cast<double*> (filterState), numFrames, constants, state);
    CompressorKernel::storeVectorState (state, statePairs, numFrames);
}
} // namespace

void CompressorKernel::process (StereoPair* work, const StereoPair* sidechain, uint32_t numFrames,
                                const Settings& settings, StereoPair* statePairs) noexcept
{
    // When no vector kernels are active, the scalar reference path runs.
    if (const auto* kernels = VectorKernels::active())
        processInVectors (*kernels, work, sidechain, nullptr, nullptr, numFrames, settings, statePairs);
    else
        processReference (work, sidechain, numFrames, settings, statePairs);
}

void CompressorKernel::processFiltered (const VectorKernels& kernels, StereoPair* work, uint32_t numFrames,
                                        const BiquadCoefficients& filter, StereoPair* filterState,
                                        const Settings& settings, StereoPair* statePairs) noexcept
{
    // A null side chain makes the kernel filter work into its detector input itself, using
    // filterState across blocks.
    processInVectors (kernels, work, nullptr, &filter, filterState, numFrames, settings, statePairs);
}
