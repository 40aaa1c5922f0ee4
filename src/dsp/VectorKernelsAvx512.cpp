// The VectorKernels table for AVX-512 (F and VL); src/CMakeLists.txt compiles this
// file with the matching instruction-set flags. Only the dispatcher in
// VectorKernels.cpp calls into it, after checking the processor.
#include "dsp/VectorKernels.h"

#define VK_NAMESPACE VectorKernelsAvx512
#define VK_BYTES 64
#define VK_FMA 1
#include "dsp/VectorKernelsImpl.inl"
