#include "kit/web/CanvasTextRenderer.h"

#include "kit/web/PageCalls.h"

namespace
{
// Rows of a text's rendering in the frame: a 12-pixel line with its descenders.
constexpr int kTextHeight = 15;
}

CanvasText CanvasTextRenderer::Render(const char* text, const KitColour& colour)
{
    const int id = nextId++;
    const int width = kit_render_text(id, text, kTextHeight, scale, colour.red, colour.green,
                                      colour.blue, colour.alpha);
    return CanvasText{id, width, kTextHeight};
}

void CanvasTextRenderer::Free(const Handle& handle)
{
    kit_forget_text(handle.id);
}
