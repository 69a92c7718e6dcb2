// The scaler's AVX2 row copy. Built by GCC and Clang on x86-64, for AVX2 by its own
// target attribute, and run only where the processor has AVX2; empty elsewhere.

#include "kit/present/FrameScalerRows.h"

#if defined(FRAME_SCALER_AVX2)
#include <immintrin.h>

namespace FrameScalerRows
{
namespace
{
// Widening columns step by 0 or 1, so the eight window pixels from x show some of the
// eight frame pixels from columns[x]: those eight loaded at once and permuted into
// place. False, having written nothing, where that load would pass the row's end.
__attribute__((target("avx2"))) bool Eight(const std::uint32_t* in, std::uint32_t* out,
                                           const int* columns, int x, int inWidth)
{
    const int first = columns[x];
    if (first + 8 > inWidth)
        return false;
    const __m256i sources =
        _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x)),
                         _mm256_set1_epi32(first));
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + first));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_permutevar8x32_epi32(pixels, sources));
    return true;
}
}

__attribute__((target("avx2"))) void Avx2(const std::uint32_t* in, std::uint32_t* out,
                                          const int* columns, int count, int inWidth)
{
    // A count that is no multiple of eight ends with the last eight, over some already
    // written; what is left near the row's end goes one pixel at a time.
    int x = 0;
    while (x + 8 <= count && Eight(in, out, columns, x, inWidth))
        x += 8;
    if (x < count && count >= 8 && Eight(in, out, columns, count - 8, inWidth))
        return;
    for (; x < count; ++x)
        out[x] = in[columns[x]];
}
}
#endif
