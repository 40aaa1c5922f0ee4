// The VectorKernels table for AVX2 with FMA; src/CMakeLists.txt compiles this
// file with the matching instruction-set flags. Only the dispatcher in
// VectorKernels.cpp calls into it, after checking the processor.
#include "dsp/VectorKernels.h"

#define VK_NAMESPACE VectorKernelsAvx2
#define VK_BYTES 32
#define VK_FMA 1
#include "dsp/VectorKernelsImpl.inl"
