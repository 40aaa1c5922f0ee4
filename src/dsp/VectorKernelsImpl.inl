// The body of one VectorKernels table. Each VectorKernels<Isa>.cpp defines
// VK_NAMESPACE (the table's own namespace), VK_BYTES (vector width in bytes:
// 16, 32 or 64) and VK_FMA (1 where fused multiply-add exists) and is
// compiled with the matching instruction-set flags.
//
// Everything here but the table has internal linkage and uses only compiler
// builtins and intrinsics (which never leave out-of-line copies), so no
// function compiled for a wide instruction set can be picked by the linker
// for code that runs on the baseline.
//
// The maths follows the classic argument reductions (Cody and Waite). The
// logarithm's reduction and series and the sine and cosine kernels take
// their coefficients from fdlibm (e_log.c, k_sin.c, k_cos.c), whose notice
// reads:
//
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this software is freely
//   granted, provided that this notice is preserved.

#include "dsp/HalfBandStage.h"

#include <immintrin.h>
#include <type_traits>

namespace VK_NAMESPACE
{
namespace
{
    typedef double VD __attribute__ ((vector_size (VK_BYTES)));
    typedef long long VI __attribute__ ((vector_size (VK_BYTES)));
    // The same vector at any 8-byte boundary: stereo frames are 16-byte aligned
    // and windows start at any frame.
    typedef double VDu __attribute__ ((vector_size (VK_BYTES), aligned (8)));

    constexpr int W = VK_BYTES / 8; // doubles per vector

#define VK_ALWAYS inline __attribute__ ((always_inline))

    VK_ALWAYS VD splat (double x) noexcept { return VD {} + x; }
    VK_ALWAYS VD load (const double* p) noexcept { return *reinterpret_cast<const VDu*> (p); }
    VK_ALWAYS void store (double* p, VD v) noexcept { *reinterpret_cast<VDu*> (p) = v; }

    VK_ALWAYS VD vmin (VD a, VD b) noexcept { return b < a ? b : a; }
    VK_ALWAYS VD vmax (VD a, VD b) noexcept { return a < b ? b : a; }

    /** a * b + c, fused where the processor has it. */
    VK_ALWAYS VD fma (VD a, VD b, VD c) noexcept
    {
#if VK_FMA && VK_BYTES == 64
        return _mm512_fmadd_pd (a, b, c);
#elif VK_FMA && VK_BYTES == 32
        return _mm256_fmadd_pd (a, b, c);
#else
        return a * b + c;
#endif
    }

    VK_ALWAYS VD vsqrt (VD a) noexcept
    {
#if VK_BYTES == 64 && defined(__clang__)
        return _mm512_sqrt_pd (a);
#elif VK_BYTES == 64
        // The builtin itself: the intrinsic's undefined pass-through operand
        // trips GCC 12's uninitialised-value warning.
        return __builtin_ia32_sqrtpd512_mask (a, a, -1, _MM_FROUND_CUR_DIRECTION);
#elif VK_BYTES == 32
        return _mm256_sqrt_pd (a);
#else
        return _mm_sqrt_pd (a);
#endif
    }

    /** Whether any lane of a comparison's mask (all ones or all zeros per lane) is set. */
    VK_ALWAYS bool anyLane (VI mask) noexcept
    {
#if VK_BYTES == 64
        return _mm512_test_epi64_mask ((__m512i) mask, (__m512i) mask) != 0;
#elif VK_BYTES == 32
        return _mm256_movemask_pd ((__m256d) mask) != 0;
#else
        return _mm_movemask_pd ((__m128d) mask) != 0;
#endif
    }

    /** One stereo frame (two doubles) repeated across the vector: one load
        that broadcasts 128 bits. */
    VK_ALWAYS VD broadcastFrame (const double* p) noexcept
    {
#if VK_BYTES == 64 && defined(__clang__)
        return _mm512_castps_pd (_mm512_broadcast_f32x4 (_mm_castpd_ps (_mm_loadu_pd (p))));
#elif VK_BYTES == 64
        // The builtin with a defined pass-through operand: the intrinsic's
        // undefined one trips GCC 12's uninitialised-value warning.
        return (VD) __builtin_ia32_broadcastf32x4_512 ((__v4sf) _mm_loadu_pd (p), (__v16sf) _mm512_setzero_ps(),
                                                       (__mmask16) -1);
#elif VK_BYTES == 32
        return _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (p));
#else
        return _mm_loadu_pd (p);
#endif
    }

    /** The first n doubles at p (n even, at most W) and zeros after them,
        reading nothing past p + n: the same vector as copying them into a
        zeroed array and loading that, without the round trip through
        memory (a vector load of scalars just stored waits for them). */
    VK_ALWAYS VD loadFirst (const double* p, uint32_t n) noexcept
    {
#if VK_BYTES == 64
        return (VD) _mm512_maskz_loadu_pd ((__mmask8) ((1u << n) - 1u), p);
#elif VK_BYTES == 32
        const __m256i lanes = _mm256_set_epi64x (3, 2, 1, 0);
        return (VD) _mm256_maskload_pd (p, _mm256_cmpgt_epi64 (_mm256_set1_epi64x ((long long) n), lanes));
#else
        return n >= 2 ? load (p) : VD {};
#endif
    }

    /** Adds the vector's frames (pairs of lanes) into one frame, written to out. */
    VK_ALWAYS void sumFrames (VD v, double* out) noexcept
    {
        double lanes[W];
        store (lanes, v);
        double right = lanes[0], left = lanes[1];

        for (int i = 2; i < W; i += 2)
        {
            right += lanes[i];
            left += lanes[i + 1];
        }

        out[0] = right;
        out[1] = left;
    }

    // 1.5 * 2^52: adding it rounds a double below 2^51 in magnitude to an
    // integer, found in the low bits of the sum.
    constexpr double shifter = 6755399441055744.0;

    VK_ALWAYS VD roundToInteger (VD x) noexcept { return (x + shifter) - shifter; }

    /** e^x for x in -708..709 (clamped there): x = k ln2 + r, |r| <= ln2 / 2,
        e^r by its Taylor series to r^13 (truncation below 1e-17); within about
        1 ulp. */
    VK_ALWAYS VD vexp (VD x) noexcept
    {
        constexpr double log2e = 1.44269504088896338700e+00;
        constexpr double ln2Hi = 6.93147180369123816490e-01; // ln 2 with 21 zero low bits
        constexpr double ln2Lo = 1.90821492927058770002e-10;

        x = vmin (vmax (x, splat (-708.0)), splat (709.0));
        const VD shifted = x * log2e + shifter;
        const VI k = (VI) shifted - (VI) splat (shifter);
        const VD kd = shifted - shifter;
        VD r = x - kd * ln2Hi;
        r = r - kd * ln2Lo;

        VD p = splat (1.0 / 6227020800.0);
        p = fma (p, r, splat (1.0 / 479001600.0));
        p = fma (p, r, splat (1.0 / 39916800.0));
        p = fma (p, r, splat (1.0 / 3628800.0));
        p = fma (p, r, splat (1.0 / 362880.0));
        p = fma (p, r, splat (1.0 / 40320.0));
        p = fma (p, r, splat (1.0 / 5040.0));
        p = fma (p, r, splat (1.0 / 720.0));
        p = fma (p, r, splat (1.0 / 120.0));
        p = fma (p, r, splat (1.0 / 24.0));
        p = fma (p, r, splat (1.0 / 6.0));
        p = fma (p, r, splat (0.5));
        p = fma (p * r, r, r) + 1.0; // 1 + r + r^2 (...), the small part added last

        return p * (VD) ((k + 1023) << 52);
    }

    /** ln x for positive normal x (smaller values are raised to the smallest
        normal): x = 2^k (1 + f) with sqrt(2)/2 < 1 + f < sqrt(2), then
        ln (1 + f) = 2 atanh (f / (2 + f)) by a minimax series in s^2; within
        1 ulp. */
    VK_ALWAYS VD vlog (VD x) noexcept
    {
        constexpr double ln2Hi = 6.93147180369123816490e-01;
        constexpr double ln2Lo = 1.90821492927058770002e-10;
        constexpr double Lg1 = 6.666666666666735130e-01, Lg2 = 3.999999999940941908e-01, Lg3 = 2.857142874366239149e-01,
                         Lg4 = 2.222219843214978396e-01, Lg5 = 1.818357216161805012e-01, Lg6 = 1.531383769920937332e-01,
                         Lg7 = 1.479819860511658591e-01;
        constexpr double smallestNormal = 2.2250738585072014e-308;
        constexpr double sqrt2 = 1.41421356237309504880;

        x = vmax (x, splat (smallestNormal));
        const VI bits = (VI) x;
        VI e = (bits >> 52) - 1023;
        VD m = (VD) ((bits & 0x000FFFFFFFFFFFFFLL) | 0x3FF0000000000000LL);
        const VI high = m > sqrt2;
        m = high ? m * 0.5 : m;
        e = e - high; // the mask is -1 where true

        const VD k = (VD) (e + (VI) splat (shifter)) - shifter;
        const VD f = m - 1.0;
        const VD s = f / (2.0 + f);
        const VD z = s * s;
        const VD w = z * z;
        const VD t1 = w * fma (w, fma (w, splat (Lg6), splat (Lg4)), splat (Lg2));
        const VD t2 = z * fma (w, fma (w, fma (w, splat (Lg7), splat (Lg5)), splat (Lg3)), splat (Lg1));
        const VD R = t2 + t1;
        const VD hfsq = 0.5 * f * f;
        return k * ln2Hi - ((hfsq - (s * (hfsq + R) + k * ln2Lo)) - f);
    }

    /** tanh z / z for 0 <= z <= 0.1 by its Taylor series to z^14 (the first
        term left out is below 1e-19). */
    VK_ALWAYS VD tanhOverArgument (VD z) noexcept
    {
        const VD z2 = z * z;
        VD p = splat (-929569.0 / 638512875.0);
        p = fma (p, z2, splat (21844.0 / 6081075.0));
        p = fma (p, z2, splat (-1382.0 / 155925.0));
        p = fma (p, z2, splat (62.0 / 2835.0));
        p = fma (p, z2, splat (-17.0 / 315.0));
        p = fma (p, z2, splat (2.0 / 15.0));
        p = fma (p, z2, splat (-1.0 / 3.0));
        return fma (p, z2, splat (1.0));
    }

    /** tanh y for any y: the series below 0.1, else (1 - e^-2|y|) / (1 + e^-2|y|)
        with the sign of y (1 once e^-2|y| no longer shows next to 1). */
    VK_ALWAYS VD vtanh (VD y) noexcept
    {
        const VD a = vmax (y, -y);
        const VD series = y * tanhOverArgument (vmin (a, splat (0.1)));
        const VD w = vexp (-2.0 * vmin (a, splat (40.0)));
        const VD magnitude = (1.0 - w) / (1.0 + w);
        const VD large = y < 0.0 ? -magnitude : magnitude;
        return a < 0.1 ? series : large;
    }

    /** sin x for |x| <= 2 pi + 1: x = j pi/2 + r, |r| <= pi/4, then the sine or
        cosine kernel of r by j; within about 1 ulp. */
    VK_ALWAYS VD vsin (VD x) noexcept
    {
        constexpr double invPio2 = 6.36619772367581382433e-01;
        constexpr double pio2Hi = 1.57079632673412561417e+00; // pi/2, 33 bits
        constexpr double pio2Lo = 6.07710050650619224932e-11; // pi/2 - pio2Hi
        constexpr double S1 = -1.66666666666666324348e-01, S2 = 8.33333333332248946124e-03,
                         S3 = -1.98412698298579493134e-04, S4 = 2.75573137070700676789e-06,
                         S5 = -2.50507602534068634195e-08, S6 = 1.58969099521155010221e-10;
        constexpr double C1 = 4.16666666666666019037e-02, C2 = -1.38888888888741095749e-03,
                         C3 = 2.48015872894767294178e-05, C4 = -2.75573143513906633035e-07,
                         C5 = 2.08757232129817482790e-09, C6 = -1.13596475577881948265e-11;

        const VD shifted = x * invPio2 + shifter;
        const VI j = (VI) shifted - (VI) splat (shifter);
        const VD jd = shifted - shifter;
        VD r = x - jd * pio2Hi;
        r = r - jd * pio2Lo;

        const VD z = r * r;
        const VD sinPoly =
            fma (z, fma (z, fma (z, fma (z, fma (z, splat (S6), splat (S5)), splat (S4)), splat (S3)), splat (S2)),
                 splat (S1));
        const VD sine = fma (r * z, sinPoly, r);

        // Audio keeps |x| below pi/4 (the carrier's t and 2t for samples
        // under about 390): the sine kernel alone, the same bits as below.
        if (! anyLane (j != 0))
            return sine;

        const VD cosPoly =
            fma (z, fma (z, fma (z, fma (z, fma (z, splat (C6), splat (C5)), splat (C4)), splat (C3)), splat (C2)),
                 splat (C1));
        const VD hz = 0.5 * z;
        const VD one = splat (1.0);
        const VD cw = one - hz;
        const VD cosine = cw + (((one - cw) - hz) + z * z * cosPoly);

        const VD value = (j & 1) != 0 ? cosine : sine;
        return (j & 2) != 0 ? -value : value;
    }

    /** Runs `f` over count values in whole vectors; the last, partial vector is
        padded with `pad` in a local copy, so each value meets the same
        instructions wherever it lies. */
    template <typename Function>
    VK_ALWAYS void forEachVector (const double* in, double* out, uint32_t count, double pad, Function&& f) noexcept
    {
        uint32_t i = 0;

        for (; i + W <= count; i += W)
            store (out + i, f (load (in + i)));

        if (i < count)
        {
            double tail[W];

            for (int l = 0; l < W; ++l)
                tail[l] = i + (uint32_t) l < count ? in[i + (uint32_t) l] : pad;

            store (tail, f (load (tail)));

            for (uint32_t l = 0; i + l < count; ++l)
                out[i + l] = tail[l];
        }
    }

    //==============================================================================
    void compressorLevels (const double* meanSquare, double* levelDb, uint32_t count,
                           const VectorKernels::LevelConstants& c) noexcept
    {
        const VD inverseT = splat (1.0 / c.threshold);
        const VD P = splat (c.kneePower);
        const VD inverseP = splat (c.inverseKneePower);
        constexpr double decibelsPerNeper = 8.68588963806503655302;    // 20 / ln 10
        constexpr double lnSmallestNormal = -708.39641853226410622;    // ln 2^-1022
        constexpr double lnSmallestSubnormal = -744.44007192138126231; // ln 2^-1074
        const bool flushing = (_mm_getcsr() & 0x8000) != 0;            // MXCSR flush-to-zero

        // With a = P ln O (O^P = e^a), the knee term tanh (O^P)^(1/P) is
        //   1 where a > 3 (tanh is 1 to the last bit),
        //   O where ln DBL_MIN <= a < -40 (tanh z is z to the last bit),
        //   what the floating-point mode makes of an underflowed O^P where
        //   a < ln DBL_MIN: 0 when subnormal results are flushed (as around
        //   every block of the plug-in), else a subnormal with fewer bits.
        // Only the band in between needs tanh itself. The bounds in terms of O
        // let a vector whose lanes all lie outside that band skip it: the usual
        // case, since the band spans a few dB around the threshold.
        const double aboveO = __builtin_exp (3.0 / c.kneePower);
        const double belowO = __builtin_exp (-40.0 / c.kneePower);
        const double underflowO = __builtin_exp (lnSmallestNormal / c.kneePower);
        const VD aboveKnee = splat (aboveO), belowKnee = splat (belowO), underflow = splat (underflowO);

        // The same bounds on the mean square m = (O T)^2, so that a vector
        // wholly above the knee (Y = (O + 1) - 1, which is O to within an ulp
        // of 1) or wholly below it (Y = (O + 1) - O, which is 1 to within an
        // ulp) needs neither the square root nor the knee.
        auto squared = [&c] (double o) { return (o * c.threshold) * (o * c.threshold); };
        const VD aboveSquare = splat (squared (aboveO)), belowSquare = splat (squared (belowO)),
                 underflowSquare = splat (squared (underflowO));
        const VD lnThreshold = splat (__builtin_log (c.threshold));

        forEachVector (meanSquare, levelDb, count, 0.0,
                       [&] (VD m)
                       {
                           m = vmax (VD {}, m);

                           // Each lane's result depends on its own class only, whichever
                           // way its vector goes: block boundaries must not matter.
                           const VI aboveSquareLane = m > aboveSquare;
                           const VI belowSquareLane = (m < belowSquare) & (m >= underflowSquare);
                           auto aboveLevel = [&] { return (0.5 * vlog (m) - lnThreshold) * decibelsPerNeper; };

                           if (! anyLane (~aboveSquareLane))
                               return aboveLevel();

                           if (! anyLane (~belowSquareLane))
                               return VD {};

                           const VD O = vsqrt (m) * inverseT; // within an ulp of / T
                           const VI above = O > aboveKnee;
                           const VI below = O < belowKnee;
                           const VI underflowed = O < underflow;
                           VD knee = above ? splat (1.0) : (underflowed ? VD {} : O);

                           if (anyLane (~(above | below)) || (! flushing && anyLane (underflowed)))
                           {
                               const VD a = vmin (vmax (P * vlog (O), splat (-800.0)), splat (800.0));
                               const VD ac = vmin (vmax (a, splat (-40.0)), splat (3.0));
                               const VD z = vexp (ac);

                               // ln tanh z: from tanh z / z near 0 (where 1 - e^-2z would
                               // cancel), else from the exponential form; one logarithm
                               // of whichever argument each lane takes.
                               const VI nearZero = z < 0.1;
                               const VD w = vexp (-2.0 * z);
                               const VD logArgument =
                                   nearZero ? tanhOverArgument (vmin (z, splat (0.1))) : (1.0 - w) / (1.0 + w);
                               const VD logTanh = vlog (logArgument);
                               const VD inBand = vexp ((nearZero ? ac + logTanh : logTanh) * inverseP);
                               knee = (above | below) ? knee : inBand;

                               if (! flushing)
                               {
                                   const VD units = roundToInteger (vexp (a - lnSmallestSubnormal));
                                   const VD subnormal =
                                       units == 0.0 ? VD {} : vexp ((vlog (units) + lnSmallestSubnormal) * inverseP);
                                   knee = underflowed ? subnormal : knee;
                               }
                           }

                           // One logarithm for the lanes above the knee (of m, as
                           // aboveLevel) and the others (of Y).
                           const VD logs = vlog (aboveSquareLane ? m : (O + 1.0) - knee);
                           const VD aboveLevels = (0.5 * logs - lnThreshold) * decibelsPerNeper;
                           return aboveSquareLane ? aboveLevels : (belowSquareLane ? VD {} : logs * decibelsPerNeper);
                       });
    }

    void decibelsToGain (const double* decibels, double* gain, uint32_t count) noexcept
    {
        constexpr double nepersPerDecibel = 0.11512925464970228420; // ln 10 / 20
        forEachVector (decibels, gain, count, 0.0, [] (VD q) { return vexp (q * nepersPerDecibel); });
    }

    /** a * b + c on vectors of any width, fused where the processor has it. */
    template <typename V>
    VK_ALWAYS V fmaAny (V a, V b, V c) noexcept
    {
#if VK_FMA
        if constexpr (sizeof (V) == 16)
            return (V) _mm_fmadd_pd ((__m128d) a, (__m128d) b, (__m128d) c);
        else
            return fma (a, b, c);
#else
        return a * b + c;
#endif
    }

    // Up to this |t| the even carrier comes from its series; audio stays far
    // inside (|t| = 1/32 is a sample of 31.25).
    constexpr double carrierSeriesLimit = 0.03125;

    /** sin t / sin 2t = 1 / (2 cos t) = sec (t) / 2 for |t| <= 1/32, by its
        Taylor series in z = t^2 up to z^5 (the first term left out is below
        1e-20 of the result): a few fused operations in place of two sines
        and a division, within an ulp. */
    template <typename V>
    VK_ALWAYS V carrierSeries (V t) noexcept
    {
        const V z = t * t;
        V p = V {} + 50521.0 / 7257600.0;
        p = fmaAny (p, z, V {} + 277.0 / 16128.0);
        p = fmaAny (p, z, V {} + 61.0 / 1440.0);
        p = fmaAny (p, z, V {} + 5.0 / 48.0);
        p = fmaAny (p, z, V {} + 0.25);
        return fmaAny (p, z, V {} + 0.5);
    }

    /** The even carrier of each value: the series where |t| <= 1/32, else the
        quotient of the two sines (0.5 where sin 2t is 0). Each value's path
        depends on the value alone. */
    VK_ALWAYS VD carrierOf (VD v) noexcept
    {
        constexpr double pi = 3.141592653589793;
        const VD t = vmin (vmax (0.001 * v, splat (-pi)), splat (pi));
        const VI series = vmax (t, -t) <= carrierSeriesLimit;
        const VD near = carrierSeries (t);

        if (! anyLane (~series))
            return near;

        const VD s2 = vsin (2.0 * t);
        const VD s1 = vsin (t);
        return series ? near : (s2 == 0.0 ? splat (0.5) : s1 / s2);
    }

    void evenCarrier (const double* x, double* carrier, uint32_t count) noexcept
    {
        forEachVector (x, carrier, count, 0.0, [] (VD v) { return carrierOf (v); });
    }

    void softClip (const double* x, double* out, uint32_t count, double k) noexcept
    {
        const VD K = splat (k);
        forEachVector (x, out, count, 0.0, [&] (VD v) { return vtanh (K * v) / K; });
    }

    //==============================================================================
    typedef double Pair __attribute__ ((vector_size (16)));

    // b < a ? b : a and a < b ? b : a, as the minimum and maximum
    // instructions with b first, which return their second operand for NaN
    // and equal operands: the same results in one instruction, where the
    // compiler makes a comparison and a blend of the plain expressions.
    VK_ALWAYS Pair pairMin (Pair a, Pair b) noexcept { return (Pair) _mm_min_pd ((__m128d) b, (__m128d) a); }
    VK_ALWAYS Pair pairMax (Pair a, Pair b) noexcept { return (Pair) _mm_max_pd ((__m128d) b, (__m128d) a); }

    VK_ALWAYS Pair pairAbs (Pair x) noexcept
    {
        typedef long long Bits __attribute__ ((vector_size (16)));
        return (Pair) ((Bits) x & 0x7FFFFFFFFFFFFFFFLL);
    }

    VK_ALWAYS Pair loadPair (const double* p) noexcept { return *reinterpret_cast<const Pair*> (p); }
    VK_ALWAYS void storePair (double* p, Pair v) noexcept { *reinterpret_cast<Pair*> (p) = v; }

#if VK_BYTES >= 32
    // Two frames, or two filters' pairs, in one vector of four doubles.
    typedef double Quad __attribute__ ((vector_size (32)));
    typedef double QuadUnaligned __attribute__ ((vector_size (32), aligned (16))); // frames are 16-byte aligned
    typedef long long QuadBits __attribute__ ((vector_size (32)));

    VK_ALWAYS Quad join (Pair low, Pair high) noexcept
    {
        return (Quad) _mm256_insertf128_pd (_mm256_castpd128_pd256 ((__m128d) low), (__m128d) high, 1);
    }

    VK_ALWAYS Pair low (Quad q) noexcept { return (Pair) _mm256_castpd256_pd128 ((__m256d) q); }
    VK_ALWAYS Pair high (Quad q) noexcept { return (Pair) _mm256_extractf128_pd ((__m256d) q, 1); }
#endif

    typedef long long PairBits __attribute__ ((vector_size (16)));

    /** Whether both lanes of a pair comparison are set. */
    VK_ALWAYS bool bothLanes (PairBits mask) noexcept { return _mm_movemask_pd ((__m128d) mask) == 3; }

    /** The noise generator's step, NoiseGenerator::step to the bit. */
    VK_ALWAYS Pair noiseStep (Pair u) noexcept
    {
        const Pair y = (u + (u + 19.0) * (u + 19.0)) / 2.0;
#if VK_BYTES >= 32
        return y - _mm_round_pd (y, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
#else
        // Without a rounding instruction: a conversion to a 64-bit integer
        // truncates the same way for |y| < 2^52, where the state stays.
        Pair t {};

        for (int l = 0; l < 2; ++l)
            t[l] = y[l] < 4503599627370496.0 && y[l] > -4503599627370496.0 ? (double) (long long) y[l]
                                                                           : __builtin_trunc (y[l]);

        return y - t;
#endif
    }

    // The generator's step is the longest chain of the colouring: nothing
    // else the frame loop does waits on it. Once the state u lies in 0..1
    // (from the first step on) it is a whole multiple of 2^-45, so a = u + 19
    // is exact, and s = u + a^2 lies in 361..401, in the binade 256..512
    // where the bits below bit 45 hold s mod 2 = 2u' in units of 2^-44. In
    // the binade 16..32 of a' = u' + 19 a unit of 2^-45 is bit 3: those bits
    // shifted up by 3 into the mantissa of 19 are a' to the bit. The loop
    // carries a: a product, a sum, a shift and one logic operation per step,
    // where the truncation took a subtraction and a halving more; u = a - 19
    // (exact) stays off that chain. The same bits as the plain step.
    constexpr long long stateBits = ((1LL << 45) - 1) << 3; // s mod 2, moved to a's units
    constexpr long long bitsOf19 = 0x4033000000000000LL;

    /** Whether both lanes of u are states the steps inside 0..1 produce: in
        0..1 and whole multiples of 2^-45, so that u + 19 holds them exactly. */
    VK_ALWAYS bool carriedExactly (Pair u) noexcept
    {
        return bothLanes ((u >= 0.0) & (u < 1.0) & ((u + 19.0) - 19.0 == u));
    }

    /** The step on a = u + 19 (with u = a - 19), giving the next a. */
    VK_ALWAYS Pair noiseStepCarried (Pair a, Pair u) noexcept
    {
        const Pair s = u + a * a;
        return (Pair) ((((PairBits) s << 3) & stateBits) | bitsOf19);
    }

    /** A colourLoop hook that does nothing between chunks. */
    constexpr auto noHook = [] (uint32_t, uint32_t) {};

    // Frames per chunk of the colouring's loop.
    constexpr uint32_t colourChunk = 64;

    /** The colouring's frame loop; `finish (i, y)` takes frame i's result.
        The terms that depend on a frame's own sample alone (the carrier,
        its share of the tracker's step, the odd term) run first over a
        chunk of frames in whole vectors; the frame loop then runs only the
        recursions (ramp, tracker, generator) and what waits on them, so
        each frame's work is short and the loop keeps up with the
        generator's chain. Every value is computed by the same operations
        as frame by frame: the same bits. */
    template <typename Finish, typename BeforeChunk>
    VK_ALWAYS void colourLoop (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& constants,
                               double* tracker, double* noise, double* ramp, Finish&& finish,
                               BeforeChunk&& beforeChunk) noexcept
    {
        const double rampStep = constants.rampStep, trackerStep = constants.trackerStep;
        const double E = constants.even, D = constants.odd, N = constants.noise;
        Pair b = loadPair (tracker);
        Pair u = loadPair (noise);
        double G = *ramp;
        const Pair lowest = Pair {} - 1.0, highest = Pair {} + 1.0;

        // Per frame of the chunk: the carrier K, trackerStep K and the odd term.
        alignas (64) double carriers[2 * colourChunk + W], pulls[2 * colourChunk + W], odds[2 * colourChunk + W];

        auto prepare = [&] (const double* x, uint32_t n)
        {
            const VD pull = splat (trackerStep), odd = splat (D);

            for (uint32_t j = 0; j < 2 * n; j += W)
            {
                const uint32_t lanes = 2 * n - j < W ? 2 * n - j : W;
                const VD v = lanes == W ? load (x + j) : loadFirst (x + j, lanes);
                const VD K = carrierOf (v);
                const VD scaled = 0.001 * v;
                store (carriers + j, K);
                store (pulls + j, pull * K);
                store (odds + j, scaled * scaled * scaled * 100000.0 * odd);
            }
        };

        // The ramp, the tracker and the sum of one frame (j within the chunk).
        auto colour = [&] (uint32_t i, uint32_t j, Pair n)
        {
            const Pair x = loadPair (frames + 2 * i);
            const Pair K = loadPair (carriers + 2 * j);
            G = (1.0 - rampStep) * G + rampStep;
            b = loadPair (pulls + 2 * j) + (1.0 - trackerStep) * b;

            const Pair even = G * pairMin (pairMax ((K - b) * 5000.0 * E, lowest), highest);
            finish (i, x + even + loadPair (odds + 2 * j) + n);
        };

        for (uint32_t start = 0; start < numFrames; start += colourChunk)
        {
            const uint32_t n = numFrames - start < colourChunk ? numFrames - start : colourChunk;
            beforeChunk (start, n);
            prepare (frames + 2 * start, n);
            uint32_t j = 0;

            // The seeds lie above 1: their first step takes the general way
            // (as would any state that the steps in 0..1 cannot produce).
            for (; j < n && ! carriedExactly (u); ++j)
            {
                u = noiseStep (u);
                colour (start + j, j, u * N);
            }

            Pair a = u + 19.0;

            for (; j < n; ++j)
            {
                a = noiseStepCarried (a, u);
                u = a - 19.0;
                colour (start + j, j, u * N);
            }
        }

        storePair (tracker, b);
        storePair (noise, u);
        *ramp = G;
    }

    void colourFrames (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& constants,
                       double* tracker, double* noise, double* ramp) noexcept
    {
        colourLoop (frames, numFrames, constants, tracker, noise, ramp,
                    [frames] (uint32_t i, Pair y) { storePair (frames + 2 * i, y); }, noHook);
    }

#if VK_FMA
    /** A biquad's output (direct form I) with fused operations: the terms
        of the earlier frames first (x2, x1, then the feedback y2), then the
        new input, then the feedback y1. The recursion through y1 waits on
        one fused operation per frame, the one through y2 on three every two
        frames, and the input on two (a cascade whose bands wait on each
        other's outputs needs that short). */
    VK_ALWAYS Pair fusedBiquad (Pair b0, Pair b1, Pair b2, Pair a1, Pair a2, Pair x, Pair x1, Pair x2, Pair y1,
                                Pair y2) noexcept
    {
        const Pair earlier = _mm_fnmadd_pd (a2, y2, _mm_fmadd_pd (b1, x1, b2 * x2));
        return _mm_fnmadd_pd (a1, y1, _mm_fmadd_pd (b0, x, earlier));
    }

#if VK_BYTES >= 32
    /** fusedBiquad on two pairs at once: the same operations, lane by lane. */
    VK_ALWAYS Quad fusedBiquad (Quad b0, Quad b1, Quad b2, Quad a1, Quad a2, Quad x, Quad x1, Quad x2, Quad y1,
                                Quad y2) noexcept
    {
        const __m256d earlier = _mm256_fnmadd_pd ((__m256d) a2, (__m256d) y2,
                                                  _mm256_fmadd_pd ((__m256d) b1, (__m256d) x1, (__m256d) (b2 * x2)));
        return (Quad) _mm256_fnmadd_pd ((__m256d) a1, (__m256d) y1,
                                        _mm256_fmadd_pd ((__m256d) b0, (__m256d) x, earlier));
    }
#endif
#endif

    /** N biquads in turn over the block, with coefficients and memories
        in registers (N is known when compiling, so the band loop unrolls). */
    template <uint32_t N>
    void cascade (double* frames, uint32_t numFrames, double gain, const double* coefficients,
                  double* const* states) noexcept
    {
        Pair b0[N + 1], b1[N + 1], b2[N + 1], a1[N + 1], a2[N + 1];
        Pair x1[N + 1], x2[N + 1], y1[N + 1], y2[N + 1];

#pragma GCC unroll 8
        for (uint32_t b = 0; b < N; ++b)
        {
            const double* c = coefficients + 5 * b;
            b0[b] = Pair {} + c[0];
            b1[b] = Pair {} + c[1];
            b2[b] = Pair {} + c[2];
            a1[b] = Pair {} + c[3];
            a2[b] = Pair {} + c[4];
            x1[b] = loadPair (states[b]);
            x2[b] = loadPair (states[b] + 2);
            y1[b] = loadPair (states[b] + 4);
            y2[b] = loadPair (states[b] + 6);
        }

        for (uint32_t i = 0; i < numFrames; ++i)
        {
            Pair x = loadPair (frames + 2 * i) * gain;

#pragma GCC unroll 8
            for (uint32_t b = 0; b < N; ++b)
            {
#if VK_FMA
                const Pair y = fusedBiquad (b0[b], b1[b], b2[b], a1[b], a2[b], x, x1[b], x2[b], y1[b], y2[b]);
#else
                // processBiquad's own order of operations: the same bits.
                const Pair y = b0[b] * x + b1[b] * x1[b] + b2[b] * x2[b] - a1[b] * y1[b] - a2[b] * y2[b];
#endif
                x2[b] = x1[b];
                x1[b] = x;
                y2[b] = y1[b];
                y1[b] = y;
                x = y;
            }

            storePair (frames + 2 * i, x);
        }

#pragma GCC unroll 8
        for (uint32_t b = 0; b < N; ++b)
        {
            storePair (states[b], x1[b]);
            storePair (states[b] + 2, x2[b]);
            storePair (states[b] + 4, y1[b]);
            storePair (states[b] + 6, y2[b]);
        }
    }

#if VK_BYTES >= 32
    /** The cascade with two bands side by side in each vector of four
        doubles, each band two frames behind the one before: band b works on
        frame t - 2b at step t, so its input is the output the band before
        it made two steps before. The two bands of a vector then wait on
        each other's outputs only across two steps, and every band's
        recursion waits on itself. Each band runs cascade()'s operations, so
        the output is the same to the bit, with half the vector operations.
        An odd count gets an identity band (b0 = 1, the rest 0) as the last
        one's partner. Steps where some bands have no frame (the first and
        last 2 (B - 1) of a block) keep those bands' memories as they were. */
    template <uint32_t Q>
    void cascadeSkewed (double* frames, uint32_t numFrames, double gain, const double* coefficients,
                        double* const* states, uint32_t count) noexcept
    {
        constexpr uint32_t B = 2 * Q, skew = 2;
        Quad b0[Q], b1[Q], b2[Q], a1[Q], a2[Q], x1[Q], x2[Q], y1[Q], y2[Q];
        Quad newer[Q], older[Q]; // the outputs of the last two steps

        auto band = [&] (uint32_t b, int k)
        { return b < count ? coefficients[5 * b + (uint32_t) k] : (k == 0 ? 1.0 : 0.0); };
        auto memory = [&] (uint32_t b, int k) { return b < count ? loadPair (states[b] + 2 * k) : Pair {}; };

        for (uint32_t p = 0; p < Q; ++p)
        {
            auto pairOf = [&] (int k) { return join (Pair {} + band (2 * p, k), Pair {} + band (2 * p + 1, k)); };
            auto memoryOf = [&] (int k) { return join (memory (2 * p, k), memory (2 * p + 1, k)); };
            b0[p] = pairOf (0);
            b1[p] = pairOf (1);
            b2[p] = pairOf (2);
            a1[p] = pairOf (3);
            a2[p] = pairOf (4);
            x1[p] = memoryOf (0);
            x2[p] = memoryOf (1);
            y1[p] = memoryOf (2);
            y2[p] = memoryOf (3);
            newer[p] = older[p] = Quad {};
        }

        // One step t; `partial` steps keep the memories of bands without a frame.
        auto step = [&] (uint32_t t, auto partial)
        {
            Quad x[Q];
            const Pair in = t < numFrames ? loadPair (frames + 2 * t) * gain : Pair {};
            x[0] = (Quad) _mm256_permute2f128_pd (_mm256_castpd128_pd256 ((__m128d) in), (__m256d) older[0], 0x20);

#pragma GCC unroll 4
            for (uint32_t p = 1; p < Q; ++p)
                x[p] = (Quad) _mm256_permute2f128_pd ((__m256d) older[p - 1], (__m256d) older[p], 0x21);

#pragma GCC unroll 4
            for (uint32_t p = 0; p < Q; ++p)
            {
                const Quad out = fusedBiquad (b0[p], b1[p], b2[p], a1[p], a2[p], x[p], x1[p], x2[p], y1[p], y2[p]);

                if constexpr (decltype (partial)::value)
                {
                    auto has = [t, numFrames] (uint32_t b)
                    { return t >= skew * b && t - skew * b < numFrames ? -1LL : 0LL; };
                    const QuadBits on = { has (2 * p), has (2 * p), has (2 * p + 1), has (2 * p + 1) };
                    x2[p] = on ? x1[p] : x2[p];
                    x1[p] = on ? x[p] : x1[p];
                    y2[p] = on ? y1[p] : y2[p];
                    y1[p] = on ? out : y1[p];
                }
                else
                {
                    x2[p] = x1[p];
                    x1[p] = x[p];
                    y2[p] = y1[p];
                    y1[p] = out;
                }

                older[p] = newer[p];
                newer[p] = out;
            }

            if (t >= skew * (B - 1))
                storePair (frames + 2 * (t - skew * (B - 1)), high (newer[Q - 1]));
        };

        const uint32_t steps = numFrames + skew * (B - 1);
        const uint32_t steadyStart = skew * (B - 1), steadyEnd = numFrames;
        uint32_t t = 0;

        for (; t < steps && t < steadyStart; ++t)
            step (t, std::true_type {});

        for (; t < steadyEnd; ++t)
            step (t, std::false_type {});

        for (; t < steps; ++t)
            step (t, std::true_type {});

        for (uint32_t p = 0; p < Q; ++p)
            for (uint32_t h = 0; h < 2; ++h)
            {
                const uint32_t b = 2 * p + h;

                if (b >= count)
                    continue;

                auto part = [h] (Quad q) { return h == 0 ? low (q) : high (q); };
                storePair (states[b], part (x1[p]));
                storePair (states[b] + 2, part (x2[p]));
                storePair (states[b] + 4, part (y1[p]));
                storePair (states[b] + 6, part (y2[p]));
            }
    }
#endif

#if VK_BYTES == 64
    // Four bands' pairs in one vector of eight doubles.
    typedef double Oct __attribute__ ((vector_size (64)));
    typedef long long OctBits __attribute__ ((vector_size (64)));

    /** fusedBiquad on four pairs at once: the same operations, lane by lane. */
    VK_ALWAYS Oct fusedBiquad (Oct b0, Oct b1, Oct b2, Oct a1, Oct a2, Oct x, Oct x1, Oct x2, Oct y1, Oct y2) noexcept
    {
        const __m512d earlier = _mm512_fnmadd_pd ((__m512d) a2, (__m512d) y2,
                                                  _mm512_fmadd_pd ((__m512d) b1, (__m512d) x1, (__m512d) (b2 * x2)));
        return (Oct) _mm512_fnmadd_pd ((__m512d) a1, (__m512d) y1,
                                       _mm512_fmadd_pd ((__m512d) b0, (__m512d) x, earlier));
    }

    /** cascadeSkewed with four bands in each vector of eight doubles: band b
        works on frame t - 2b at step t, its input the output the band
        before it made two steps before, which one lane rotation per vector
        brings to it. The same operations per band as cascade(), so the same
        bits, with a third fewer vector operations than pairs of bands for
        five bands. Counts below 4R get identity bands (b0 = 1, the rest 0)
        after the last one. */
    template <uint32_t R>
    void cascadeSkewedOct (double* frames, uint32_t numFrames, double gain, const double* coefficients,
                           double* const* states, uint32_t count) noexcept
    {
        constexpr uint32_t B = 4 * R, skew = 2;
        Oct b0[R], b1[R], b2[R], a1[R], a2[R], x1[R], x2[R], y1[R], y2[R];
        Oct newer[R], older[R]; // the outputs of the last two steps

        auto band = [&] (uint32_t b, int k)
        { return b < count ? coefficients[5 * b + (uint32_t) k] : (k == 0 ? 1.0 : 0.0); };
        auto memory = [&] (uint32_t b, int k) { return b < count ? loadPair (states[b] + 2 * k) : Pair {}; };

        for (uint32_t p = 0; p < R; ++p)
        {
            auto octOf = [&] (auto&& value)
            {
                Oct v;

                for (uint32_t h = 0; h < 4; ++h)
                {
                    const Pair pair = value (4 * p + h);
                    v[2 * h] = pair[0];
                    v[2 * h + 1] = pair[1];
                }

                return v;
            };
            auto coefficientsOf = [&] (int k) { return octOf ([&] (uint32_t b) { return Pair {} + band (b, k); }); };
            auto memoryOf = [&] (int k) { return octOf ([&] (uint32_t b) { return memory (b, k); }); };
            b0[p] = coefficientsOf (0);
            b1[p] = coefficientsOf (1);
            b2[p] = coefficientsOf (2);
            a1[p] = coefficientsOf (3);
            a2[p] = coefficientsOf (4);
            x1[p] = memoryOf (0);
            x2[p] = memoryOf (1);
            y1[p] = memoryOf (2);
            y2[p] = memoryOf (3);
            newer[p] = older[p] = Oct {};
        }

        // One step t; `partial` steps keep the memories of bands without a frame.
        auto step = [&] (uint32_t t, auto partial)
        {
            Oct x[R];
            const Pair in = t < numFrames ? loadPair (frames + 2 * t) * gain : Pair {};
            Oct inAtTop {};
            inAtTop[6] = in[0];
            inAtTop[7] = in[1];

            // Lanes of each band: the pair of the band below it two steps
            // before (the vector's lowest from the vector before, or the input).
            x[0] = (Oct) _mm512_castsi512_pd (
                _mm512_alignr_epi64 (_mm512_castpd_si512 ((__m512d) older[0]), _mm512_castpd_si512 ((__m512d) inAtTop), 6));

#pragma GCC unroll 4
            for (uint32_t p = 1; p < R; ++p)
                x[p] = (Oct) _mm512_castsi512_pd (_mm512_alignr_epi64 (
                    _mm512_castpd_si512 ((__m512d) older[p]), _mm512_castpd_si512 ((__m512d) older[p - 1]), 6));

#pragma GCC unroll 4
            for (uint32_t p = 0; p < R; ++p)
            {
                const Oct out = fusedBiquad (b0[p], b1[p], b2[p], a1[p], a2[p], x[p], x1[p], x2[p], y1[p], y2[p]);

                if constexpr (decltype (partial)::value)
                {
                    OctBits on;

                    for (uint32_t h = 0; h < 4; ++h)
                    {
                        const uint32_t b = 4 * p + h;
                        on[2 * h] = on[2 * h + 1] = t >= skew * b && t - skew * b < numFrames ? -1LL : 0LL;
                    }

                    x2[p] = on ? x1[p] : x2[p];
                    x1[p] = on ? x[p] : x1[p];
                    y2[p] = on ? y1[p] : y2[p];
                    y1[p] = on ? out : y1[p];
                }
                else
                {
                    x2[p] = x1[p];
                    x1[p] = x[p];
                    y2[p] = y1[p];
                    y1[p] = out;
                }

                older[p] = newer[p];
                newer[p] = out;
            }

            if (t >= skew * (B - 1))
                storePair (frames + 2 * (t - skew * (B - 1)), Pair { newer[R - 1][6], newer[R - 1][7] });
        };

        const uint32_t steps = numFrames + skew * (B - 1);
        const uint32_t steadyStart = skew * (B - 1), steadyEnd = numFrames;
        uint32_t t = 0;

        for (; t < steps && t < steadyStart; ++t)
            step (t, std::true_type {});

        for (; t < steadyEnd; ++t)
            step (t, std::false_type {});

        for (; t < steps; ++t)
            step (t, std::true_type {});

        for (uint32_t b = 0; b < count && b < B; ++b)
        {
            const uint32_t p = b / 4, h = b % 4;
            auto part = [h] (Oct v) { return Pair { v[2 * h], v[2 * h + 1] }; };
            storePair (states[b], part (x1[p]));
            storePair (states[b] + 2, part (x2[p]));
            storePair (states[b] + 4, part (y1[p]));
            storePair (states[b] + 6, part (y2[p]));
        }
    }
#endif

    /** The equaliser's bands split into those that filter and those at
        0 dB. A bell or shelf at 0 dB has b0 = 1, b1 = a1 and b2 = a2 to the
        bit: in exact arithmetic it passes the signal unchanged, and evaluated
        it only adds rounding noise near 1e-16. Such bands are left out of
        the cascade; each only takes the last two values of the signal that
        reaches it as its memory (input and output alike), so it is right the
        moment its gain moves. */
    struct ActiveBands
    {
        static constexpr uint32_t maximumBands = 8;
        double coefficients[5 * maximumBands];
        double* activeStates[maximumBands];
        uint32_t activeBefore[maximumBands]; // per band: active bands ahead of it
        bool identity[maximumBands];
        uint32_t active = 0, count = 0;
        double* const* bandStates = nullptr;

        ActiveBands (const double* bandCoefficients, double* const* states, uint32_t bands) noexcept :
            count (bands < maximumBands ? bands : maximumBands), bandStates (states)
        {
            for (uint32_t b = 0; b < count; ++b)
            {
                const double* c = bandCoefficients + 5 * b;
                identity[b] = c[0] == 1.0 && c[1] == c[3] && c[2] == c[4];
                activeBefore[b] = active;

                if (! identity[b])
                {
                    for (int k = 0; k < 5; ++k)
                        coefficients[5 * active + (uint32_t) k] = c[k];

                    activeStates[active++] = states[b];
                }
            }
        }

        /** The memories of the bands left out, after the block ran through
            the others (`frames` holds the block's output). The signal
            reaching a left-out band ahead of active band k is that band's
            input; after the last active band it is that band's output. With
            one frame only, the older value is the band's own newest. */
        void followSkipped (const double* frames, uint32_t numFrames) const noexcept
        {
            if (numFrames == 0 || active == count)
                return;

            for (uint32_t b = 0; b < count; ++b)
            {
                if (! identity[b])
                    continue;

                const uint32_t k = activeBefore[b];
                double* state = bandStates[b];
                Pair newest, older;

                if (active == 0)
                {
                    newest = loadPair (frames + 2 * (numFrames - 1));
                    older = numFrames >= 2 ? loadPair (frames + 2 * (numFrames - 2)) : loadPair (state);
                }
                else if (k < active)
                {
                    newest = loadPair (activeStates[k]);
                    older = numFrames >= 2 ? loadPair (activeStates[k] + 2) : loadPair (state);
                }
                else
                {
                    newest = loadPair (activeStates[active - 1] + 4);
                    older = numFrames >= 2 ? loadPair (activeStates[active - 1] + 6) : loadPair (state);
                }

                storePair (state, newest);
                storePair (state + 2, older);
                storePair (state + 4, newest);
                storePair (state + 6, older);
            }
        }
    };

    /** One frame through N biquads in turn, cascade()'s operations. */
    template <uint32_t N>
    struct BandFrames
    {
        Pair b0[N + 1], b1[N + 1], b2[N + 1], a1[N + 1], a2[N + 1];
        Pair x1[N + 1], x2[N + 1], y1[N + 1], y2[N + 1];
        double* const* states;

        BandFrames (const double* coefficients, double* const* bandStates) noexcept : states (bandStates)
        {
#pragma GCC unroll 8
            for (uint32_t b = 0; b < N; ++b)
            {
                const double* c = coefficients + 5 * b;
                b0[b] = Pair {} + c[0];
                b1[b] = Pair {} + c[1];
                b2[b] = Pair {} + c[2];
                a1[b] = Pair {} + c[3];
                a2[b] = Pair {} + c[4];
                x1[b] = loadPair (states[b]);
                x2[b] = loadPair (states[b] + 2);
                y1[b] = loadPair (states[b] + 4);
                y2[b] = loadPair (states[b] + 6);
            }
        }

        VK_ALWAYS Pair operator() (Pair x) noexcept
        {
#pragma GCC unroll 8
            for (uint32_t b = 0; b < N; ++b)
            {
#if VK_FMA
                const Pair y = fusedBiquad (b0[b], b1[b], b2[b], a1[b], a2[b], x, x1[b], x2[b], y1[b], y2[b]);
#else
                // processBiquad's own order of operations: the same bits.
                const Pair y = b0[b] * x + b1[b] * x1[b] + b2[b] * x2[b] - a1[b] * y1[b] - a2[b] * y2[b];
#endif
                x2[b] = x1[b];
                x1[b] = x;
                y2[b] = y1[b];
                y1[b] = y;
                x = y;
            }

            return x;
        }

        void store() const noexcept
        {
#pragma GCC unroll 8
            for (uint32_t b = 0; b < N; ++b)
            {
                storePair (states[b], x1[b]);
                storePair (states[b] + 2, x2[b]);
                storePair (states[b] + 4, y1[b]);
                storePair (states[b] + 6, y2[b]);
            }
        }
    };

    void biquadCascade (double* frames, uint32_t numFrames, double gain, const double* coefficients,
                        double* const* states, uint32_t count) noexcept
    {
        const ActiveBands bands (coefficients, states, count);
        const uint32_t active = bands.active;
        const double* activeCoefficients = bands.coefficients;
        double* const* activeStates = bands.activeStates;

        switch (active)
        {
            case 0:
                for (uint32_t i = 0; i < numFrames; ++i)
                    storePair (frames + 2 * i, loadPair (frames + 2 * i) * gain);
                break;
            case 1:
                cascade<1> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
#if VK_BYTES >= 32
            case 2:
                cascadeSkewed<1> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
#if VK_BYTES == 64
            case 3:
            case 4:
                cascadeSkewedOct<1> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
            default:
                cascadeSkewedOct<2> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
#else
            case 3:
            case 4:
                cascadeSkewed<2> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
            case 5:
            case 6:
                cascadeSkewed<3> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
            default:
                cascadeSkewed<4> (frames, numFrames, gain, activeCoefficients, activeStates, active);
                break;
#endif
#else
            case 2:
                cascade<2> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            case 3:
                cascade<3> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            case 4:
                cascade<4> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            case 5:
                cascade<5> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            case 6:
                cascade<6> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            case 7:
                cascade<7> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
            default:
                cascade<8> (frames, numFrames, gain, activeCoefficients, activeStates);
                break;
#endif
        }

        bands.followSkipped (frames, numFrames);
    }

    /** colourFrames, then the equaliser's gain and N bands, in one frame
        loop: the bands' work fits beside the generator's chain. */
    template <uint32_t N>
    void colourAndBands (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& constants,
                         double* tracker, double* noise, double* ramp, double gain, const ActiveBands& bands) noexcept
    {
        BandFrames<N> filter (bands.coefficients, bands.activeStates);
        colourLoop (frames, numFrames, constants, tracker, noise, ramp,
                    [&] (uint32_t i, Pair x) { storePair (frames + 2 * i, filter (x * gain)); }, noHook);
        filter.store();
        bands.followSkipped (frames, numFrames);
    }

    bool colourAndEqualiser (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& constants,
                             double* tracker, double* noise, double* ramp, double gain, const double* coefficients,
                             double* const* states, uint32_t count) noexcept
    {
        const ActiveBands bands (coefficients, states, count);

        switch (bands.active)
        {
            case 0:
                colourAndBands<0> (frames, numFrames, constants, tracker, noise, ramp, gain, bands);
                return true;
            case 1:
                colourAndBands<1> (frames, numFrames, constants, tracker, noise, ramp, gain, bands);
                return true;
            case 2:
                colourAndBands<2> (frames, numFrames, constants, tracker, noise, ramp, gain, bands);
                return true;
            default:
                return false;
        }
    }

    //==============================================================================

    /** The side chain's biquad, as in the equaliser's cascade. */
    struct SidechainFilter
    {
        Pair b0, b1, b2, a1, a2, x1, x2, y1, y2;

        VK_ALWAYS Pair operator() (Pair x) noexcept
        {
#if VK_FMA
            const Pair y = fusedBiquad (b0, b1, b2, a1, a2, x, x1, x2, y1, y2);
#else
            const Pair y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
#endif
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };

    /** The envelope's step for both of its paths: c' = X (1 - g) + c g with
        g the release factor where X <= c, else the attack factor. Both
        candidates are formed from c at once and one is kept, so the chain
        from one frame's c to the next is one fused operation and a
        selection (the comparison runs beside it); the products with X lie
        off the chain. Without fused multiply-add it is the reference's own
        order of operations. */
    struct Envelope
    {
        Pair release, attack, releaseRest, attackRest; // gR, gA, 1 - gR, 1 - gA

        Envelope (double gR, double gA) noexcept :
            release (Pair {} + gR),
            attack (Pair {} + gA),
            releaseRest (Pair {} + (1.0 - gR)),
            attackRest (Pair {} + (1.0 - gA))
        {
        }

        VK_ALWAYS Pair step (Pair c, Pair X) const noexcept
        {
#if VK_FMA
            const Pair falling = _mm_fmadd_pd (release, c, X * releaseRest);
            const Pair rising = _mm_fmadd_pd (attack, c, X * attackRest);
#else
            const Pair falling = X * releaseRest + c * release;
            const Pair rising = X * attackRest + c * attack;
#endif
            return X <= c ? falling : rising;
        }
    };

    /** The detector's mean square after one more level k^2. With fused
        multiply-add as C m + (1 - C) k^2: the recursion through m waits on
        one fused operation per frame (the reference's (m - k^2) C + k^2
        puts a subtraction before it), and the product with k^2 lies off
        that chain. Both forms round differently by an ulp or so, which the
        recursion's decay (by C per frame) keeps from growing past about
        1 / (1 - C) ulps. */
    VK_ALWAYS Pair meanSquareStep (Pair m, Pair kk, double C) noexcept
    {
#if VK_FMA
        return _mm_fmadd_pd (Pair {} + C, m, kk * (1.0 - C));
#else
        return (m - kk) * C + kk;
#endif
    }

    /** Each of the vector's frames (W / 2 of them) gets its own value of
        `values` in both lanes. */
    VK_ALWAYS VD perFrame (const double* values) noexcept
    {
#if VK_BYTES == 64
        const __m256d four = _mm256_loadu_pd (values);
        return (VD) _mm512_permutexvar_pd (_mm512_set_epi64 (3, 3, 2, 2, 1, 1, 0, 0), _mm512_castpd256_pd512 (four));
#elif VK_BYTES == 32
        return (VD) _mm256_permute4x64_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (values)), 0x50);
#else
        return splat (values[0]);
#endif
    }

    /** The block's extremes, gathered in vectors and folded into pairs at the end. */
    struct Extremes
    {
        Pair lowestReduction = Pair {} + __builtin_inf();
        VD highestInput = splat (-__builtin_inf()), highestOutput = splat (-__builtin_inf());

        void store (VectorKernels::CompressorState& state) const noexcept
        {
            storePair (state.lowestReduction, lowestReduction);

            // The peaks' lanes hold frames; their pairs fold into one.
            double in[W], out[W];
            VK_NAMESPACE::store (in, highestInput);
            VK_NAMESPACE::store (out, highestOutput);

            for (int l = 2; l < W; l += 2)
                for (int lane = 0; lane < 2; ++lane)
                {
                    in[lane] = in[lane] < in[l + lane] ? in[l + lane] : in[lane];
                    out[lane] = out[lane] < out[l + lane] ? out[l + lane] : out[lane];
                }

            state.highestInput[0] = in[0];
            state.highestInput[1] = in[1];
            state.highestOutput[0] = out[0];
            state.highestOutput[1] = out[1];
        }
    };

    /** The mix over n frames in vectors: x (1 - w) + G x M w, the peaks of
        |x| and |G x|. `gainOf (j)` gives the gains of the vector of lanes
        starting at lane j (j even). The last, partial vector is padded with
        silence, which leaves the peaks alone (they are at least 0 once a
        frame is in). */
    template <typename Gains>
    VK_ALWAYS void mixFrames (double* x, uint32_t n, VD dry, VD wet, Extremes& extremes, Gains&& gainOf) noexcept
    {
        auto mix = [&] (double* lanes, VD G)
        {
            const VD xi = load (lanes);
            const VD gained = G * xi;
            extremes.highestInput = vmax (extremes.highestInput, vmax (xi, -xi));
            extremes.highestOutput = vmax (extremes.highestOutput, vmax (gained, -gained));
            store (lanes, xi * dry + gained * wet);
        };

        uint32_t j = 0;

        for (; j + W <= 2 * n; j += W)
            mix (x + j, gainOf (j));

        if (j < 2 * n)
        {
            double xt[W] = {};

            for (uint32_t l = 0; j + l < 2 * n; ++l)
                xt[l] = x[j + l];

            mix (xt, gainOf (j));

            for (uint32_t l = 0; j + l < 2 * n; ++l)
                x[j + l] = xt[l];
        }
    }

    // Short chunks keep most frames inside the pipelined loops (a block's
    // first chunk detects alone, its last follows alone).
    constexpr uint32_t compressorChunk = 64;

    /** The chunk pipeline of both compressor paths: while one chunk's
        envelope is followed frame by frame, the next chunk's detector runs
        in the same loop, so the two recursions overlap; levels and gains
        of whole chunks run in vectors in between. `values` is the number of
        doubles per frame the detector leaves (2, or 1 when both channels
        share one level). */
    template <uint32_t values, typename Detect, typename Follow, typename Mix>
    VK_ALWAYS void compressorChunks (uint32_t numFrames, const VectorKernels::LevelConstants& levels, Detect&& detect,
                                     Follow&& follow, Mix&& mixChunk) noexcept
    {
        constexpr uint32_t chunk = compressorChunk;
        // Padded for the last chunk's gains, which mixFrames reads in whole vectors.
        alignas (64) double buffers[2][values * chunk + W];
        auto lengthAt = [numFrames] (uint32_t start)
        { return start >= numFrames ? 0u : (numFrames - start < chunk ? numFrames - start : chunk); };

        uint32_t n = lengthAt (0);
        double* current = buffers[0];
        double* next = buffers[1];

        for (uint32_t i = 0; i < n; ++i)
            detect (i, current + values * i);

        compressorLevels (current, current, values * n, levels);

        for (uint32_t start = 0; start < numFrames; start += chunk)
        {
            const uint32_t nextLength = lengthAt (start + chunk);
            uint32_t i = 0;

            for (; i < nextLength; ++i)
            {
                detect (start + chunk + i, next + values * i);
                follow (current + values * i);
            }

            for (; i < n; ++i)
                follow (current + values * i);

            compressorLevels (next, next, values * nextLength, levels);

            decibelsToGain (current, current, values * n);

            for (uint32_t l = values * n; l < values * n + W; ++l)
                current[l] = 1.0;

            mixChunk (start, n, current);

            double* swap = current;
            current = next;
            next = swap;
            n = nextLength;
        }
    }

    /** The compressor's detector: the side chain's level (the louder
        channel for both when linked) into the mean square, after the side
        chain's filter when it has one. */
    struct Detector
    {
        SidechainFilter sc {};
        bool filtering = false, linked = true;
        double C = 0.0;
        Pair m {};

        Detector (const double* filter, double* filterState, bool isLinked, double coefficient,
                  const double* meanSquare) noexcept :
            filtering (filter != nullptr), linked (isLinked), C (coefficient), m (loadPair (meanSquare))
        {
            if (filtering)
                sc = { Pair {} + filter[0],        Pair {} + filter[1],        Pair {} + filter[2],
                       Pair {} + filter[3],        Pair {} + filter[4],        loadPair (filterState),
                       loadPair (filterState + 2), loadPair (filterState + 4), loadPair (filterState + 6) };
        }

        /** The mean square after frame s of the side chain, with the
            filter and the link known when compiling. */
        template <bool withFilter, bool withLink>
        VK_ALWAYS Pair step (Pair s) noexcept
        {
            Pair level = pairAbs (withFilter ? sc (s) : s);

            if (withLink)
                level = pairMax (level, _mm_shuffle_pd (level, level, 1));

            m = meanSquareStep (m, level * level, C);
            return m;
        }

        void store (double* filterState, double* meanSquare) const noexcept
        {
            storePair (meanSquare, m);

            if (filtering)
            {
                storePair (filterState, sc.x1);
                storePair (filterState + 2, sc.x2);
                storePair (filterState + 4, sc.y1);
                storePair (filterState + 6, sc.y2);
            }
        }
    };

    /** Linked, the channels meet the same level; once their memories agree
        too (always, unless the block before was unlinked) both channels
        compute the same numbers to the bit, so the level, the envelope and
        the gain are computed once per frame and the gain goes to both
        channels. The other path computes them per channel with the same
        operations, so which one runs never shows. */
    VK_ALWAYS bool sharesOneLevel (bool linked, const double* meanSquare, const double* envelope) noexcept
    {
        return linked && __builtin_memcmp (meanSquare, meanSquare + 1, sizeof (double)) == 0 &&
               __builtin_memcmp (envelope, envelope + 1, sizeof (double)) == 0;
    }

    void compress (double* frames, const double* sidechain, const double* filter, double* filterState,
                   uint32_t numFrames, const VectorKernels::CompressorConstants& k,
                   VectorKernels::CompressorState& state) noexcept
    {
        const Envelope envelope (k.releaseFactor, k.attackFactor);
        const Pair minusRho = Pair {} + (-k.ratio);
        const bool linked = k.linked;
        Detector detector (sidechain == nullptr ? filter : nullptr, filterState, linked, k.detectorCoefficient,
                           state.meanSquare);

        auto sidechainAt = [&] (uint32_t frame)
        { return sidechain != nullptr ? loadPair (sidechain + 2 * frame) : loadPair (frames + 2 * frame); };

        Pair c = loadPair (state.envelope);
        Extremes extremes;
        const VD dry = splat (1.0 - k.mix), wet = splat (k.makeup * k.mix);
        Pair lowestReduction = extremes.lowestReduction; // in a register (see colourAndCompressFrames)

        const bool shared = sharesOneLevel (linked, state.meanSquare, state.envelope);

        // The detector's frame: from the side chain (given, or filtered
        // here), linked or not.
        auto run = [&] (auto filterTag, auto linkTag)
        {
            constexpr bool withFilter = decltype (filterTag)::value, withLink = decltype (linkTag)::value;
            auto detect = [&] (uint32_t frame)
            { return detector.template step<withFilter, withLink> (sidechainAt (frame)); };

            if (shared)
            {
                compressorChunks<1> (
                    numFrames, k.levels, [&] (uint32_t frame, double* out) { *out = detect (frame)[0]; },
                    [&] (double* value)
                    {
                        c = envelope.step (c, Pair {} + *value);
                        const Pair q = minusRho * c;
                        lowestReduction = pairMin (lowestReduction, q);
                        *value = q[0];
                    },
                    [&] (uint32_t start, uint32_t n, const double* gains) {
                        mixFrames (frames + 2 * start, n, dry, wet, extremes,
                                   [gains] (uint32_t j) { return perFrame (gains + j / 2); });
                    });
            }
            else
            {
                compressorChunks<2> (
                    numFrames, k.levels,
                    [&] (uint32_t frame, double* out) { storePair (out, detect (frame)); },
                    [&] (double* values)
                    {
                        c = envelope.step (c, loadPair (values));
                        const Pair q = minusRho * c;
                        lowestReduction = pairMin (lowestReduction, q);
                        storePair (values, q);
                    },
                    [&] (uint32_t start, uint32_t n, const double* gains) {
                        mixFrames (frames + 2 * start, n, dry, wet, extremes,
                                   [gains] (uint32_t j) { return load (gains + j); });
                    });
            }
        };

        using Yes = std::true_type;
        using No = std::false_type;

        if (detector.filtering)
            linked ? run (Yes {}, Yes {}) : run (Yes {}, No {});
        else
            linked ? run (No {}, Yes {}) : run (No {}, No {});

        detector.store (filterState, state.meanSquare);
        storePair (state.envelope, c);
        extremes.lowestReduction = lowestReduction;
        extremes.store (state);
    }

    /** colourFrames, then compress with its side-chain filter, in one frame
        loop over chunks of colourChunk frames: while chunk K is coloured and
        its side chain detected, chunk K - 1's envelope is followed, so the
        noise generator's chain and the envelope's overlap instead of
        following each other. Between two chunks runs the vector work of the
        chunks in flight: the gains and the mix of the chunk just followed,
        the levels of the chunk just detected. Every value is computed by the
        same operations as the two calls one after the other: the same bits.
        `values` is 1 when both channels share one level, else 2; `withLink`
        as the detector's. */
    template <uint32_t values, bool withLink>
    void colourAndCompressFrames (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& colour,
                                  double* tracker, double* noise, double* ramp, const double* filter,
                                  double* filterState, const VectorKernels::CompressorConstants& k,
                                  VectorKernels::CompressorState& state) noexcept
    {
        static_assert (colourChunk == compressorChunk, "one chunk length for both pipelines");
        constexpr uint32_t chunk = colourChunk;

        Detector detector (filter, filterState, withLink, k.detectorCoefficient, state.meanSquare);
        const Envelope envelope (k.releaseFactor, k.attackFactor);
        const Pair minusRho = Pair {} + (-k.ratio);
        Pair c = loadPair (state.envelope);
        Extremes extremes;
        const VD dry = splat (1.0 - k.mix), wet = splat (k.makeup * k.mix);

        // Apart from `extremes`, whose address the mix takes: the compiler
        // then keeps it in a register, not in memory on the frame loop's
        // chain.
        Pair lowestReduction = extremes.lowestReduction;

        // Chunk K's mean squares, then levels, then reductions, then gains,
        // in buffers[K % 2]; padded for the gains mixFrames reads in whole
        // vectors.
        alignas (64) double buffers[2][values * chunk + W];
        auto lengthOf = [numFrames] (uint32_t K)
        {
            const uint32_t start = K * chunk;
            return start >= numFrames ? 0u : (numFrames - start < chunk ? numFrames - start : chunk);
        };

        // compress's steps: the envelope of one frame of chunk K, ...
        auto follow = [&] (uint32_t K, uint32_t j)
        {
            double* value = buffers[K % 2] + values * j;

            if constexpr (values == 1)
            {
                c = envelope.step (c, Pair {} + *value);
                const Pair q = minusRho * c;
                lowestReduction = pairMin (lowestReduction, q);
                *value = q[0];
            }
            else
            {
                c = envelope.step (c, loadPair (value));
                const Pair q = minusRho * c;
                lowestReduction = pairMin (lowestReduction, q);
                storePair (value, q);
            }
        };

        // ... the gains and the mix of a chunk followed, ...
        auto mix = [&] (uint32_t K)
        {
            const uint32_t n = lengthOf (K);
            double* gains = buffers[K % 2];
            decibelsToGain (gains, gains, values * n);

            for (uint32_t l = values * n; l < values * n + W; ++l)
                gains[l] = 1.0;

            if constexpr (values == 1)
                mixFrames (frames + 2 * (K * chunk), n, dry, wet, extremes,
                           [gains] (uint32_t j) { return perFrame (gains + j / 2); });
            else
                mixFrames (frames + 2 * (K * chunk), n, dry, wet, extremes,
                           [gains] (uint32_t j) { return load (gains + j); });
        };

        // ... and the levels of a chunk detected.
        auto levels = [&] (uint32_t K)
        { compressorLevels (buffers[K % 2], buffers[K % 2], values * lengthOf (K), k.levels); };

        auto detect = [&] (uint32_t K, uint32_t j, Pair y)
        {
            const Pair m = detector.template step<true, withLink> (y);

            if constexpr (values == 1)
                buffers[K % 2][j] = m[0];
            else
                storePair (buffers[K % 2] + 2 * j, m);
        };

        // The first chunk alone, then the others with the envelope of the
        // chunk before each (two calls give the same bits as one): no test
        // in the frame loop, whose recursions then stay in registers.
        colourLoop (
            frames, numFrames < chunk ? numFrames : chunk, colour, tracker, noise, ramp,
            [&] (uint32_t i, Pair y)
            {
                storePair (frames + 2 * i, y);
                detect (0, i, y);
            },
            noHook);

        if (numFrames > chunk)
        {
            double* later = frames + 2 * chunk;
            uint32_t current = 1; // the chunk being coloured

            colourLoop (
                later, numFrames - chunk, colour, tracker, noise, ramp,
                [&] (uint32_t i, Pair y)
                {
                    storePair (later + 2 * i, y);
                    const uint32_t j = i + chunk - current * chunk;
                    detect (current, j, y);
                    follow (current - 1, j);
                },
                [&] (uint32_t start, uint32_t)
                {
                    current = 1 + start / chunk;

                    // First the chunk whose buffer this one's detector takes.
                    if (current >= 2)
                        mix (current - 2);

                    levels (current - 1);
                });
        }

        // The chunks still in flight: the last one (L) was detected, the one
        // before it followed as far as L's length.
        if (numFrames > 0)
        {
            const uint32_t L = (numFrames - 1) / chunk, n = lengthOf (L);

            if (L >= 1)
            {
                for (uint32_t j = n; j < chunk; ++j)
                    follow (L - 1, j);

                mix (L - 1);
            }

            levels (L);

            for (uint32_t j = 0; j < n; ++j)
                follow (L, j);

            mix (L);
        }

        detector.store (filterState, state.meanSquare);
        storePair (state.envelope, c);
        extremes.lowestReduction = lowestReduction;
        extremes.store (state);
    }

    void colourAndCompress (double* frames, uint32_t numFrames, const VectorKernels::ColourConstants& colour,
                            double* tracker, double* noise, double* ramp, const double* filter, double* filterState,
                            const VectorKernels::CompressorConstants& k, VectorKernels::CompressorState& state) noexcept
    {
        if (sharesOneLevel (k.linked, state.meanSquare, state.envelope))
            colourAndCompressFrames<1, true> (frames, numFrames, colour, tracker, noise, ramp, filter, filterState, k,
                                              state);
        else if (k.linked)
            colourAndCompressFrames<2, true> (frames, numFrames, colour, tracker, noise, ramp, filter, filterState, k,
                                              state);
        else
            colourAndCompressFrames<2, false> (frames, numFrames, colour, tracker, noise, ramp, filter, filterState,
                                               k, state);
    }

    //==============================================================================
    /** The FIR sums' common step: acc[q] += C(j) * D(q + j) for q < G and
        j < J, each acc[q] one running sum over j in order, fused where the
        processor can. The data D(m) a step loads meets accumulator q at step
        m - q, so each is loaded once and handed down the accumulators:
        every step loads one coefficient and one data vector for G fused
        operations. A sum's operations never depend on G, so how outputs
        are grouped into tiles never changes a result. */
    template <uint32_t G, typename Coefficient, typename Data>
    VK_ALWAYS void slide (uint32_t J, Coefficient&& C, Data&& D, VD (&acc)[G]) noexcept
    {
        uint32_t j = 0;

        if (G > 1 && J >= G)
        {
            // At step t, slot (t + q) % G holds D(t + q).
            VD d[G];

#pragma GCC unroll 16
            for (uint32_t s = 0; s + 1 < G; ++s)
                d[s] = D (s);

            for (; j + G <= J; j += G)
            {
#pragma GCC unroll 16
                for (uint32_t u = 0; u < G; ++u)
                {
                    d[(u + G - 1) % G] = D (j + u + G - 1);
                    const VD c = C (j + u);

#pragma GCC unroll 16
                    for (uint32_t q = 0; q < G; ++q)
                        acc[q] = fma (c, d[(u + q) % G], acc[q]);
                }
            }
        }

        for (; j < J; ++j)
        {
            const VD c = C (j);

#pragma GCC unroll 16
            for (uint32_t q = 0; q < G; ++q)
                acc[q] = fma (c, D (j + q), acc[q]);
        }
    }

    // Tiles of outputs per slide: the accumulators, their data and one
    // coefficient stay in registers (16 of them below AVX-512, 32 with it).
    constexpr uint32_t firTile = W == 8 ? 8 : 6;

    /** G input frames of column `column` (W doubles of phases): output frame
        i + q, phase lanes column .. column + W, is the running sum over the
        taps of coefficient row j times input frame i + q + j. */
    template <uint32_t G>
    VK_ALWAYS void interpolateTile (const double* taps, uint32_t tapsPerPhase, uint32_t doubles, uint32_t column,
                                    const double* window, double* out) noexcept
    {
        VD acc[G];

#pragma GCC unroll 16
        for (uint32_t q = 0; q < G; ++q)
            acc[q] = VD {};

        slide<G> (
            tapsPerPhase, [&] (uint32_t j) { return load (taps + (size_t) j * doubles + column); },
            [&] (uint32_t m) { return broadcastFrame (window + (size_t) m * 2); }, acc);

#pragma GCC unroll 16
        for (uint32_t q = 0; q < G; ++q)
            store (out + (size_t) q * doubles + column, acc[q]);
    }

    void interpolate (const double* taps, uint32_t tapsPerPhase, uint32_t factor, const double* window, uint32_t n,
                      double* out) noexcept
    {
        const uint32_t doubles = 2 * factor;

        if (doubles % W != 0)
        {
            // A factor the vector does not divide: a frame at a time.
            for (uint32_t i = 0; i < n; ++i)
                for (uint32_t r = 0; r < factor; ++r)
                {
                    double right = 0.0, left = 0.0;

                    for (uint32_t j = 0; j < tapsPerPhase; ++j)
                    {
                        const double c = taps[(j * factor + r) * 2];
                        right += c * window[(i + j) * 2];
                        left += c * window[(i + j) * 2 + 1];
                    }

                    out[(i * factor + r) * 2] = right;
                    out[(i * factor + r) * 2 + 1] = left;
                }

            return;
        }

        for (uint32_t column = 0; column < doubles; column += W)
        {
            uint32_t i = 0;

            for (; i + firTile <= n; i += firTile)
                interpolateTile<firTile> (taps, tapsPerPhase, doubles, column, window + (size_t) i * 2,
                                          out + (size_t) i * doubles);

            for (; i < n; ++i)
                interpolateTile<1> (taps, tapsPerPhase, doubles, column, window + (size_t) i * 2,
                                    out + (size_t) i * doubles);
        }
    }

    /** G output frames from whole groups of `factor` input frames, where a
        group is a whole number of vectors: output k + q is the sum over
        the groups j of coefficient group j times input group q + j, one
        running sum per column of the group, the columns then added in
        order, then the partial last group's products. */
    template <uint32_t G>
    VK_ALWAYS void decimateTile (const double* taps, uint32_t numTaps, const double* window, uint32_t factor,
                                 double* out) noexcept
    {
        const uint32_t doubles = 2 * factor; // one group
        const uint32_t groups = numTaps / factor;
        const uint32_t rest = 2 * (numTaps % factor); // doubles of the partial group
        VD total[G];

        for (uint32_t column = 0; column < doubles; column += W)
        {
            VD acc[G];

#pragma GCC unroll 16
            for (uint32_t q = 0; q < G; ++q)
                acc[q] = VD {};

            slide<G> (
                groups, [&] (uint32_t j) { return load (taps + (size_t) j * doubles + column); },
                [&] (uint32_t m) { return load (window + (size_t) m * doubles + column); }, acc);

#pragma GCC unroll 16
            for (uint32_t q = 0; q < G; ++q)
                total[q] = column == 0 ? acc[q] : total[q] + acc[q];
        }

        for (uint32_t column = 0; column < rest; column += W)
        {
            const uint32_t lanes = rest - column < W ? rest - column : W;
            const VD c = loadFirst (taps + (size_t) groups * doubles + column, lanes);

            for (uint32_t q = 0; q < G; ++q)
                total[q] = total[q] + c * loadFirst (window + (size_t) (q + groups) * doubles + column, lanes);
        }

        for (uint32_t q = 0; q < G; ++q)
            sumFrames (total[q], out + (size_t) q * 2);
    }

    /** The general case, where a vector straddles groups: K output frames at
        once, sharing each coefficient load; each output keeps two running
        sums (even and odd vectors of taps) and a padded last vector,
        combined in one fixed order whatever K. */
    template <uint32_t K>
    VK_ALWAYS void decimateAnyTile (const double* taps, uint32_t numTaps, const double* window, uint32_t stride,
                                    double* out) noexcept
    {
        constexpr uint32_t framesPerVector = W / 2;
        const uint32_t whole = numTaps / framesPerVector;
        const uint32_t rest = numTaps % framesPerVector;
        VD even[K], odd[K];

        for (uint32_t k = 0; k < K; ++k)
            even[k] = odd[k] = VD {};

        uint32_t v = 0;

        for (; v + 2 <= whole; v += 2)
        {
            const VD c0 = load (taps + (size_t) v * W), c1 = load (taps + (size_t) (v + 1) * W);

#pragma GCC unroll 4
            for (uint32_t k = 0; k < K; ++k)
            {
                const double* x = window + (size_t) k * stride + (size_t) v * W;
                even[k] = fma (c0, load (x), even[k]);
                odd[k] = fma (c1, load (x + W), odd[k]);
            }
        }

        for (uint32_t k = 0; k < K; ++k)
        {
            const double* x = window + (size_t) k * stride;
            VD last = VD {};

            if (v < whole)
                even[k] = fma (load (taps + (size_t) v * W), load (x + (size_t) v * W), even[k]);

            if (rest != 0)
                last = loadFirst (taps + (size_t) whole * W, rest * 2) * loadFirst (x + (size_t) whole * W, rest * 2);

            sumFrames ((even[k] + odd[k]) + last, out + (size_t) k * 2);
        }
    }

    void decimate (const double* taps, uint32_t numTaps, const double* window, uint32_t first, uint32_t factor,
                   uint32_t count, double* out) noexcept
    {
        const uint32_t stride = factor * 2;
        const double* x = window + (size_t) first * 2;
        uint32_t k = 0;

        if (stride % W == 0)
        {
            for (; k + firTile <= count; k += firTile)
                decimateTile<firTile> (taps, numTaps, x + (size_t) k * stride, factor, out + (size_t) k * 2);

            for (; k < count; ++k)
                decimateTile<1> (taps, numTaps, x + (size_t) k * stride, factor, out + (size_t) k * 2);

            return;
        }

        for (; k + 4 <= count; k += 4)
            decimateAnyTile<4> (taps, numTaps, x + (size_t) k * stride, stride, out + (size_t) k * 2);

        for (; k < count; ++k)
            decimateAnyTile<1> (taps, numTaps, x + (size_t) k * stride, stride, out + (size_t) k * 2);
    }

    //==============================================================================
#if VK_BYTES >= 32

    /** The half-band stage's two paths side by side: path A in the low pair
        of lanes, path B in the high pair. y = a s - a y[-1] + s[-1] per
        section: a s + s[-1] waits only for this frame's input, the fused
        subtraction of a y[-1] is the section's recursion. */
    struct HalfBandPaths
    {
        Quad coefficient[HalfBandStage::sectionsPerPath];
        Quad previousInput, previousOutput[HalfBandStage::sectionsPerPath];

        explicit HalfBandPaths (const HalfBandStage& stage) noexcept
        {
            for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
            {
                const double a = HalfBandStage::pathACoefficients[i], b = HalfBandStage::pathBCoefficients[i];
                coefficient[i] = Quad { a, a, b, b };
                previousOutput[i] = join (stage.a.previousOutput[i], stage.b.previousOutput[i]);
            }

            previousInput = join (stage.a.previousInput, stage.b.previousInput);
        }

        void storeTo (HalfBandStage& stage) const noexcept
        {
            for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
            {
                stage.a.previousOutput[i] = low (previousOutput[i]);
                stage.b.previousOutput[i] = high (previousOutput[i]);
            }

            stage.a.previousInput = low (previousInput);
            stage.b.previousInput = high (previousInput);
        }

        /** Both paths, A on the low pair of x and B on the high one. */
        VK_ALWAYS Quad process (Quad x) noexcept
        {
            Quad sectionPreviousInput = previousInput;
            previousInput = x;

#pragma GCC unroll 8
            for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
            {
                const Quad partial =
                    (Quad) _mm256_fmadd_pd ((__m256d) coefficient[i], (__m256d) x, (__m256d) sectionPreviousInput);
                const Quad y =
                    (Quad) _mm256_fnmadd_pd ((__m256d) coefficient[i], (__m256d) previousOutput[i], (__m256d) partial);
                sectionPreviousInput = previousOutput[i];
                previousOutput[i] = y;
                x = y;
            }

            return x;
        }

        /** One path alone (a block that starts or ends inside a pair of the
            downsampler): the same operations on its half, so the same bits. */
        template <int half>
        VK_ALWAYS Pair processOne (Pair x) noexcept
        {
            auto part = [] (Quad q) { return half == 0 ? low (q) : high (q); };
            auto put = [] (Quad q, Pair p) { return half == 0 ? join (p, high (q)) : join (low (q), p); };

            Pair sectionPreviousInput = part (previousInput);
            previousInput = put (previousInput, x);

#pragma GCC unroll 8
            for (int i = 0; i < HalfBandStage::sectionsPerPath; ++i)
            {
                const Pair c = part (coefficient[i]), yPrevious = part (previousOutput[i]);
                const Pair partial = (Pair) _mm_fmadd_pd ((__m128d) c, (__m128d) x, (__m128d) sectionPreviousInput);
                const Pair y = (Pair) _mm_fnmadd_pd ((__m128d) c, (__m128d) yPrevious, (__m128d) partial);
                sectionPreviousInput = yPrevious;
                previousOutput[i] = put (previousOutput[i], y);
                x = y;
            }

            return x;
        }

        Pair lastOutputOfB() const noexcept { return high (previousOutput[HalfBandStage::sectionsPerPath - 1]); }
    };

    void halfBandUp (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept
    {
        HalfBandPaths paths (stage);

        // Frame i gives A(x) then B(x): the two paths' outputs are the two
        // output frames, next to each other.
        for (uint32_t i = 0; i < n; ++i)
        {
            const Quad x = (Quad) _mm256_broadcast_pd (reinterpret_cast<const __m128d*> (in + 2 * i));
            *reinterpret_cast<QuadUnaligned*> (out + 4 * i) = paths.process (x);
        }

        paths.storeTo (stage);
    }

    uint32_t halfBandDown (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept
    {
        if (n == 0)
            return 0;

        HalfBandPaths paths (stage);
        uint32_t i = 0, written = 0;

        if (stage.secondOfPairNext)
        {
            paths.processOne<1> (loadPair (in));
            i = 1;
        }

        // A pair (x0, x1) in one vector: A takes x0 and B x1; the output
        // uses B's output of the pair before.
        for (; i + 1 < n; i += 2)
        {
            const Pair lastB = paths.lastOutputOfB();
            const Quad y = paths.process (*reinterpret_cast<const QuadUnaligned*> (in + 2 * i));
            storePair (out + 2 * written++, 0.5 * (low (y) + lastB));
        }

        stage.secondOfPairNext = i < n;

        if (stage.secondOfPairNext)
        {
            const Pair a = paths.processOne<0> (loadPair (in + 2 * i));
            storePair (out + 2 * written++, 0.5 * (a + paths.lastOutputOfB()));
        }

        paths.storeTo (stage);
        return written;
    }
#else
    void halfBandUp (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept
    {
        stage.upsample (reinterpret_cast<const StereoPair*> (in), n, reinterpret_cast<StereoPair*> (out));
    }

    uint32_t halfBandDown (HalfBandStage& stage, const double* in, uint32_t n, double* out) noexcept
    {
        return stage.downsample (reinterpret_cast<const StereoPair*> (in), n, reinterpret_cast<StereoPair*> (out));
    }
#endif

    //==============================================================================
    // The host's channels of floats and the strip's pairs of doubles.

    /** W floats from p as W doubles (exact). */
    VK_ALWAYS VD widen (const float* p) noexcept
    {
#if VK_BYTES == 64
        return (VD) _mm512_cvtps_pd (_mm256_loadu_ps (p));
#elif VK_BYTES == 32
        return (VD) _mm256_cvtps_pd (_mm_loadu_ps (p));
#else
        return (VD) _mm_cvtps_pd (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (p))));
#endif
    }

    void channelsToPairs (const float* first, const float* second, double* pairs, uint32_t n) noexcept
    {
        uint32_t i = 0;

#if VK_BYTES == 64
        const __m512i low = _mm512_set_epi64 (11, 3, 10, 2, 9, 1, 8, 0);
        const __m512i high = _mm512_set_epi64 (15, 7, 14, 6, 13, 5, 12, 4);

        for (; i + 8 <= n; i += 8)
        {
            const __m512d s = (__m512d) widen (second + i), f = (__m512d) widen (first + i);
            store (pairs + 2 * i, (VD) _mm512_permutex2var_pd (s, low, f));
            store (pairs + 2 * i + 8, (VD) _mm512_permutex2var_pd (s, high, f));
        }
#elif VK_BYTES == 32
        for (; i + 4 <= n; i += 4)
        {
            const __m256d s = (__m256d) widen (second + i), f = (__m256d) widen (first + i);
            const __m256d even = _mm256_unpacklo_pd (s, f), odd = _mm256_unpackhi_pd (s, f);
            store (pairs + 2 * i, (VD) _mm256_permute2f128_pd (even, odd, 0x20));
            store (pairs + 2 * i + 4, (VD) _mm256_permute2f128_pd (even, odd, 0x31));
        }
#endif

        for (; i < n; ++i)
        {
            pairs[2 * i] = (double) second[i];
            pairs[2 * i + 1] = (double) first[i];
        }
    }

    void pairsToChannels (const double* pairs, float* first, float* second, uint32_t n) noexcept
    {
        uint32_t i = 0;

#if VK_BYTES == 64
        const __m512i seconds = _mm512_set_epi64 (14, 12, 10, 8, 6, 4, 2, 0);
        const __m512i firsts = _mm512_set_epi64 (15, 13, 11, 9, 7, 5, 3, 1);

        for (; i + 8 <= n; i += 8)
        {
            const __m512d a = (__m512d) load (pairs + 2 * i), b = (__m512d) load (pairs + 2 * i + 8);
            _mm256_storeu_ps (second + i, _mm512_cvtpd_ps (_mm512_permutex2var_pd (a, seconds, b)));
            _mm256_storeu_ps (first + i, _mm512_cvtpd_ps (_mm512_permutex2var_pd (a, firsts, b)));
        }
#elif VK_BYTES == 32
        for (; i + 4 <= n; i += 4)
        {
            const __m256d a = (__m256d) load (pairs + 2 * i), b = (__m256d) load (pairs + 2 * i + 4);
            const __m256d s = _mm256_permute4x64_pd (_mm256_unpacklo_pd (a, b), 0xD8);
            const __m256d f = _mm256_permute4x64_pd (_mm256_unpackhi_pd (a, b), 0xD8);
            _mm_storeu_ps (second + i, _mm256_cvtpd_ps (s));
            _mm_storeu_ps (first + i, _mm256_cvtpd_ps (f));
        }
#endif

        for (; i < n; ++i)
        {
            second[i] = (float) pairs[2 * i];
            first[i] = (float) pairs[2 * i + 1];
        }
    }

    void peakAndSquares (const float* x, uint32_t n, float& peak, double& squares) noexcept
    {
        // Four running sums, each its own chain; a NaN never raises the
        // peak (the comparison fails) but makes the sum NaN.
        VD peaks = VD {}, sums[4] = {};
        uint32_t i = 0;

        for (; i + 4 * W <= n; i += 4 * W)
        {
#pragma GCC unroll 4
            for (uint32_t u = 0; u < 4; ++u)
            {
                const VD v = widen (x + i + u * W);
                peaks = vmax (peaks, vmax (v, -v));
                sums[u] = fma (v, v, sums[u]);
            }
        }

        for (; i + W <= n; i += W)
        {
            const VD v = widen (x + i);
            peaks = vmax (peaks, vmax (v, -v));
            sums[0] = fma (v, v, sums[0]);
        }

        const VD total = (sums[0] + sums[1]) + (sums[2] + sums[3]);
        double sum = 0.0, highest = 0.0;

        for (int l = 0; l < W; ++l)
        {
            sum += total[l];
            highest = highest < peaks[l] ? peaks[l] : highest;
        }

        for (; i < n; ++i)
        {
            const double v = (double) x[i];
            const double magnitude = v < 0.0 ? -v : v;
            highest = highest < magnitude ? magnitude : highest;
            sum += v * v;
        }

        peak = (float) highest;
        squares = sum;
    }
} // namespace

extern const VectorKernels table;
const VectorKernels table = { compressorLevels, decibelsToGain,     evenCarrier,     softClip,    interpolate,
                              decimate,         biquadCascade,      colourFrames,    compress,    halfBandUp,
                              halfBandDown,     colourAndEqualiser, colourAndCompress, channelsToPairs,
                              pairsToChannels,  peakAndSquares,     W };
} // namespace VK_NAMESPACE
