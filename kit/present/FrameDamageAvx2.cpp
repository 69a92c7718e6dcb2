// The damage search's AVX2 kernel: eight pixels per compare. Built by GCC and Clang on
// x86-64, each function for AVX2 by its own target attribute, and run only where the
// processor has AVX2; empty elsewhere.

#include "kit/present/FrameDamageKernels.h"

#if defined(FRAME_DAMAGE_AVX2)
#include <immintrin.h>

namespace FrameDamageScan
{
namespace
{
// The compares ScanBlocks calls through its Kernel parameter. Pixels left after the last full
// group of eight go to ScalarKernel, so nothing is read past the block.
struct Avx2Kernel
{
    // Reads 32 bytes from any alignment, so callers must have eight pixels left from column on.
    __attribute__((target("avx2"))) static __m256i Load(const std::uint8_t* pixels, int column)
    {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pixels + column * 4));
    }

    __attribute__((target("avx2"))) static std::uint64_t Unequal(__m256i left, __m256i right)
    {
        // An equal pixel gives a lane of ones, whose top bit movemask collects. If only pixel 2
        // differs, equal is 0xFB and the result 0x04; the mask drops the ones that the inversion
        // sets above bit 7.
        const int equal =
            _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(left, right)));
        return static_cast<std::uint64_t>(~equal & 0xFF);
    }

    __attribute__((target("avx2"))) static std::uint64_t Differs(const std::uint8_t* a,
                                                                 const std::uint8_t* b,
                                                                 int columns)
    {
        if (columns == kBitsPerWord)
        {
            __m256i any = _mm256_setzero_si256();
            for (int column = 0; column < kBitsPerWord; column += 8)
                any = _mm256_or_si256(any, _mm256_xor_si256(Load(a, column), Load(b, column)));
            // No bit set in any of the differences means the whole block matches, the usual case,
            // and the pass that builds one bit per pixel is skipped.
            if (_mm256_testz_si256(any, any))
                return 0;
        }
        std::uint64_t word = 0;
        int column = 0;
        for (; column + 8 <= columns; column += 8)
            word |= Unequal(Load(a, column), Load(b, column)) << column;
        // With 36 columns the vectors cover 0 to 31 and the last 4 are shifted up by 32. The test
        // also keeps a full block from shifting by 64, which is undefined.
        if (column < columns)
            word |= ScalarKernel::Differs(a + column * 4, b + column * 4, columns - column)
                    << column;
        return word;
    }

    __attribute__((target("avx2"))) static std::uint64_t DiffersFrom(const std::uint8_t* a,
                                                                     std::uint32_t colour,
                                                                     int columns)
    {
        // The colour stands in all eight lanes, so one remembered value takes the place of the
        // shown pixels, which are not read.
        const __m256i wide = _mm256_set1_epi32(static_cast<int>(colour));
        if (columns == kBitsPerWord)
        {
            __m256i any = _mm256_setzero_si256();
            for (int column = 0; column < kBitsPerWord; column += 8)
                any = _mm256_or_si256(any, _mm256_xor_si256(Load(a, column), wide));
            if (_mm256_testz_si256(any, any))
                return 0;
        }
        std::uint64_t word = 0;
        int column = 0;
        for (; column + 8 <= columns; column += 8)
            word |= Unequal(Load(a, column), wide) << column;
        if (column < columns)
            word |= ScalarKernel::DiffersFrom(a + column * 4, colour, columns - column) << column;
        return word;
    }

    // ScanBlocks passes the block's own first pixel as the colour, so this tells whether the block
    // is all one colour.
    __attribute__((target("avx2"))) static bool Uniform(const std::uint8_t* a,
                                                        std::uint32_t colour, int columns)
    {
        const __m256i wide = _mm256_set1_epi32(static_cast<int>(colour));
        __m256i any = _mm256_setzero_si256();
        int column = 0;
        for (; column + 8 <= columns; column += 8)
            any = _mm256_or_si256(any, _mm256_xor_si256(Load(a, column), wide));
        // If the vectors already differ, the scalar part is skipped. When columns is a multiple of
        // 8 it gets 0 pixels and answers true, leaving the result to the vectors.
        return _mm256_testz_si256(any, any) &&
               ScalarKernel::Uniform(a + column * 4, colour, columns - column);
    }
};
}

// Carries the same target as the kernel's functions, so that they can be inlined into the row
// loop. It must be reached only through ChooseScanRow's check, as its instructions fault on a
// processor without AVX2.
__attribute__((target("avx2"))) bool ScanRowAvx2(const std::uint8_t* frame,
                                                 const std::uint8_t* shown, int columns,
                                                 const std::uint64_t* shownColours,
                                                 std::uint64_t* frameColours,
                                                 std::uint64_t* bits)
{
    return ScanBlocks<Avx2Kernel>(frame, shown, columns, shownColours, frameColours, bits);
}
}
#endif
