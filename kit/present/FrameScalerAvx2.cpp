// The scaler's AVX2 row copy. Built by GCC and Clang on x86-64, for AVX2 by its own
// target attribute, and run only where the processor has AVX2; empty elsewhere.

#include "kit/present/FrameScalerRows.h"

#if defined(FRAME_SCALER_AVX2)
#include <immintrin.h>

namespace FrameScalerRows
{
__attribute__((target("avx2"))) void Avx2(const std::uint32_t* in, std::uint32_t* out,
                                          const int* columns, int count, int inWidth)
{
    // Widening columns step by 0 or 1, so a step's eight sources lie among the eight frame
    // pixels from its first; the load of those eight stays inside the row, and the last
    // steps that would pass its end go one pixel at a time.
    int x = 0;
    for (; x + 8 <= count && columns[x] + 8 <= inWidth; x += 8)
    {
        const int first = columns[x];
        const __m256i sources = _mm256_sub_epi32(
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x)),
            _mm256_set1_epi32(first));
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_permutevar8x32_epi32(pixels, sources));
    }
    for (; x < count; ++x)
        out[x] = in[columns[x]];
}
}
#endif
