#pragma once

// Tests that run once per kernel level take the level as a test parameter,
// so that every level shows up in the results by name: one this processor
// cannot run is reported as skipped, never as passed without running.
#include "dsp/SimdLevel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace KernelLevels
{
/** Every level the kernels have, the exact scalar reference first. */
inline std::vector<SimdLevel::Level> all()
{
    return { SimdLevel::reference, SimdLevel::sse2, SimdLevel::avx2, SimdLevel::avx512 };
}

/** The vector levels only. */
inline std::vector<SimdLevel::Level> vectors() { return { SimdLevel::sse2, SimdLevel::avx2, SimdLevel::avx512 }; }

/** Names the instantiated tests after the level ("avx2"). */
inline std::string testName (const ::testing::TestParamInfo<SimdLevel::Level>& info)
{
    return SimdLevel::name (info.param);
}

inline bool available (SimdLevel::Level level) { return level <= SimdLevel::detected(); }
} // namespace KernelLevels

/** First statement of a level's test: skips it, saying why, on a processor
    without that level. */
#define TORVIK_SKIP_UNLESS_LEVEL_AVAILABLE(level)                                                                      \
    if (! KernelLevels::available (level))                                                                             \
    GTEST_SKIP() << SimdLevel::name (level)                                                                            \
                 << " is not available on this processor (best: " << SimdLevel::name (SimdLevel::detected()) << ")"
