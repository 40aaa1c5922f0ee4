#pragma once

/** Which instruction set the strip's block kernels use, chosen once at run
    time so that one binary runs on any x86-64 processor and uses the widest
    vectors it has.

    - reference: the exact scalar evaluation (one libm call per sample and
      channel), kept as the yardstick the vector paths are tested against;
    - sse2: the x86-64 baseline, two doubles per vector;
    - avx2: four doubles per vector, with fused multiply-add;
    - avx512: eight doubles per vector (AVX-512 F and VL).

    The vector paths agree with the reference to far better than 1e-9 but
    not bit for bit; within one level every kernel evaluates each sample by
    the same instructions wherever it falls in a block, so any split of a
    signal into blocks still gives the same bits.

    The level is one process-wide atomic, read by each stage as it starts.
    It starts at the best level the processor supports (or lower, capped by
    the environment variable TORVIK_SIMD); tests and benchmarks may change
    it between blocks, never past what the processor has. */
namespace SimdLevel
{
enum Level : int
{
    reference = 0,
    sse2,
    avx2,
    avx512
};

/** The best level this processor (and operating system) supports. */
Level detected() noexcept;

/** The level the kernels use now; any thread, lock-free. */
Level active() noexcept;

/** Selects a level, limited to detected(); answers the level now active.
    Meant for tests and benchmarks, between blocks: a block running
    meanwhile may run some stages on either level. */
Level setActive (Level level) noexcept;

/** "reference", "sse2", "avx2" or "avx512". */
const char* name (Level level) noexcept;
} // namespace SimdLevel
