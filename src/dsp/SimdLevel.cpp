#include "dsp/SimdLevel.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
SimdLevel::Level probe() noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();

    // __builtin_cpu_supports also checks that the operating system saves
    // the wider registers (XGETBV), so a level it grants is usable.
    // AVX-512 with VL: 128- and 256-bit operations get 32 registers too,
    // which keeps the equaliser's memories out of the stack.
    if (__builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl") && __builtin_cpu_supports ("avx2") &&
        __builtin_cpu_supports ("fma"))
        return SimdLevel::avx512;

    if (__builtin_cpu_supports ("avx2") && __builtin_cpu_supports ("fma"))
        return SimdLevel::avx2;

    return SimdLevel::sse2;
#else
    return SimdLevel::reference;
#endif
}

SimdLevel::Level initial() noexcept
{
    const auto best = probe();

    // TORVIK_SIMD=reference|sse2|avx2|avx512 caps the level, so a listener
    // or a bug report can compare paths without a rebuild.
    if (const char* wanted = std::getenv ("TORVIK_SIMD"))
        for (int l = SimdLevel::reference; l <= SimdLevel::avx512; ++l)
            if (std::strcmp (wanted, SimdLevel::name ((SimdLevel::Level) l)) == 0)
                return l < best ? (SimdLevel::Level) l : best;

    return best;
}

std::atomic<int>& current() noexcept
{
    static std::atomic<int> level { initial() };
    return level;
}

// Settles the level while the program starts, so the first block on the
// audio thread finds it ready (no one-time initialisation guard there).
[[maybe_unused]] const int settledAtStart = (current().load(), 0);
} // namespace

SimdLevel::Level SimdLevel::detected() noexcept
{
    static const Level best = probe();
    return best;
}

SimdLevel::Level SimdLevel::active() noexcept { return (Level) current().load (std::memory_order_relaxed); }

SimdLevel::Level SimdLevel::setActive (Level level) noexcept
{
    const auto best = detected();
    const auto chosen = level < best ? level : best;
    current().store (chosen, std::memory_order_relaxed);
    return chosen;
}

const char* SimdLevel::name (Level level) noexcept
{
    switch (level)
    {
        case reference:
            return "reference";
        case sse2:
            return "sse2";
        case avx2:
            return "avx2";
        case avx512:
            return "avx512";
    }

    return "?";
}
