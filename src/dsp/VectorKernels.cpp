#include "dsp/VectorKernels.h"

namespace VectorKernelsSse2
{
extern const VectorKernels table;
}
namespace VectorKernelsAvx2
{
extern const VectorKernels table;
}
namespace VectorKernelsAvx512
{
extern const VectorKernels table;
}

const VectorKernels* VectorKernels::forLevel (SimdLevel::Level level) noexcept
{
    // A level above what the processor has is never active (SimdLevel
    // limits it), so a wider table is only handed out where it runs.
    switch (level)
    {
        case SimdLevel::sse2:
            return &VectorKernelsSse2::table;
        case SimdLevel::avx2:
            return &VectorKernelsAvx2::table;
        case SimdLevel::avx512:
            return &VectorKernelsAvx512::table;
        case SimdLevel::reference:
            break;
    }

    return nullptr;
}

const VectorKernels* VectorKernels::activeFitting (uint32_t frames) noexcept
{
    for (auto level = SimdLevel::active(); level != SimdLevel::reference; level = (SimdLevel::Level) (level - 1))
        if (const auto* table = forLevel (level); (2 * frames) % table->width == 0)
            return table;

    return nullptr;
}
