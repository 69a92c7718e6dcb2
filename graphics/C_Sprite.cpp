#include "graphics/C_Sprite.h"

#include "graphics/BlendKernelChoice.h"

#include "kit/KitCore.h"

#include <algorithm>
#include <cstring>
#include <string>

// Every x86-64 processor has SSE2; GCC and Clang say so with __SSE2__, Visual C++ only
// by its target, _M_X64.
#if defined(__SSE2__) || defined(_M_X64)
#define FLOCK_SSE2 1
#include <emmintrin.h>
#endif
// A hint to fetch a cache line: GCC's and Clang's built-in, Visual C++'s intrinsic, and
// nothing where neither exists.
#if defined(__GNUC__) || defined(__clang__)
#define FLOCK_PREFETCH(address) __builtin_prefetch(address)
#elif defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <xmmintrin.h>
#define FLOCK_PREFETCH(address) _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0)
#else
#define FLOCK_PREFETCH(address) static_cast<void>(address)
#endif
// GCC and Clang on x86-64 build an AVX2 row kernel beside the portable one and pick
// it once at start-up when the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLOCK_AVX2_KERNEL 1
#include <immintrin.h>
#endif

namespace
{
// One pixel of the blended path: alpha 0 leaves it, 255 copies blue, green and red,
// anything between moves each colour byte by the floor of (s - d) * a / 256. The
// fourth destination byte is never touched.
inline void BlendPixel(std::uint8_t* d, const std::uint8_t* s)
{
    const int a = s[3];
    if (a == 0)
        return;
    if (a == 255)
    {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        return;
    }
    for (int channel = 0; channel < 3; ++channel)
    {
        const int dv = d[channel];
        d[channel] = static_cast<std::uint8_t>(dv + (((s[channel] - dv) * a) >> 8));
    }
}

#if defined(FLOCK_SSE2)
// Four pixels at once, bit for bit the result of BlendPixel on each, whatever their
// alphas. The channels are split into 16-bit lanes, the even bytes (blue, red) and
// the odd ones (green, fourth), where (s - d) * a is formed modulo 2^16: its bits 8 to
// 15 are floor((s - d) * a / 256) modulo 256, and adding them to d byte by byte, with
// wrap-around, gives the blend, which lies in 0 to 255. An opaque pixel is weighted as
// if its alpha were 256, which yields s exactly; the fourth byte has weight 0, so it is
// stored back as it was read.
inline __m128i BlendGroup(const __m128i source, const __m128i dest, const __m128i alpha,
                          const __m128i opaque)
{
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    const __m128i weightOdd = _mm_sub_epi32(alpha, opaque);
    const __m128i weightEven = _mm_or_si128(weightOdd, _mm_slli_epi32(weightOdd, 16));
    const __m128i productEven = _mm_mullo_epi16(
        _mm_sub_epi16(_mm_and_si128(source, lowBytes), _mm_and_si128(dest, lowBytes)), weightEven);
    const __m128i productOdd = _mm_mullo_epi16(
        _mm_sub_epi16(_mm_srli_epi16(source, 8), _mm_srli_epi16(dest, 8)), weightOdd);
    const __m128i steps =
        _mm_or_si128(_mm_srli_epi16(productEven, 8), _mm_andnot_si128(lowBytes, productOdd));
    return _mm_add_epi8(dest, steps);
}

// The colour bytes of source with the fourth bytes of dest.
inline __m128i CopyColour(const __m128i source, const __m128i dest)
{
    const __m128i fourthBytes = _mm_slli_epi32(_mm_set1_epi32(0xFF), 24);
    return _mm_or_si128(_mm_andnot_si128(fourthBytes, source), _mm_and_si128(dest, fourthBytes));
}

inline __m128i Load(const std::uint8_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store(std::uint8_t* p, const __m128i value)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), value);
}

// Eight pixels: skipped when all are transparent, their colour copied when all are
// opaque, else blended four by four.
inline void BlendEightPixels(std::uint8_t* d, const std::uint8_t* s)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi32(255);
    const __m128i sourceLow = Load(s);
    const __m128i sourceHigh = Load(s + 16);
    const __m128i alphaLow = _mm_srli_epi32(sourceLow, 24);
    const __m128i alphaHigh = _mm_srli_epi32(sourceHigh, 24);
    if (_mm_movemask_epi8(_mm_packs_epi32(_mm_cmpeq_epi32(alphaLow, zero),
                                          _mm_cmpeq_epi32(alphaHigh, zero))) == 0xFFFF)
        return;
    const __m128i opaqueLow = _mm_cmpeq_epi32(alphaLow, full);
    const __m128i opaqueHigh = _mm_cmpeq_epi32(alphaHigh, full);
    const __m128i destLow = Load(d);
    const __m128i destHigh = Load(d + 16);
    if (_mm_movemask_epi8(_mm_packs_epi32(opaqueLow, opaqueHigh)) == 0xFFFF)
    {
        Store(d, CopyColour(sourceLow, destLow));
        Store(d + 16, CopyColour(sourceHigh, destHigh));
        return;
    }
    Store(d, BlendGroup(sourceLow, destLow, alphaLow, opaqueLow));
    Store(d + 16, BlendGroup(sourceHigh, destHigh, alphaHigh, opaqueHigh));
}

// Four pixels, by the same cases.
inline void BlendFourPixels(std::uint8_t* d, const std::uint8_t* s)
{
    const __m128i source = Load(s);
    const __m128i alpha = _mm_srli_epi32(source, 24);
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF)
        return;
    const __m128i opaque = _mm_cmpeq_epi32(alpha, _mm_set1_epi32(255));
    const __m128i dest = Load(d);
    if (_mm_movemask_epi8(opaque) == 0xFFFF)
        Store(d, CopyColour(source, dest));
    else
        Store(d, BlendGroup(source, dest, alpha, opaque));
}
#endif

// One row of columns pixels, by the widest groups the build has, then pixel by pixel.
inline void BlendRowPortable(std::uint8_t* d, const std::uint8_t* s, int columns)
{
    int column = 0;
#if defined(FLOCK_SSE2)
    for (; column + 8 <= columns; column += 8, d += 32, s += 32)
        BlendEightPixels(d, s);
    if (column + 4 <= columns)
    {
        BlendFourPixels(d, s);
        column += 4;
        d += 16;
        s += 16;
    }
#endif
    for (; column < columns; ++column, d += 4, s += 4)
        BlendPixel(d, s);
}

#if defined(FLOCK_AVX2_KERNEL)
// Eight pixels in one 256-bit group, by the same cases and the same arithmetic as
// BlendGroup: skipped when all are transparent, colour copied when all are opaque.
__attribute__((target("avx2"))) inline void BlendEightPixelsAvx2(std::uint8_t* d,
                                                                 const std::uint8_t* s)
{
    const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i fourthBytes = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm256_testz_si256(source, fourthBytes))
        return;
    const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    const __m256i alpha = _mm256_srli_epi32(source, 24);
    const __m256i opaque = _mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255));
    __m256i result;
    if (_mm256_movemask_epi8(opaque) == -1)
    {
        result = _mm256_or_si256(_mm256_andnot_si256(fourthBytes, source),
                                 _mm256_and_si256(dest, fourthBytes));
    }
    else
    {
        const __m256i lowBytes = _mm256_set1_epi16(0xFF);
        const __m256i weightOdd = _mm256_sub_epi32(alpha, opaque);
        const __m256i weightEven = _mm256_or_si256(weightOdd, _mm256_slli_epi32(weightOdd, 16));
        const __m256i productEven =
            _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_and_si256(source, lowBytes),
                                                _mm256_and_si256(dest, lowBytes)),
                               weightEven);
        const __m256i productOdd = _mm256_mullo_epi16(
            _mm256_sub_epi16(_mm256_srli_epi16(source, 8), _mm256_srli_epi16(dest, 8)),
            weightOdd);
        const __m256i steps = _mm256_or_si256(_mm256_srli_epi16(productEven, 8),
                                              _mm256_andnot_si256(lowBytes, productOdd));
        result = _mm256_add_epi8(dest, steps);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), result);
}

__attribute__((target("avx2"))) inline void BlendRowAvx2(std::uint8_t* d,
                                                         const std::uint8_t* s, int columns)
{
    int column = 0;
    for (; column + 8 <= columns; column += 8, d += 32, s += 32)
        BlendEightPixelsAvx2(d, s);
    BlendRowPortable(d, s, columns - column);
}
#endif

// Frame-buffer rows lie far apart and have mostly left the nearest caches by the time a
// sprite is drawn over the cleared frame: the row three below is fetched while one is
// blended.
inline void PrefetchRowAhead(const std::uint8_t* destination, std::size_t destStride,
                             int row, int rows, int columns)
{
    if (row + 3 >= rows)
        return;
    const std::uint8_t* ahead = destination + 3 * destStride;
    FLOCK_PREFETCH(ahead);
    FLOCK_PREFETCH(ahead + static_cast<std::size_t>(columns) * 4 - 1);
}

// The rows of one blended blit: rows of columns pixels, stepping by the two strides.
using BlendRows = void (*)(std::uint8_t* destination, const std::uint8_t* source,
                           std::size_t destStride, std::size_t sourceStride, int rows,
                           int columns);

void BlendRowsPortable(std::uint8_t* destination, const std::uint8_t* source,
                       std::size_t destStride, std::size_t sourceStride, int rows, int columns)
{
    for (int row = 0; row < rows; ++row, destination += destStride, source += sourceStride)
    {
        PrefetchRowAhead(destination, destStride, row, rows, columns);
        BlendRowPortable(destination, source, columns);
    }
}

#if defined(FLOCK_AVX2_KERNEL)
__attribute__((target("avx2"))) void BlendRowsAvx2(std::uint8_t* destination,
                                                   const std::uint8_t* source,
                                                   std::size_t destStride,
                                                   std::size_t sourceStride, int rows,
                                                   int columns)
{
    for (int row = 0; row < rows; ++row, destination += destStride, source += sourceStride)
    {
        PrefetchRowAhead(destination, destStride, row, rows, columns);
        BlendRowAvx2(destination, source, columns);
    }
}
#endif

// The kernel for this processor, chosen once; the build may keep the portable one, so
// that tests can prove both exact.
BlendRows ChooseBlendRows()
{
#if defined(FLOCK_AVX2_KERNEL)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && BlendKernelChoice::ProcessorKernelAllowed())
        return BlendRowsAvx2;
#endif
    return BlendRowsPortable;
}

const BlendRows blendRows = ChooseBlendRows();
}

C_Sprite::C_Sprite(const int& frameCountValue, const int& frameWidthValue,
                   const int& frameHeightValue, const bool& hasAlphaValue)
    : textureWidth(0),
      textureHeight(0),
      frameCount(frameCountValue),
      frameWidth(frameWidthValue),
      frameHeight(frameHeightValue),
      hasAlpha(hasAlphaValue)
{
}

const char* C_Sprite::GeometryProblem() const
{
    if (frameWidth <= 0 || frameHeight <= 0 || frameCount < 0)
        return "the frame geometry is not positive";
    // frameCount 0 draws frame 0 like frameCount 1.
    const std::int64_t framesWide = std::max(frameCount, 1);
    if (textureHeight < frameHeight || textureWidth < framesWide * frameWidth)
        return "the image is smaller than its frames";
    return "";
}

bool C_Sprite::LoadTexture(const char* fileName)
{
    KitCore* kit = GetKitCore();
    std::uint8_t* loaded = nullptr;
    bool ok = kit && kit->LoadTexture(fileName, &loaded, &textureWidth, &textureHeight);
    // Whatever the kit handed over is owned here from now on, so it is released once.
    pixels.reset(loaded);
    const char* problem = ok ? GeometryProblem() : "";
    if (*problem != '\0')
    {
        const std::string refusal = std::string("refused the image ") + fileName + ": " +
                                    problem + " (" + std::to_string(textureWidth) + " x " +
                                    std::to_string(textureHeight) + ")";
        KitLogError(refusal.c_str());
        ok = false;
    }
    if (ok)
        return true;
    if (kit)
    {
        const std::string text = std::string("\nLoad error with texture:\n") + fileName;
        kit->UserMessage(text.c_str(), "Texture Load Error", 0, nullptr);
    }
    pixels.reset();
    return false;
}

void C_Sprite::Blit(std::uint8_t* destination, const int& destWidth, const int& destHeight,
                    const int& x, const int& y, const C_Rect& clip, int& frame) const
{
    // 64-bit arithmetic: no sum or product below can overflow for any 32-bit input.
    const std::int64_t fw = frameWidth;
    const std::int64_t fh = frameHeight;
    const std::int64_t left = x;
    const std::int64_t top = y;
    if (left > clip.right || left < clip.left - fw || top > clip.bottom || top < clip.top - fh)
        return;
    if (frame > std::int64_t{frameCount} - 1 || frame < 0)
        frame = 0;

    // The area that may be written: the clip rectangle within the frame buffer.
    const std::int64_t areaLeft = std::max(clip.left, 0);
    const std::int64_t areaRight = std::min(clip.right, destWidth);
    const std::int64_t areaTop = std::max(clip.top, 0);
    const std::int64_t areaBottom = std::min(clip.bottom, destHeight);

    const std::int64_t destLeft = std::max(left, areaLeft);
    const std::int64_t destRight = std::min(left + fw, areaRight);
    const std::int64_t destTop = std::max(top, areaTop);
    const std::int64_t destBottom = std::min(top + fh, areaBottom);
    if (destRight <= destLeft || destBottom <= destTop)
        return;

    const std::int64_t frameOffset = std::int64_t{frame} * fw;
    const C_Rect sourceRect{static_cast<int>(destLeft - left + frameOffset),
                            static_cast<int>(destRight - left + frameOffset),
                            static_cast<int>(destTop - top), static_cast<int>(destBottom - top)};
    const C_Rect destRect{0, destWidth, 0, destHeight};
    const C_Rect imageRect{0, textureWidth, 0, textureHeight};

    std::uint8_t* firstDest =
        destination + (destTop * destWidth + destLeft) * 4;
    const std::uint8_t* firstSource =
        pixels.get() + (std::int64_t{sourceRect.top} * textureWidth + sourceRect.left) * 4;
    if (hasAlpha)
        BlitAlpha(firstDest, firstSource, destRect, imageRect, sourceRect);
    else
        BlitOpaque(firstDest, firstSource, destRect, imageRect, sourceRect);
}

void C_Sprite::BlitOpaque(std::uint8_t* destination, const std::uint8_t* source,
                          const C_Rect& destRect, const C_Rect& imageRect,
                          const C_Rect& sourceRect)
{
    const int rows = sourceRect.bottom - sourceRect.top;
    const int columns = sourceRect.right - sourceRect.left;
    if (rows <= 0 || columns <= 0)
        return;
    const std::size_t destStride = static_cast<std::size_t>(destRect.right - destRect.left) * 4;
    const std::size_t sourceStride =
        static_cast<std::size_t>(imageRect.right - imageRect.left) * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(columns) * 4;
    for (int row = 0; row < rows; ++row)
    {
        std::memcpy(destination, source, rowBytes);
        destination += destStride;
        source += sourceStride;
    }
}

void C_Sprite::BlitAlpha(std::uint8_t* destination, const std::uint8_t* source,
                         const C_Rect& destRect, const C_Rect& imageRect,
                         const C_Rect& sourceRect)
{
    const int rows = sourceRect.bottom - sourceRect.top;
    const int columns = sourceRect.right - sourceRect.left;
    if (rows <= 0 || columns <= 0)
        return;
    const std::size_t destStride = static_cast<std::size_t>(destRect.right - destRect.left) * 4;
    const std::size_t sourceStride =
        static_cast<std::size_t>(imageRect.right - imageRect.left) * 4;
    blendRows(destination, source, destStride, sourceStride, rows, columns);
}
