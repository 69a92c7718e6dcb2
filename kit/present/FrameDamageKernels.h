#pragma once
// The damage search's kernels, one file per instruction set (FrameDamagePortable.cpp,
// FrameDamageSse2.cpp, FrameDamageAvx2.cpp), and what they share: each gives a row
// function that compares one row of the frame with the shown row block by block, and
// FrameDamage.cpp picks one of them once, by the processor and DamageKernelChoice. The
// block scan and the portable compares are written once here and inlined into each
// kernel's row function. Only FrameDamage's own files include this header.

#include "kit/present/FrameDamage.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// Every x86-64 processor has SSE2; GCC and Clang say so with __SSE2__, Visual C++ only
// by its target, _M_X64.
#if defined(__SSE2__) || defined(_M_X64)
#define FRAME_DAMAGE_SSE2 1
#endif
// GCC and Clang on x86-64 build an AVX2 compare beside the portable one, by the AVX2
// functions' own target attribute (no file is compiled for AVX2 as a whole, so nothing
// shared with the other kernels is), and pick it once at start-up when the processor
// has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FRAME_DAMAGE_AVX2 1
#endif

// The block scan is written once and inlined into each kernel's row loop.
#if defined(__GNUC__) || defined(__clang__)
#define FRAME_DAMAGE_INLINE __attribute__((always_inline)) inline
#else
#define FRAME_DAMAGE_INLINE inline
#endif

namespace FrameDamageScan
{
constexpr int kBitsPerWord = 64;
static_assert(FrameDamage::kBlockColumns == kBitsPerWord, "a block is one word of change bits");
// Beyond any 32-bit colour: the block's pixels are known to differ among themselves
// (kMixed), or nothing is known of them (kUnknown).
constexpr std::uint64_t kMixed = ~std::uint64_t{0};
constexpr std::uint64_t kUnknown = kMixed - 1;
constexpr std::uint64_t kLastColour = 0xFFFFFFFFu;

inline std::uint32_t PixelAt(const std::uint8_t* pixels, int column)
{
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, pixels + column * 4, 4);
    return pixel;
}

// Each kernel gives, for the `columns` (at most 64) pixels of a block, one bit per pixel
// set where they differ from the other block's (Differs) or from one colour
// (DiffersFrom). A whole block that matches costs one pass of loads and an or. The
// portable kernel also finishes the vector kernels' blocks past their last full vector.
struct ScalarKernel
{
    // Two pixels per 64-bit load: whether a whole block's pixels all equal b's (or the
    // two-pixel pattern pair), which is the common case and needs no bit per pixel.
    static std::uint64_t Word(const std::uint8_t* pixels, int index)
    {
        std::uint64_t word = 0;
        std::memcpy(&word, pixels + index * 8, 8);
        return word;
    }

    static bool SameBlock(const std::uint8_t* a, const std::uint8_t* b)
    {
        std::uint64_t any = 0;
        for (int index = 0; index < kBitsPerWord / 2; ++index)
            any |= Word(a, index) ^ Word(b, index);
        return any == 0;
    }

    static bool BlockIs(const std::uint8_t* a, std::uint64_t pair)
    {
        std::uint64_t any = 0;
        for (int index = 0; index < kBitsPerWord / 2; ++index)
            any |= Word(a, index) ^ pair;
        return any == 0;
    }

    static std::uint64_t Differs(const std::uint8_t* a, const std::uint8_t* b, int columns)
    {
        if (columns == kBitsPerWord && SameBlock(a, b))
            return 0;
        std::uint64_t word = 0;
        for (int column = 0; column < columns; ++column)
            word |= static_cast<std::uint64_t>(PixelAt(a, column) != PixelAt(b, column)) << column;
        return word;
    }

    static std::uint64_t DiffersFrom(const std::uint8_t* a, std::uint32_t colour, int columns)
    {
        if (columns == kBitsPerWord && BlockIs(a, colour * std::uint64_t{0x100000001}))
            return 0;
        std::uint64_t word = 0;
        for (int column = 0; column < columns; ++column)
            word |= static_cast<std::uint64_t>(PixelAt(a, column) != colour) << column;
        return word;
    }

    static bool Uniform(const std::uint8_t* a, std::uint32_t colour, int columns)
    {
        return DiffersFrom(a, colour, columns) == 0;
    }
};

// Compares one row of the frame with the shown row block by block, writing every word
// of change bits up to the row's end; returns whether any pixel differs. shownColours
// are the row's remembered blocks of the shown pixels: where a block is one colour,
// the frame is compared against it and the shown pixels are not read. frameColours
// receives the row's blocks of the frame. Inlined into each kernel's row function, so
// that the kernel's compares are inlined with it.
template <class Kernel>
FRAME_DAMAGE_INLINE bool ScanBlocks(const std::uint8_t* frame, const std::uint8_t* shown,
                                    int columns, const std::uint64_t* shownColours,
                                    std::uint64_t* frameColours, std::uint64_t* bits)
{
    std::uint64_t any = 0;
    for (int column = 0, block = 0; column < columns; column += kBitsPerWord, ++block)
    {
        const int blockColumns = std::min(kBitsPerWord, columns - column);
        const std::uint8_t* pixels = frame + column * 4;
        const std::uint64_t known = shownColours[block];
        std::uint64_t word = 0;
        if (known <= kLastColour)
            word = Kernel::DiffersFrom(pixels, static_cast<std::uint32_t>(known), blockColumns);
        else
            word = Kernel::Differs(pixels, shown + column * 4, blockColumns);
        bits[block] = word;
        any |= word;
        // An unchanged block is what the shown one was known to be; otherwise the frame
        // itself says whether it is one colour.
        if (word == 0 && known != kUnknown)
        {
            frameColours[block] = known;
            continue;
        }
        const std::uint32_t first = PixelAt(pixels, 0);
        frameColours[block] = Kernel::Uniform(pixels, first, blockColumns) ? first : kMixed;
    }
    return any != 0;
}

using ScanRowFunction = bool (*)(const std::uint8_t* frame, const std::uint8_t* shown, int columns,
                                 const std::uint64_t* shownColours, std::uint64_t* frameColours,
                                 std::uint64_t* bits);

// The kernels' row functions, of ScanRowFunction's type.
bool ScanRowPortable(const std::uint8_t* frame, const std::uint8_t* shown, int columns,
                     const std::uint64_t* shownColours, std::uint64_t* frameColours,
                     std::uint64_t* bits);
#if defined(FRAME_DAMAGE_SSE2)
bool ScanRowSse2(const std::uint8_t* frame, const std::uint8_t* shown, int columns,
                 const std::uint64_t* shownColours, std::uint64_t* frameColours,
                 std::uint64_t* bits);
#endif
#if defined(FRAME_DAMAGE_AVX2)
__attribute__((target("avx2"))) bool ScanRowAvx2(const std::uint8_t* frame,
                                                 const std::uint8_t* shown, int columns,
                                                 const std::uint64_t* shownColours,
                                                 std::uint64_t* frameColours,
                                                 std::uint64_t* bits);
#endif
}
