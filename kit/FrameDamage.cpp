/*
 * Compares two frames row by row, turns the differing pixels into a short list of rectangles, and
 * copies those rectangles from one frame to the other. Find drives it: a row kernel picked at
 * start-up writes one bit per pixel, ScanRow turns the bits into spans, AddSpan grows rectangles
 * down the rows, and MergeNear joins those that end up close. The list, its count and the frame
 * size are shared state, reset by Clear, so Find or SetWhole has to run before Add, CopyDamaged or
 * the queries mean anything. Add can then extend the result with further rectangles.
 */
#include "kit/FrameDamage.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// GCC and Clang on x86-64 build an AVX2 compare beside the portable one and pick it
// once at start-up when the processor has AVX2.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FRAME_DAMAGE_AVX2 1
#include <immintrin.h>
#endif

namespace
{
constexpr int kBitsPerWord = 64;

// Sets bits (one per pixel, 64 to a word) where the rows a and b of `columns` pixels
// differ; returns whether any do. Every word of bits up to the row's end is written.
using CompareRow = bool (*)(const std::uint8_t* a, const std::uint8_t* b, int columns,
                            std::uint64_t* bits);

// Only sets bits and never clears them, so the caller has to zero the words from `from` on first.
// The pixels go through memcpy because the byte pointers promise no 4-byte alignment.
bool ComparePixels(const std::uint8_t* a, const std::uint8_t* b, int from, int columns,
                   std::uint64_t* bits)
{
    bool any = false;
    for (int column = from; column < columns; ++column)
    {
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        std::memcpy(&left, a + column * 4, 4);
        std::memcpy(&right, b + column * 4, 4);
        if (left != right)
        {
            bits[column / kBitsPerWord] |= std::uint64_t{1} << (column % kBitsPerWord);
            any = true;
        }
    }
    return any;
}

#if defined(__SSE2__)
// Four pixels per compare; sixteen compares fill a word.
bool CompareRowSse2(const std::uint8_t* a, const std::uint8_t* b, int columns,
                    std::uint64_t* bits)
{
    std::uint64_t any = 0;
    int column = 0;
    for (; column + kBitsPerWord <= columns; column += kBitsPerWord)
    {
        std::uint64_t word = 0;
        for (int group = 0; group < kBitsPerWord; group += 4)
        {
            const __m128i left =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + (column + group) * 4));
            const __m128i right =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + (column + group) * 4));
            // The mask has a 1 for each equal pixel, so it is inverted and cut to four bits. If
            // only the second pixel of group 8 differs, equal is 1101 in binary, the inverse is
            // 0010, and the shift by 8 sets bit 9 of the word.
            const int equal = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(left, right)));
            word |= static_cast<std::uint64_t>(~equal & 0xF) << group;
        }
        bits[column / kBitsPerWord] = word;
        any |= word;
    }
    if (column < columns)
    {
        // The last, partial word still holds bits of an earlier row, and ComparePixels only adds
        // to it.
        bits[column / kBitsPerWord] = 0;
        any |= ComparePixels(a, b, column, columns, bits) ? 1u : 0u;
    }
    return any != 0;
}
#endif

#if !defined(__SSE2__)
bool CompareRowPortable(const std::uint8_t* a, const std::uint8_t* b, int columns,
                        std::uint64_t* bits)
{
    // The word count is rounded up: 65 columns need two words.
    std::memset(bits, 0, static_cast<std::size_t>((columns + kBitsPerWord - 1) / kBitsPerWord) *
                             sizeof(std::uint64_t));
    return ComparePixels(a, b, 0, columns, bits);
}
#endif

#if defined(FRAME_DAMAGE_AVX2)
// Eight pixels per compare; eight compares fill a word.
__attribute__((target("avx2"))) bool CompareRowAvx2(const std::uint8_t* a,
                                                    const std::uint8_t* b, int columns,
                                                    std::uint64_t* bits)
{
    std::uint64_t any = 0;
    int column = 0;
    for (; column + kBitsPerWord <= columns; column += kBitsPerWord)
    {
        std::uint64_t word = 0;
        for (int group = 0; group < kBitsPerWord; group += 8)
        {
            const __m256i left =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + (column + group) * 4));
            const __m256i right =
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + (column + group) * 4));
            const int equal =
                _mm256_movemask_ps(_mm256_castsi256_ps(_mm256_cmpeq_epi32(left, right)));
            word |= static_cast<std::uint64_t>(~equal & 0xFF) << group;
        }
        bits[column / kBitsPerWord] = word;
        any |= word;
    }
    if (column < columns)
    {
        // As in the SSE2 kernel, the tail of fewer than 64 pixels goes one by one into a word that
        // must start at zero.
        bits[column / kBitsPerWord] = 0;
        any |= ComparePixels(a, b, column, columns, bits) ? 1u : 0u;
    }
    return any != 0;
}
#endif

CompareRow ChooseCompareRow()
{
#if defined(FRAME_DAMAGE_AVX2)
    // This runs during static initialisation, where the processor data may not be set up yet, so
    // it is initialised before the query.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return CompareRowAvx2;
#endif
#if defined(__SSE2__)
    return CompareRowSse2;
#else
    return CompareRowPortable;
#endif
}

// Set during dynamic initialisation and null until then, so Find must not be called from another
// file's static initialiser.
const CompareRow compareRow = ChooseCompareRow();

// The first column from `from` on whose bit equals `set`, or columns if none.
int NextColumn(const std::uint64_t* bits, int from, int columns, bool set)
{
    for (int column = from; column < columns;)
    {
        std::uint64_t word = bits[column / kBitsPerWord];
        // Inverting turns the search for a clear bit into one for a set bit.
        if (!set)
            word = ~word;
        // Drops the bits before the starting column: for column 70, word 1 loses its bits 0 to 5.
        // Later words start at bit 0 and keep all of theirs.
        word &= ~std::uint64_t{0} << (column % kBitsPerWord);
        // The count of trailing zeros is undefined for 0, hence the test. The cap at columns
        // matters for inverted words, whose unused bits past the row's end read as set.
        if (word != 0)
            return std::min(columns, (column / kBitsPerWord) * kBitsPerWord + __builtin_ctzll(word));
        column = (column / kBitsPerWord + 1) * kBitsPerWord;
    }
    return columns;
}

long long Area(int left, int top, int right, int bottom)
{
    return static_cast<long long>(right - left) * static_cast<long long>(bottom - top);
}
}

// Negative sizes become 0, which makes the row loop and the clipping in Add yield nothing. The
// scratch words are kept for reuse.
void FrameDamage::Clear(int widthValue, int heightValue)
{
    width = std::max(0, widthValue);
    height = std::max(0, heightValue);
    count = 0;
}

void FrameDamage::SetWhole(int widthValue, int heightValue)
{
    Clear(widthValue, heightValue);
    // An empty frame keeps an empty list, so Whole() is false for it.
    if (width > 0 && height > 0)
        boxes[count++] = Bounds{0, 0, width, height};
}

void FrameDamage::Find(const std::uint8_t* frame, std::size_t frameStride,
                       const std::uint8_t* shown, std::size_t shownStride, int widthValue,
                       int heightValue)
{
    Clear(widthValue, heightValue);
    const std::size_t words = static_cast<std::size_t>((width + kBitsPerWord - 1) / kBitsPerWord);
    // The scratch only grows, so a narrower frame reuses the longer buffer.
    if (rowBits.size() < words)
        rowBits.resize(words);
    for (int row = 0; row < height; ++row, frame += frameStride, shown += shownStride)
    {
        if (compareRow(frame, shown, width, rowBits.data()))
            ScanRow(row);
    }
    // Must come before the size test: AddSpan can leave overlapping rectangles, whose shared
    // pixels Pixels() would count twice.
    MergeNear(kColumnGap, kRowGap);
    // Exactly three quarters is still kept as rectangles: in a 100 x 100 frame 7500 pixels stay,
    // 7501 become the whole frame.
    if (static_cast<long long>(Pixels()) * 4 > Area(0, 0, width, height) * 3)
        SetWhole(width, height);
}

void FrameDamage::ScanRow(int row)
{
    const std::uint64_t* bits = rowBits.data();
    int start = NextColumn(bits, 0, width, true);
    while (start < width)
    {
        // The span runs on over gaps of unchanged columns up to kColumnGap wide.
        int end = NextColumn(bits, start, width, false);
        int next = NextColumn(bits, end, width, true);
        // Changes at columns 10 and 43 have 32 unchanged columns between them and give one span,
        // 10 to 44 with the end excluded; changes at 10 and 44 give two spans.
        while (next < width && next - end <= kColumnGap)
        {
            end = NextColumn(bits, next, width, false);
            next = NextColumn(bits, end, width, true);
        }
        AddSpan(row, start, end);
        start = next;
    }
}

// Relies on rows arriving from top to bottom: only the distance below a box is tested, and its
// bottom simply becomes row + 1. A box whose last changed row is 4 has bottom 5, so it takes in
// row 13 but not row 14. The first box that fits gets the span; boxes that thereby come close to
// each other are left to MergeNear.
void FrameDamage::AddSpan(int row, int left, int right)
{
    for (int index = 0; index < count; ++index)
    {
        Bounds& box = boxes[index];
        if (row - box.bottom <= kRowGap && left - box.right <= kColumnGap &&
            box.left - right <= kColumnGap)
        {
            box.left = std::min(box.left, left);
            box.right = std::max(box.right, right);
            box.bottom = row + 1;
            return;
        }
    }
    Append(Bounds{left, row, right, row + 1});
}

// Joining in a full list can make the grown box overlap others, so both Find and Add run MergeNear
// afterwards.
void FrameDamage::Append(const Bounds& bounds)
{
    if (count < kMaxRects)
    {
        boxes[count++] = bounds;
        return;
    }
    int best = 0;
    // A union is never smaller than the box it contains, so growth is at least 0 and -1 can mark
    // that no box has been measured yet. On a tie the earlier box wins.
    long long bestGrowth = -1;
    for (int index = 0; index < count; ++index)
    {
        const Bounds& box = boxes[index];
        const long long growth =
            Area(std::min(box.left, bounds.left), std::min(box.top, bounds.top),
                 std::max(box.right, bounds.right), std::max(box.bottom, bounds.bottom)) -
            Area(box.left, box.top, box.right, box.bottom);
        if (bestGrowth < 0 || growth < bestGrowth)
        {
            best = index;
            bestGrowth = growth;
        }
    }
    Bounds& box = boxes[best];
    box = Bounds{std::min(box.left, bounds.left), std::min(box.top, bounds.top),
                 std::max(box.right, bounds.right), std::max(box.bottom, bounds.bottom)};
}

void FrameDamage::MergeNear(int gapColumns, int gapRows)
{
    // A box that has grown may now be near one it was already compared with, so passes repeat
    // until one joins nothing. Each join shortens the list, which guarantees an end.
    bool merged = true;
    while (merged)
    {
        merged = false;
        for (int first = 0; first < count; ++first)
        {
            for (int second = first + 1; second < count; ++second)
            {
                Bounds& a = boxes[first];
                const Bounds& b = boxes[second];
                // The gaps between the two, in columns and rows: negative where they overlap.
                const int columnGap = std::max(a.left - b.right, b.left - a.right);
                const int rowGap = std::max(a.top - b.bottom, b.top - a.bottom);
                // Boxes over columns 0 to 10 and 10 to 20, ends excluded, have gap 0: they touch
                // without sharing a column, so a limit of -1 keeps them apart. A second box
                // starting at 9 gives -1 and meets that limit. Both directions must pass.
                const bool near = columnGap <= gapColumns && rowGap <= gapRows;
                if (!near)
                    continue;
                a = Bounds{std::min(a.left, b.left), std::min(a.top, b.top),
                           std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
                // The last box fills the freed slot, and stepping second back makes the loop
                // examine it too. Order in the list is therefore not kept.
                boxes[second] = boxes[--count];
                merged = true;
                --second;
            }
        }
    }
}

void FrameDamage::Add(const DamageRect& rect)
{
    // Clips to the frame size of the latest Find or SetWhole. An x of -5 with width 20 becomes
    // columns 0 to 15, end excluded; a negative width or height counts as 0 and is dropped below.
    const Bounds clipped{std::max(rect.x, 0), std::max(rect.y, 0),
                         std::min(rect.x + std::max(rect.width, 0), width),
                         std::min(rect.y + std::max(rect.height, 0), height)};
    if (clipped.left >= clipped.right || clipped.top >= clipped.bottom)
        return;
    Append(clipped);
    // Only overlapping rectangles are joined, so that no pixel is counted or shown twice.
    MergeNear(-1, -1);
}

// Both buffers need the frame size the rectangles were found for, and must not overlap, as memcpy
// requires. Pixels outside the rectangles stay untouched in shown.
void FrameDamage::CopyDamaged(const std::uint8_t* frame, std::size_t frameStride,
                              std::uint8_t* shown, std::size_t shownStride) const
{
    for (int index = 0; index < count; ++index)
    {
        const Bounds& box = boxes[index];
        const std::size_t bytes = static_cast<std::size_t>(box.right - box.left) * 4;
        const std::size_t offset = static_cast<std::size_t>(box.left) * 4;
        const std::uint8_t* from = frame + static_cast<std::size_t>(box.top) * frameStride + offset;
        std::uint8_t* to = shown + static_cast<std::size_t>(box.top) * shownStride + offset;
        for (int row = box.top; row < box.bottom; ++row, from += frameStride, to += shownStride)
            std::memcpy(to, from, bytes);
    }
}

// Converts the half-open bounds to position and size. The index must be from 0 to Count() - 1; it
// is not checked.
DamageRect FrameDamage::operator[](int index) const
{
    const Bounds& box = boxes[index];
    return DamageRect{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

// Judges by the bounds alone, so it also holds when joined rectangles happen to fill the frame.
bool FrameDamage::Whole() const
{
    return count == 1 && boxes[0].left == 0 && boxes[0].top == 0 && boxes[0].right == width &&
           boxes[0].bottom == height;
}

std::uint64_t FrameDamage::Pixels() const
{
    std::uint64_t pixels = 0;
    for (int index = 0; index < count; ++index)
        pixels += static_cast<std::uint64_t>(
            Area(boxes[index].left, boxes[index].top, boxes[index].right, boxes[index].bottom));
    return pixels;
}
