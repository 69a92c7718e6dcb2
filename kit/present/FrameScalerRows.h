#pragma once
// The scaler's row copy, one per instruction set: out[x] = in[columns[x]] for each x in
// [0, count), where in is a frame row of inWidth pixels. FrameScaler picks one when it
// places the frame: the processor's own where the frame is widened (each column's source
// is its left neighbour's or the next, as at any scale of 1 or more), the portable one
// otherwise. FrameScaler's header includes it for the copy it keeps; only FrameScaler's
// own files call these.

#include <cstdint>

namespace FrameScalerRows
{
using RowFunction = void (*)(const std::uint32_t* in, std::uint32_t* out, const int* columns,
                             int count, int inWidth);

// Any columns, one pixel at a time.
void Portable(const std::uint32_t* in, std::uint32_t* out, const int* columns, int count,
              int inWidth);

// GCC and Clang on x86-64 build an AVX2 copy beside the portable one, by its own target
// attribute, run only where the processor has AVX2: eight window pixels a step, from the
// eight frame pixels at the step's first source, rearranged in the register. Widening
// columns only.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FRAME_SCALER_AVX2 1
void Avx2(const std::uint32_t* in, std::uint32_t* out, const int* columns, int count,
          int inWidth);
#endif

// The copy for widening columns on this processor, chosen once; the portable one where
// the build keeps the portable kernels (DamageKernelChoice), as a browser's module runs.
RowFunction Widening();
}
