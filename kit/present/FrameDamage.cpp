/*
 * Holds the damage between a new frame and the shown pixels as at most kMaxRects half-open boxes,
 * and copies just those boxes across. Find compares row by row through the chosen kernel, turns
 * the change bits into spans, grows boxes down the rows and lets Settle join them. CopyDamaged
 * then copies the boxes and swaps the frame's block colours in as those of the shown pixels, which
 * lets the next Find compare against a colour instead of reading them. The swap needs
 * frameColoursFound, which Find sets and Start, SetWhole, Forget and CopyRects clear.
 */
#include "kit/present/FrameDamage.h"

#include "kit/present/DamageKernelChoice.h"
#include "kit/present/FrameDamageKernels.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
using namespace FrameDamageScan;

// The kernel for this processor, chosen once; the build may keep the portable one (the
// one a browser's module runs), so that tests can prove it exact too.
ScanRowFunction ChooseScanRow()
{
#if defined(FRAME_DAMAGE_AVX2)
    if (DamageKernelChoice::Avx2())
        return ScanRowAvx2;
#endif
#if defined(FRAME_DAMAGE_SSE2)
    if (DamageKernelChoice::ProcessorKernelsAllowed())
        return ScanRowSse2;
#endif
    return ScanRowPortable;
}

const ScanRowFunction scanRow = ChooseScanRow();

// The first column from `from` on whose bit equals `set`, or columns if none.
int NextColumn(const std::uint64_t* bits, int from, int columns, bool set)
{
    for (int column = from; column < columns;)
    {
        std::uint64_t word = bits[column / kBitsPerWord];
        // Bits past the row's end are expected to be zero, and the inversion makes them ones: in a
        // row of 100 columns changed up to its end, the search for an unchanged one stops at 64 +
        // 36 = 100.
        if (!set)
            word = ~word;
        // Drops the columns before `from` in its own word: 70 lies in word 1 and shifts by 6,
        // clearing bits 0 to 5. Later words start at a multiple of 64 and lose nothing.
        word &= ~std::uint64_t{0} << (column % kBitsPerWord);
        if (word != 0)
            return std::min(columns,
                            (column / kBitsPerWord) * kBitsPerWord + std::countr_zero(word));
        column = (column / kBitsPerWord + 1) * kBitsPerWord;
    }
    return columns;
}

long long Area(int left, int top, int right, int bottom)
{
    return static_cast<long long>(right - left) * static_cast<long long>(bottom - top);
}
}

void FrameDamage::Clear(int widthValue, int heightValue)
{
    width = std::max(0, widthValue);
    height = std::max(0, heightValue);
    count = 0;
}

// A frame without area gets no box at all, so Count() is 0 and Whole() false for it.
void FrameDamage::MakeWhole()
{
    count = 0;
    if (width > 0 && height > 0)
        boxes[count++] = Bounds{0, 0, width, height};
}

void FrameDamage::SetWhole(int widthValue, int heightValue)
{
    Clear(widthValue, heightValue);
    MakeWhole();
    // This damage was not found from a frame: there are no frame blocks to remember.
    frameColoursFound = false;
}

void FrameDamage::PrepareBlocks(const std::uint8_t* shown, std::size_t shownStride)
{
    blocksPerRow = (width + kBitsPerWord - 1) / kBitsPerWord;
    const std::size_t blocks =
        static_cast<std::size_t>(blocksPerRow) * static_cast<std::size_t>(height);
    // Only ever grows; words left over from a wider frame do no harm, as NextColumn stops at the
    // current width.
    if (rowBits.size() < static_cast<std::size_t>(blocksPerRow))
        rowBits.resize(static_cast<std::size_t>(blocksPerRow));
    // The shown pixels are known by address, stride and size alone, so drawing done behind the
    // same pointer goes unnoticed here unless Spoil or Forget told of it.
    const bool same = shown == knownShown && shownStride == knownStride && width == knownWidth &&
                      height == knownHeight && shownColours.size() == blocks;
    if (same)
        return;
    shownColours.assign(blocks, kUnknown);
    frameColours.assign(blocks, kUnknown);
    knownShown = shown;
    knownStride = shownStride;
    knownWidth = width;
    knownHeight = height;
}

void FrameDamage::Find(const std::uint8_t* frame, std::size_t frameStride,
                       const std::uint8_t* shown, std::size_t shownStride, int widthValue,
                       int heightValue)
{
    Clear(widthValue, heightValue);
    PrepareBlocks(shown, shownStride);
    const auto rowBlocks = static_cast<std::size_t>(blocksPerRow);
    const std::uint64_t* shownRow = shownColours.data();
    std::uint64_t* frameRow = frameColours.data();
    for (int row = 0; row < height; ++row, frame += frameStride, shown += shownStride,
             shownRow += rowBlocks, frameRow += rowBlocks)
    {
        // A row without any change returns false and skips the span search, but its frame blocks
        // have been recorded all the same.
        if (scanRow(frame, shown, width, shownRow, frameRow, rowBits.data()))
            ScanRow(row);
    }
    frameColoursFound = true;
    Settle();
}

// Rectangles that are told need not cover every difference, so the flag is cleared and CopyDamaged
// will forget the shown blocks rather than take the frame's.
void FrameDamage::Start(int widthValue, int heightValue)
{
    Clear(widthValue, heightValue);
    frameColoursFound = false;
}

void FrameDamage::Include(const DamageRect& rect)
{
    Bounds clipped{};
    if (Clip(rect, clipped))
        Append(clipped);
}

void FrameDamage::Settle()
{
    MergeNear(kColumnGap, kRowGap);
    // Merging comes first so that overlapping boxes are not counted twice. In a frame of 100000
    // pixels, 75000 damaged ones keep their boxes and 75001 make it whole.
    if (static_cast<long long>(Pixels()) * 4 > Area(0, 0, width, height) * 3)
        MakeWhole();
}

bool FrameDamage::Touches(const DamageRect& rect) const
{
    Bounds clipped{};
    if (!Clip(rect, clipped))
        return false;
    for (int index = 0; index < count; ++index)
    {
        const Bounds& box = boxes[index];
        if (box.left < clipped.right && clipped.left < box.right && box.top < clipped.bottom &&
            clipped.top < box.bottom)
            return true;
    }
    return false;
}

bool FrameDamage::Clip(const DamageRect& rect, Bounds& clipped) const
{
    // A negative size counts as 0, and a part outside is cut off: x -5 with width 20 leaves
    // columns 0 to 14.
    clipped = Bounds{std::max(rect.x, 0), std::max(rect.y, 0),
                     std::min(rect.x + std::max(rect.width, 0), width),
                     std::min(rect.y + std::max(rect.height, 0), height)};
    return clipped.left < clipped.right && clipped.top < clipped.bottom;
}

void FrameDamage::CopyBoxes(const std::uint8_t* frame, std::size_t frameStride,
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

void FrameDamage::CopyRects(const std::uint8_t* frame, std::size_t frameStride,
                            std::uint8_t* shown, std::size_t shownStride)
{
    CopyBoxes(frame, frameStride, shown, shownStride);
    // The next Find remembers its blocks anew, whatever pixels it is handed.
    knownShown = nullptr;
    frameColoursFound = false;
}

void FrameDamage::Spoil(const DamageRect& rect)
{
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    // Clipped to the size the remembered blocks describe, not to width and height, which Start or
    // SetWhole may have changed since without resizing the blocks.
    const int right = std::min(rect.x + std::max(rect.width, 0), knownWidth);
    const int bottom = std::min(rect.y + std::max(rect.height, 0), knownHeight);
    if (left >= right || top >= bottom || shownColours.empty())
        return;
    const int firstBlock = left / kBitsPerWord;
    // The block holding the last column is included: columns 60 to 69 give firstBlock 0 and
    // endBlock 2, so blocks 0 and 1 are spoilt.
    const int endBlock = (right - 1) / kBitsPerWord + 1;
    for (int row = top; row < bottom; ++row)
    {
        const std::size_t at = static_cast<std::size_t>(row) * static_cast<std::size_t>(blocksPerRow);
        for (int block = firstBlock; block < endBlock; ++block)
        {
            shownColours[at + static_cast<std::size_t>(block)] = kUnknown;
            // A CopyDamaged still to come may swap these in for the shown pixels, yet it copies
            // only the boxes found before the drawing, so they must be unknown too.
            frameColours[at + static_cast<std::size_t>(block)] = kUnknown;
        }
    }
}

void FrameDamage::Forget()
{
    std::fill(shownColours.begin(), shownColours.end(), kUnknown);
    frameColoursFound = false;
}

// Changes at columns 10 to 19 and 40 to 49 lie 20 apart and become one span, 10 to 50; a further
// change at 83 lies 33 away and starts its own.
void FrameDamage::ScanRow(int row)
{
    const std::uint64_t* bits = rowBits.data();
    int start = NextColumn(bits, 0, width, true);
    while (start < width)
    {
        // The span runs on over gaps of unchanged columns up to kColumnGap wide.
        int end = NextColumn(bits, start, width, false);
        int next = NextColumn(bits, end, width, true);
        while (next < width && next - end <= kColumnGap)
        {
            end = NextColumn(bits, next, width, false);
            next = NextColumn(bits, end, width, true);
        }
        AddSpan(row, start, end);
        start = next;
    }
}

void FrameDamage::AddSpan(int row, int left, int right)
{
    for (int index = 0; index < count; ++index)
    {
        Bounds& box = boxes[index];
        // Rows come from top to bottom, so row - box.bottom is the number of unchanged rows
        // between: a box with bottom 10 still takes row 18 but not row 19. The first box that fits
        // wins; if the span bridges two boxes, Settle joins them later.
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

void FrameDamage::Append(const Bounds& bounds)
{
    if (count < kMaxRects)
    {
        boxes[count++] = bounds;
        return;
    }
    int best = 0;
    // -1 means no candidate yet. A real growth is never below 0, since the joined box contains the
    // old one.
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
    bool merged = true;
    // A box that has grown may now be near one it was already compared with, so passes repeat
    // until one joins nothing. Each join lowers count, so this ends.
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
                const bool near = columnGap <= gapColumns && rowGap <= gapRows;
                if (!near)
                    continue;
                a = Bounds{std::min(a.left, b.left), std::min(a.top, b.top),
                           std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
                // The last box fills the gap, and stepping second back has it compared too. As b
                // refers to this slot, the joined bounds must be stored before it is overwritten.
                boxes[second] = boxes[--count];
                merged = true;
                --second;
            }
        }
    }
}

void FrameDamage::Add(const DamageRect& rect)
{
    Bounds clipped{};
    if (!Clip(rect, clipped))
        return;
    // The block colours stay valid: copying one more rectangle of the frame Find compared cannot
    // make the shown pixels differ from it.
    Append(clipped);
    // Only overlapping rectangles are joined, so that no pixel is counted or shown twice.
    MergeNear(-1, -1);
}

// The frame must be the one Find was given; only the shown pointer and stride are checked before
// its blocks are taken over.
void FrameDamage::CopyDamaged(const std::uint8_t* frame, std::size_t frameStride,
                              std::uint8_t* shown, std::size_t shownStride)
{
    CopyBoxes(frame, frameStride, shown, shownStride);
    // The shown pixels now equal the frame the damage was found from, so its blocks
    // hold for them; onto other pixels, nothing is known any more.
    if (frameColoursFound && shown == knownShown && shownStride == knownStride)
        shownColours.swap(frameColours);
    else
        Forget();
    // After the swap frameColours holds the former shown blocks, so a second CopyDamaged without a
    // new Find must not swap them back.
    frameColoursFound = false;
}

DamageRect FrameDamage::operator[](int index) const
{
    const Bounds& box = boxes[index];
    return DamageRect{box.left, box.top, box.right - box.left, box.bottom - box.top};
}

bool FrameDamage::Whole() const
{
    return count == 1 && boxes[0].left == 0 && boxes[0].top == 0 && boxes[0].right == width &&
           boxes[0].bottom == height;
}

// Exact once boxes are merged; between Include and Settle, overlapping boxes count their shared
// pixels more than once.
std::uint64_t FrameDamage::Pixels() const
{
    std::uint64_t pixels = 0;
    for (int index = 0; index < count; ++index)
        pixels += static_cast<std::uint64_t>(
            Area(boxes[index].left, boxes[index].top, boxes[index].right, boxes[index].bottom));
    return pixels;
}
