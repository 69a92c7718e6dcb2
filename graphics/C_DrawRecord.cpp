/*
 * Remembers draws for two readers with different spans: the next clear needs those since the last
 * clear, the next report needs all that changed since the last report. Drew feeds both, Cleared
 * empties the first and TakeChanges the second. Clearing therefore never loses a change still to
 * be reported, and reporting never hides a draw from the next clear.
 */
#include "graphics/C_DrawRecord.h"

bool C_DrawRecord::CanClearPartly(const std::uint8_t* screen, int width, int height,
                                  std::uint8_t red, std::uint8_t green, std::uint8_t blue) const
{
    return clearedOnce && !drawsOverflowed && screen == clearedScreen && width == clearedWidth &&
           height == clearedHeight && red == clearedColour[0] && green == clearedColour[1] &&
           blue == clearedColour[2];
}

void C_DrawRecord::Cleared(const std::uint8_t* screen, int width, int height, std::uint8_t red,
                           std::uint8_t green, std::uint8_t blue, bool partly)
{
    if (partly)
    {
        // The erased places changed too and must be reported even if nothing is drawn there again.
        for (int index = 0; index < drawCount; ++index)
            Touch(draws[index].rect);
    }
    else
        wholeChanged = true;
    // The caller must have filled the drawn rectangles by now, as their list is emptied here.
    drawCount = 0;
    drawsOverflowed = false;
    ++clearsSinceReport;
    clearedOnce = true;
    clearedScreen = screen;
    clearedWidth = width;
    clearedHeight = height;
    clearedColour[0] = red;
    clearedColour[1] = green;
    clearedColour[2] = blue;
}

void C_DrawRecord::Drew(const Draw& draw)
{
    // The 257th draw is not stored, so the list can no longer be trusted for a partial clear until
    // the next clear resets the flag.
    if (drawCount < kMaxDraws)
        draws[drawCount++] = draw;
    else
        drawsOverflowed = true;
    if (clearsSinceReport == 0)
        drewBeforeClear = true;
    Touch(draw.rect);
}

void C_DrawRecord::Touch(const KitRect& rect)
{
    // Once the list is full, the report names the whole buffer instead of dropping a rectangle.
    if (touchedCount < kMaxChanges)
        touched[touchedCount++] = rect;
    else
        wholeChanged = true;
}

bool C_DrawRecord::SameDraw(const Draw& a, const Draw& b)
{
    // Pixels written otherwise are never known to repeat.
    return a.sprite >= 0 && a.sprite == b.sprite && a.x == b.x && a.y == b.y &&
           a.frame == b.frame && a.rect.x == b.rect.x && a.rect.y == b.rect.y &&
           a.rect.width == b.rect.width && a.rect.height == b.rect.height;
}

int C_DrawRecord::TakeChanges(KitRect (&changes)[kMaxChanges], int width, int height)
{
    int count = 0;
    // The draws of this frame, matched one for one with the last report's: a pixel under
    // none of the unmatched ones is covered by the same draws in the same order as then.
    const bool comparable = !wholeChanged && reportedKnown && clearsSinceReport == 1 &&
                            !drewBeforeClear && !drawsOverflowed;
    if (wholeChanged)
    {
        if (width > 0 && height > 0)
            changes[count++] = KitRect{0, 0, width, height};
    }
    else if (comparable)
    {
        // Compared by index, so order counts. If the last frame drew A, B, C and this one A, D,
        // then A is skipped, B and D are both reported, and C is reported at its old place: three
        // rectangles. At most 2 * 256 entries result, which is the size of changes.
        const int longer = drawCount > reportedCount ? drawCount : reportedCount;
        for (int index = 0; index < longer; ++index)
        {
            const bool before = index < reportedCount;
            const bool now = index < drawCount;
            if (before && now && SameDraw(reportedDraws[index], draws[index]))
                continue;
            if (before)
                changes[count++] = reportedDraws[index].rect;
            if (now)
                changes[count++] = draws[index].rect;
        }
    }
    else
    {
        for (int index = 0; index < touchedCount; ++index)
            changes[count++] = touched[index];
    }

    // drawCount stays as it is, because the next clear still needs these draws.
    for (int index = 0; index < drawCount; ++index)
        reportedDraws[index] = draws[index];
    reportedCount = drawCount;
    // An incomplete list must not serve as the next comparison's base, or a missing draw would go
    // unreported.
    reportedKnown = !drawsOverflowed;
    touchedCount = 0;
    wholeChanged = false;
    clearsSinceReport = 0;
    drewBeforeClear = false;
    return count;
}
