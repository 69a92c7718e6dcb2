#pragma once
// The web core's texts: each rendered once on a small canvas of its own, kept on the
// page's side by id, which the kit's text cache keeps; rendered at the scale of the
// texts' overlay (TextOverlay), measured in frame pixels.

#include "kit/KitCore.h"
#include "kit/present/TextCache.h"

// One rendering: its id on the page's side and its size in frame pixels (as the text
// stands at 12 pixels in the 800 x 600 frame, whatever its rendering's scale).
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

    // text in colour on a canvas of its own (Arial bold at 12 pixels times the scale, or
    // the metric twin the system has in its place).
    Handle Render(const char* text, const KitColour& colour);
    void Free(const Handle& handle);
    // Overlay pixels per frame pixel for the renderings made from now on.
    void SetScale(double scaleValue) { scale = scaleValue; }
    double Scale() const { return scale; }

private:
    int nextId = 1;
    double scale = 1.0;
};

using CanvasTextCache = TextCache<CanvasTextRenderer>;
