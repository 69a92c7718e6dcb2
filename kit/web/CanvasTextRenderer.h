#pragma once
// The web core's texts: each rendered once on a small canvas of its own, kept on the
// page's side by id, which the kit's text cache keeps.

#include "kit/KitCore.h"
#include "kit/present/TextCache.h"

// One rendering: its id on the page's side and its size in pixels.
struct CanvasText
{
    int id;
    int width;
    int height;

    bool operator==(const CanvasText&) const = default;
};

class CanvasTextRenderer
{
public:
    using Handle = CanvasText;
    static constexpr Handle kNone = CanvasText{0, 0, 0};

    // text in colour on a canvas of its own (Arial bold at 12 pixels, or the metric twin
    // the system has in its place).
    Handle Render(const char* text, const KitColour& colour);
    void Free(const Handle& handle);
    // Draws a rendering with its top left corner at (x, y) on the page's canvas; kNone
    // draws nothing.
    static void Draw(const CanvasText& rendering, int x, int y);

private:
    int nextId = 1;
};

using CanvasTextCache = TextCache<CanvasTextRenderer>;
