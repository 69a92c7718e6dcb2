#pragma once
// What the graphics object drew into the frame buffer: the draws since the last clear,
// so that the next clear of the same colour needs to blacken only those; and where the
// frame buffer changed since the last report to the kit. Nothing here allocates.

#include "kit/KitCore.h"

#include <cstdint>

class C_DrawRecord
{
public:
    // Draws past this count in one frame make the next clear a whole one.
    static constexpr int kMaxDraws = 256;
    // Room for every rectangle one report can name: each draw's place in the frame shown
    // last and in this one.
    static constexpr int kMaxChanges = 2 * kMaxDraws;

    // One draw and the frame-buffer pixels it may have written (rect, never empty).
    // sprite is -1 for pixels written by anything but a sprite draw.
    struct Draw
    {
        int sprite;
        int x;
        int y;
        int frame;
        KitRect rect;
    };

    // Whether a clear of screen (width x height) to this colour may fill only the
    // rectangles drawn since the last clear: the last clear was of the same buffer, size
    // and colour, and every draw since is known.
    bool CanClearPartly(const std::uint8_t* screen, int width, int height, std::uint8_t red,
                        std::uint8_t green, std::uint8_t blue) const;
    int DrawCount() const { return drawCount; }
    const KitRect& DrawnRect(int index) const { return draws[index].rect; }
    // The buffer was cleared to this colour: only the drawn rectangles (partly) or whole.
    void Cleared(const std::uint8_t* screen, int width, int height, std::uint8_t red,
                 std::uint8_t green, std::uint8_t blue, bool partly);
    // Pixels were written inside draw.rect (which must not be empty).
    void Drew(const Draw& draw);

    // Writes to changes the rectangles the frame buffer may differ in from what it held
    // at the last call (the first call: the whole width x height buffer), and starts
    // anew; returns their count, 0 when nothing changed. Where the draws since the one
    // clear since then repeat the draws the last call saw, one for one in the same
    // order, only the draws that differ count, at their old and their new places.
    int TakeChanges(KitRect (&changes)[kMaxChanges], int width, int height);

private:
    static bool SameDraw(const Draw& a, const Draw& b);
    void Touch(const KitRect& rect);

    Draw draws[kMaxDraws] = {};
    int drawCount = 0;
    bool drawsOverflowed = false;

    // The draws as the last report found them, for the next report to compare with.
    Draw reportedDraws[kMaxDraws] = {};
    int reportedCount = 0;
    bool reportedKnown = false;

    // Since the last report: every rectangle cleared or drawn, whether the whole buffer
    // changed, the clears, and whether anything was drawn before the first of them.
    KitRect touched[kMaxChanges] = {};
    int touchedCount = 0;
    bool wholeChanged = true;
    int clearsSinceReport = 0;
    bool drewBeforeClear = false;

    // The last clear.
    bool clearedOnce = false;
    const std::uint8_t* clearedScreen = nullptr;
    int clearedWidth = 0;
    int clearedHeight = 0;
    std::uint8_t clearedColour[3] = {};
};
