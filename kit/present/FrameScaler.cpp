#include "kit/present/FrameScaler.h"

#include "kit/present/DamageKernelChoice.h"

#include <algorithm>
#include <cstring>

// GCC and Clang on x86-64 build an AVX2 row beside the portable one, by the function's own
// target attribute, and pick it once at start-up when the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FRAME_SCALER_AVX2 1
#include <immintrin.h>
#endif

namespace
{
// Puts the frame pixels row[columns[0 .. count - 1]] into out[0 .. count - 1]; row holds
// rowWidth pixels.
using ScaleRowFunction = void (*)(const std::uint32_t* row, int rowWidth, const int* columns,
                                  std::uint32_t* out, int count);

void ScaleRowPortable(const std::uint32_t* row, int, const int* columns, std::uint32_t* out,
                      int count)
{
    for (int x = 0; x < count; ++x)
        out[x] = row[columns[x]];
}

#if defined(FRAME_SCALER_AVX2)
// Eight window pixels that show no more than the eight frame pixels from the first one's
// on (any scale from 1 : 1 up, inside the row): those eight loaded at once and permuted
// into place. False, having written nothing, otherwise.
__attribute__((target("avx2"))) inline bool ScaleEightAvx2(const std::uint32_t* row,
                                                           int rowWidth, const int* columns,
                                                           std::uint32_t* out)
{
    const int first = columns[0];
    if (columns[7] - first >= 8 || first + 8 > rowWidth)
        return false;
    const __m256i wanted = _mm256_sub_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns)), _mm256_set1_epi32(first));
    const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                        _mm256_permutevar8x32_epi32(pixels, wanted));
    return true;
}

// Eight window pixels at a time, the last eight overlapping those before where the count
// is no multiple of eight; pixel by pixel where eight cannot be permuted (a smaller
// window) and in a row shorter than eight.
__attribute__((target("avx2"))) void ScaleRowAvx2(const std::uint32_t* row, int rowWidth,
                                                  const int* columns, std::uint32_t* out,
                                                  int count)
{
    if (count < 8)
    {
        ScaleRowPortable(row, rowWidth, columns, out, count);
        return;
    }
    for (int x = 0; x < count; x += 8)
    {
        const int at = x + 8 <= count ? x : count - 8;
        if (!ScaleEightAvx2(row, rowWidth, columns + at, out + at))
            ScaleRowPortable(row, rowWidth, columns + at, out + at, 8);
    }
}
#endif

// The row for this processor, chosen once; the build may keep the portable one (the one
// a browser's module runs), so that tests can prove it exact too.
ScaleRowFunction ChooseScaleRow()
{
    if (!DamageKernelChoice::ProcessorKernelsAllowed())
        return ScaleRowPortable;
#if defined(FRAME_SCALER_AVX2)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return ScaleRowAvx2;
#endif
    return ScaleRowPortable;
}

const ScaleRowFunction scaleRow = ChooseScaleRow();

// Zeroes all four bytes of each pixel, the fourth included. Nothing is clipped here, so rect must
// already lie inside the window.
void Blacken(std::uint8_t* window, std::size_t windowStride, const DamageRect& rect)
{
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
    std::uint8_t* row = window + static_cast<std::size_t>(rect.y) * windowStride +
                        static_cast<std::size_t>(rect.x) * 4;
    for (int y = 0; y < rect.height; ++y, row += windowStride)
        std::memset(row, 0, rowBytes);
}
}

void FrameScaler::Place(int frameWidthValue, int frameHeightValue, int windowWidthValue,
                        int windowHeightValue)
{
    // Sizes of at least 1 keep the divisions below from dividing by zero.
    frameWidth = std::max(frameWidthValue, 1);
    frameHeight = std::max(frameHeightValue, 1);
    windowWidth = std::max(windowWidthValue, 1);
    windowHeight = std::max(windowHeightValue, 1);
    // The larger side that fits: the window's width, when the window is no wider than the
    // frame's shape, else its height. In 64 bits: the products reach 2^46 at most.
    const std::int64_t acrossFits = static_cast<std::int64_t>(windowWidth) * frameHeight;
    const std::int64_t downFits = static_cast<std::int64_t>(windowHeight) * frameWidth;
    int width = windowWidth;
    int height = windowHeight;
    // A 640 x 360 frame in a 1000 x 600 window compares 360000 with 384000, so the width is filled
    // and the height is 360000 / 640 = 562, leaving 19 rows above and 19 below.
    if (acrossFits <= downFits)
        height = static_cast<int>(acrossFits / frameWidth);
    else
        width = static_cast<int>(downFits / frameHeight);
    // A very flat or narrow frame can round down to nothing: 1000 x 1 in a 100 x 100 window gives
    // height 100 / 1000 = 0.
    width = std::max(width, 1);
    height = std::max(height, 1);
    placed = DamageRect{(windowWidth - width) / 2, (windowHeight - height) / 2, width, height};
    sourceColumns.resize(static_cast<std::size_t>(width));
    // Rounding down keeps each entry below frameWidth, and the entries never decrease. A frame 2
    // wide placed 5 wide gives 0, 0, 0, 1, 1.
    for (int x = 0; x < width; ++x)
        sourceColumns[static_cast<std::size_t>(x)] =
            static_cast<int>(static_cast<std::int64_t>(x) * frameWidth / width);
    sourceRows.resize(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        sourceRows[static_cast<std::size_t>(y)] =
            static_cast<int>(static_cast<std::int64_t>(y) * frameHeight / height);
}

bool FrameScaler::Identity() const
{
    return windowWidth == frameWidth && windowHeight == frameHeight;
}

double FrameScaler::Scale() const
{
    return frameWidth > 0 ? static_cast<double>(placed.width) / frameWidth : 1.0;
}

int FrameScaler::FirstShowing(int source, int frameSize, int placedSize)
{
    // The first placed pixel p with p * frameSize / placedSize >= source: the ceiling of
    // source * placedSize / frameSize.
    const std::int64_t product = static_cast<std::int64_t>(source) * placedSize;
    // Integer division truncates toward zero, which for a negative product already is the ceiling.
    if (product <= 0)
        return static_cast<int>(product / frameSize);
    // With a frame of 2 placed on 5, source 1 gives (5 + 1) / 2 = 3, the first entry holding 1,
    // and source 2 gives 5, one past the end.
    return static_cast<int>((product + frameSize - 1) / frameSize);
}

int FrameScaler::WindowX(int x) const
{
    return placed.x + FirstShowing(x, frameWidth, placed.width);
}

int FrameScaler::WindowY(int y) const
{
    return placed.y + FirstShowing(y, frameHeight, placed.height);
}

DamageRect FrameScaler::ToWindow(const DamageRect& rect) const
{
    const int left = std::clamp(rect.x, 0, frameWidth);
    const int top = std::clamp(rect.y, 0, frameHeight);
    // The lower bound of left turns a rectangle outside the frame into an empty one.
    const int right = std::clamp(rect.x + std::max(rect.width, 0), left, frameWidth);
    const int bottom = std::clamp(rect.y + std::max(rect.height, 0), top, frameHeight);
    const int x = WindowX(left);
    const int y = WindowY(top);
    // The size is the difference of two mapped edges, not a scaled width, so neighbouring
    // rectangles meet without gap or overlap. When shrinking it can be 0: of 4 columns placed on
    // 2, column 1 is not shown.
    return DamageRect{x, y, WindowX(right) - x, WindowY(bottom) - y};
}

DamageRect FrameScaler::ToFrame(const DamageRect& rect) const
{
    const int left = std::max(rect.x, placed.x) - placed.x;
    const int top = std::max(rect.y, placed.y) - placed.y;
    const int right = std::min(rect.x + rect.width, placed.x + placed.width) - placed.x;
    const int bottom = std::min(rect.y + rect.height, placed.y + placed.height) - placed.y;
    // This must come before the table lookups, whose indices are valid only for a non-empty
    // overlap.
    if (left >= right || top >= bottom)
        return DamageRect{0, 0, 0, 0};
    const int x = sourceColumns[static_cast<std::size_t>(left)];
    const int y = sourceRows[static_cast<std::size_t>(top)];
    // The last covered pixel is looked up, hence right - 1 and then + 1. In the table 0, 0, 0, 1,
    // 1, placed columns 2 and 3 give frame columns 0 to 1, a width of 2.
    return DamageRect{x, y, sourceColumns[static_cast<std::size_t>(right - 1)] + 1 - x,
                      sourceRows[static_cast<std::size_t>(bottom - 1)] + 1 - y};
}

int FrameScaler::Bars(DamageRect bars[kMaxBars]) const
{
    int count = 0;
    // The frame fills one of the window's sides, so the bars are left and right, or top
    // and bottom (either may be empty).
    if (placed.width < windowWidth)
    {
        bars[count++] = DamageRect{0, 0, placed.x, windowHeight};
        bars[count++] = DamageRect{placed.x + placed.width, 0,
                                   windowWidth - placed.x - placed.width, windowHeight};
    }
    else if (placed.height < windowHeight)
    {
        bars[count++] = DamageRect{0, 0, windowWidth, placed.y};
        bars[count++] = DamageRect{0, placed.y + placed.height, windowWidth,
                                   windowHeight - placed.y - placed.height};
    }
    // With one spare pixel the halved offset is 0, so the first bar is empty and is dropped here.
    int kept = 0;
    for (int index = 0; index < count; ++index)
        if (bars[index].width > 0 && bars[index].height > 0)
            bars[kept++] = bars[index];
    return kept;
}

void FrameScaler::ClearBars(std::uint8_t* window, std::size_t windowStride) const
{
    DamageRect bars[kMaxBars];
    const int count = Bars(bars);
    for (int index = 0; index < count; ++index)
        Blacken(window, windowStride, bars[index]);
}

void FrameScaler::Copy(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* window,
                       std::size_t windowStride, const DamageRect& rect) const
{
    const DamageRect to = ToWindow(rect);
    if (to.width <= 0 || to.height <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(to.width) * 4;
    std::uint8_t* out = window + static_cast<std::size_t>(to.y) * windowStride +
                        static_cast<std::size_t>(to.x) * 4;
    if (Identity())
    {
        const std::uint8_t* in = frame + static_cast<std::size_t>(to.y) * frameStride +
                                 static_cast<std::size_t>(to.x) * 4;
        for (int y = 0; y < to.height; ++y, in += frameStride, out += windowStride)
            std::memcpy(out, in, rowBytes);
        return;
    }
    const int* columns = sourceColumns.data() + (to.x - placed.x);
    const int* rows = sourceRows.data() + (to.y - placed.y);
    const std::uint8_t* lastOut = nullptr;
    int lastRow = -1;
    for (int y = 0; y < to.height; ++y, out += windowStride)
    {
        // A frame row shown in several window rows is scaled once and copied on.
        if (rows[y] == lastRow)
        {
            std::memcpy(out, lastOut, rowBytes);
            continue;
        }
        scaleRow(reinterpret_cast<const std::uint32_t*>(
                     frame + static_cast<std::size_t>(rows[y]) * frameStride),
                 frameWidth, columns, reinterpret_cast<std::uint32_t*>(out), to.width);
        lastRow = rows[y];
        lastOut = out;
    }
}
