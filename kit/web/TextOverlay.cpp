/*
 * Gathers a frame's texts as flat id, x, y triples and has the page draw them only when they
 * differ from those shown or the layout changed. Open comes first, then Begin, Add and Show each
 * round.
 */
#include "kit/web/TextOverlay.h"

#include "kit/web/PageCalls.h"

TextOverlay::TextOverlay()
{
    shown.reserve(3 * kMaxTexts);
    next.reserve(3 * kMaxTexts);
}

void TextOverlay::Open(int frameWidthValue, int frameHeightValue, bool checked)
{
    frameWidth = frameWidthValue;
    frameHeight = frameHeightValue;
    open = kit_overlay_open(checked ? 1 : 0) != 0;
    shown.clear();
    relaid = true;
}

void TextOverlay::Relayout()
{
    if (!open)
        return;
    scale = static_cast<double>(kit_overlay_layout()) / frameWidth;
    relaid = true;
}

void TextOverlay::Begin()
{
    next.clear();
}

void TextOverlay::Add(const CanvasText& rendering, int x, int y)
{
    // With 240 ints reserved, an 81st text is dropped instead of growing the vector.
    if (next.size() < next.capacity())
        next.insert(next.end(), {rendering.id, x, y});
}

void TextOverlay::Show()
{
    if (!open || (!relaid && next == shown))
        return;
    kit_overlay_draw(0, next.data(), static_cast<int>(next.size() / 3), frameWidth, frameHeight);
    // Swapping keeps both reserved buffers in use, so no frame allocates.
    shown.swap(next);
    relaid = false;
}

int TextOverlay::Check(const int* texts, int count)
{
    if (!open)
        return 0;
    kit_overlay_draw(1, texts, count, frameWidth, frameHeight);
    return kit_overlay_compare();
}
