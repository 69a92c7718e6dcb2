#pragma once
// Where a frame differs from the one on the screen, as a few rectangles: each row's
// changed spans (spans closer than kColumnGap joined), merged down the rows into
// rectangles (rows closer than kRowGap joined). Pixels are 4 bytes, all four compared.
// The rectangle list has a fixed capacity and the row's scratch is sized once per frame
// width, so finding the damage of a frame allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

struct DamageRect
{
    int x;
    int y;
    int width;
    int height;
};

class FrameDamage
{
public:
    static constexpr int kMaxRects = 32;
    // Unchanged columns or rows up to these counts between two changes are taken in, so
    // that twenty moving sprites give a handful of rectangles, not hundreds.
    static constexpr int kColumnGap = 32;
    static constexpr int kRowGap = 8;

    // Finds where frame and shown differ, both width x height pixels with rows
    // frameStride and shownStride bytes apart. When the rectangles would cover more
    // than 3/4 of the frame, the damage is the whole frame.
    void Find(const std::uint8_t* frame, std::size_t frameStride, const std::uint8_t* shown,
              std::size_t shownStride, int width, int height);
    // The whole width x height frame is damaged.
    void SetWhole(int width, int height);
    // Adds a rectangle (clipped to the frame; nothing if outside it), merged with those
    // it overlaps.
    void Add(const DamageRect& rect);
    // Copies the damaged rectangles of frame onto shown.
    void CopyDamaged(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                     std::size_t shownStride) const;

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
};
