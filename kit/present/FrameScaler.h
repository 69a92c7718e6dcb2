#pragma once
// Where the frame stands in a window of any size, and the copy that puts it there.
//
// The frame fills the window's client area in its own shape, centred, with black bars
// where the window's shape differs. Each window pixel shows the frame pixel its left and
// top edges fall in (nearest neighbour), so a window a whole multiple of the frame shows
// every frame pixel as an equal square, and any other size shows each one as squares
// one window pixel apart at most. A frame rectangle maps to exactly the window pixels
// that show its frame pixels, so rectangles copied one by one make the same picture as
// the whole frame copied at once.
//
// A frame row is scaled once for all the window rows that show it, by a row copy that
// runs eight pixels a step where the frame is widened and the processor has AVX2.
//
// Place allocates the column and row maps; Copy and the mappings allocate nothing.

#include "kit/present/FrameDamage.h"
#include "kit/present/FrameScalerRows.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class FrameScaler
{
public:
    // Window rectangles outside the frame: at most two bars.
    static constexpr int kMaxBars = 2;

    // Places a frameWidth x frameHeight frame in a windowWidth x windowHeight client area
    // (each at least 1 pixel).
    void Place(int frameWidth, int frameHeight, int windowWidth, int windowHeight);

    // Whether the window is the frame's size: the frame is shown 1 : 1 at (0, 0).
    bool Identity() const;
    int WindowWidth() const { return windowWidth; }
    int WindowHeight() const { return windowHeight; }
    // Where the frame stands in the window.
    DamageRect Frame() const { return placed; }
    // Window pixels per frame pixel, across (the same down, but for rounding).
    double Scale() const;

    // The window pixels that show the frame pixels of rect (clipped to the frame).
    DamageRect ToWindow(const DamageRect& rect) const;
    // The window position that shows the frame pixel (x, y)'s top left corner; x and y
    // may lie outside the frame.
    int WindowX(int x) const;
    int WindowY(int y) const;
    // The frame pixels shown in the window pixels of rect (the smallest frame rectangle
    // whose window pixels cover all of rect inside the frame); empty when rect lies in
    // the bars.
    DamageRect ToFrame(const DamageRect& rect) const;

    // The bars (the window outside the frame) into bars[0 .. count - 1].
    int Bars(DamageRect bars[kMaxBars]) const;

    // Copies rect of frame (frameStride bytes a row, 4 bytes a pixel) onto the window
    // pixels that show it (window: windowStride bytes a row, 4 bytes a pixel).
    void Copy(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* window,
              std::size_t windowStride, const DamageRect& rect) const;
    // Blackens the bars.
    void ClearBars(std::uint8_t* window, std::size_t windowStride) const;

private:
    static int FirstShowing(int source, int frameSize, int placedSize);

    int frameWidth = 0;
    int frameHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    DamageRect placed = {0, 0, 0, 0};
    // The frame column shown in each column of the placed frame, and the row in each row.
    std::vector<int> sourceColumns;
    std::vector<int> sourceRows;
    FrameScalerRows::RowFunction copyRow = FrameScalerRows::Portable;
};
