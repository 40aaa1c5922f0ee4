// The VectorKernels table for the x86-64 baseline (SSE2); src/CMakeLists.txt compiles this
// file with the matching instruction-set flags. Only the dispatcher in
// VectorKernels.cpp calls into it, after checking the processor.
#include "dsp/VectorKernels.h"

#define VK_NAMESPACE VectorKernelsSse2
#define VK_BYTES 16
#define VK_FMA 0
#include "dsp/VectorKernelsImpl.inl"
