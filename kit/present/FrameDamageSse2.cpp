// The damage search's SSE2 kernel: four pixels per compare. Built where the compiler
// targets SSE2 (every x86-64 build); empty elsewhere.

#include "kit/present/FrameDamageKernels.h"

#if defined(FRAME_DAMAGE_SSE2)
#include <emmintrin.h>

namespace FrameDamageScan
{
namespace
{
struct Sse2Kernel
{
    // The load is unaligned, so pixels needs no 16-byte boundary, but it reads 16 bytes: a caller
    // must have four whole pixels left from column on.
    static __m128i Load(const std::uint8_t* pixels, int column)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + column * 4));
    }

    // Gives one bit per pixel, set where the two differ, the lowest bit for the first pixel. If
    // only the third differs, equal is 1011 in binary and the result 0100; the mask drops the
    // upper bits that the inversion sets.
    static std::uint64_t Unequal(__m128i left, __m128i right)
    {
        const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(left, right)));
        return static_cast<std::uint64_t>(~equal & 0xF);
    }

    static std::uint64_t Differs(const std::uint8_t* a, const std::uint8_t* b, int columns)
    {
        // A full block is first tested as a whole: the XORs are gathered by OR, so one differing
        // bit anywhere keeps any from being zero. Equal blocks return here without a word being
        // built.
        if (columns == kBitsPerWord)
        {
            __m128i any = _mm_setzero_si128();
            for (int column = 0; column < kBitsPerWord; column += 4)
                any = _mm_or_si128(any, _mm_xor_si128(Load(a, column), Load(b, column)));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF)
                return 0;
        }
        std::uint64_t word = 0;
        int column = 0;
        for (; column + 4 <= columns; column += 4)
            word |= Unequal(Load(a, column), Load(b, column)) << column;
        // At most three pixels are left, too few for a vector load. With 10 columns the loop
        // covers 0 to 7, and the scalar result for the last two is shifted up to bits 8 and 9.
        if (column < columns)
            word |= ScalarKernel::Differs(a + column * 4, b + column * 4, columns - column)
                    << column;
        return word;
    }

    static std::uint64_t DiffersFrom(const std::uint8_t* a, std::uint32_t colour, int columns)
    {
        // The colour is repeated in all four lanes, so each load is compared with it directly and
        // no second row is read.
        const __m128i wide = _mm_set1_epi32(static_cast<int>(colour));
        if (columns == kBitsPerWord)
        {
            __m128i any = _mm_setzero_si128();
            for (int column = 0; column < kBitsPerWord; column += 4)
                any = _mm_or_si128(any, _mm_xor_si128(Load(a, column), wide));
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF)
                return 0;
        }
        std::uint64_t word = 0;
        int column = 0;
        for (; column + 4 <= columns; column += 4)
            word |= Unequal(Load(a, column), wide) << column;
        if (column < columns)
            word |= ScalarKernel::DiffersFrom(a + column * 4, colour, columns - column) << column;
        return word;
    }

    static bool Uniform(const std::uint8_t* a, std::uint32_t colour, int columns)
    {
        const __m128i wide = _mm_set1_epi32(static_cast<int>(colour));
        __m128i any = _mm_setzero_si128();
        int column = 0;
        for (; column + 4 <= columns; column += 4)
            any = _mm_or_si128(any, _mm_xor_si128(Load(a, column), wide));
        // The scalar tail runs only when the vector part matches. It gets 0 columns when columns
        // is a multiple of four, so it must answer true for an empty run.
        return _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF &&
               ScalarKernel::Uniform(a + column * 4, colour, columns - column);
    }
};
}

bool ScanRowSse2(const std::uint8_t* frame, const std::uint8_t* shown, int columns,
                 const std::uint64_t* shownColours, std::uint64_t* frameColours,
                 std::uint64_t* bits)
{
    return ScanBlocks<Sse2Kernel>(frame, shown, columns, shownColours, frameColours, bits);
}
}
#endif
