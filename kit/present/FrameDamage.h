#pragma once
// Where a frame differs from the one on the screen, as a few rectangles: each row's
// changed spans (spans closer than kColumnGap joined), merged down the rows into
// rectangles (rows closer than kRowGap joined). Pixels are 4 bytes, all four compared.
// The rectangle list has a fixed capacity and the row's scratch is sized once per frame
// width, so finding the damage of a frame allocates nothing.
//
// Most of a frame is one colour from block to block (the background the frame was
// cleared to), and so is the shown frame there. So the damage remembers, for each block
// of kBlockColumns pixels of a row, the one colour the shown frame holds all over it
// (if it does): where it does, the frame is compared against that colour and the shown
// pixels are not read at all. What it remembers holds for the shown pixels as Find
// and CopyDamaged leave them; whatever else draws on them says where (Spoil) or that
// it may have drawn anywhere (Forget).

#include "kit/KitCore.h"

#include <cstddef>
#include <cstdint>
#include <vector>

using DamageRect = KitRect;

class FrameDamage
{
public:
    static constexpr int kMaxRects = 32;
    // Unchanged columns or rows up to these counts between two changes are taken in, so
    // that twenty moving sprites give a handful of rectangles, not hundreds.
    static constexpr int kColumnGap = 32;
    static constexpr int kRowGap = 8;
    // Pixels of a row per remembered block: one word of the row's change bits.
    static constexpr int kBlockColumns = 64;

    // Finds where frame and shown differ, both width x height pixels with rows
    // frameStride and shownStride bytes apart. When the rectangles would cover more
    // than 3/4 of the frame, the damage is the whole frame. Where the last CopyDamaged
    // onto the same shown pixels left a block of one colour, and nothing spoilt it
    // since, that colour stands for the shown pixels.
    void Find(const std::uint8_t* frame, std::size_t frameStride, const std::uint8_t* shown,
              std::size_t shownStride, int width, int height);
    // The whole width x height frame is damaged.
    void SetWhole(int width, int height);
    // The shown pixels were drawn on inside rect by someone else since the last
    // CopyDamaged: its blocks are no longer known to be one colour.
    void Spoil(const DamageRect& rect);
    // The shown pixels may have been drawn on anywhere: nothing is known of them.
    void Forget();
    // Adds a rectangle (clipped to the frame; nothing if outside it), merged with those
    // it overlaps.
    void Add(const DamageRect& rect);
    // Damage told rather than found: Start empties it for a width x height frame, Include
    // takes in a rectangle (clipped to the frame) as it stands, and Settle joins the
    // rectangles as Find joins what it finds, the whole frame when they would cover
    // more than 3/4 of it.
    void Start(int width, int height);
    void Include(const DamageRect& rect);
    void Settle();
    // Whether rect shares a pixel with a damaged rectangle.
    bool Touches(const DamageRect& rect) const;
    // Copies the damaged rectangles of frame onto shown, and nothing more: what was
    // remembered of the shown pixels is forgotten.
    void CopyRects(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                   std::size_t shownStride);
    // Copies the damaged rectangles of frame onto shown. After a Find of this frame
    // and these shown pixels, shown then equals frame, and the blocks the frame holds
    // in one colour are remembered as such.
    void CopyDamaged(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                     std::size_t shownStride);

    int Count() const { return count; }
    DamageRect operator[](int index) const;
    bool Whole() const;
    // The pixels the rectangles cover (they do not overlap).
    std::uint64_t Pixels() const;

private:
    // A rectangle as half-open bounds: columns left to right - 1, rows top to bottom - 1.
    struct Bounds
    {
        int left;
        int top;
        int right;
        int bottom;
    };

    void Clear(int widthValue, int heightValue);
    void MakeWhole();
    // Clips rect to the frame; false when nothing of it is left.
    bool Clip(const DamageRect& rect, Bounds& clipped) const;
    void CopyBoxes(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                   std::size_t shownStride) const;
    // Sizes the remembered blocks for the frame and forgets them unless they were
    // remembered of these shown pixels.
    void PrepareBlocks(const std::uint8_t* shown, std::size_t shownStride);
    void ScanRow(int row);
    void AddSpan(int row, int left, int right);
    // Adds bounds as a new rectangle, or when the list is full, joins them to the one
    // that grows least.
    void Append(const Bounds& bounds);
    // Joins rectangles until no two have at most gapColumns unchanged columns and at
    // most gapRows unchanged rows between them (-1: until no two overlap).
    void MergeNear(int gapColumns, int gapRows);

    Bounds boxes[kMaxRects] = {};
    int count = 0;
    // One bit per pixel of the row being scanned: set where the two frames differ.
    std::vector<std::uint64_t> rowBits;
    int width = 0;
    int height = 0;

    // Per block, row by row: the colour all its pixels hold, or a value beyond any
    // colour where they differ or nothing is known. shownColours holds for the shown
    // pixels; frameColours for the frame of the last Find, and for the shown pixels
    // once CopyDamaged has made them equal.
    std::vector<std::uint64_t> shownColours;
    std::vector<std::uint64_t> frameColours;
    int blocksPerRow = 0;
    bool frameColoursFound = false;
    // The pixels and the size shownColours describe.
    const std::uint8_t* knownShown = nullptr;
    std::size_t knownStride = 0;
    int knownWidth = 0;
    int knownHeight = 0;
};
