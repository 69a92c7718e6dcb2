#include "kit/web/CanvasTextRenderer.h"

#include <emscripten.h>


namespace
{
// Rows of a text's rendering: a 12-pixel line with its descenders.
constexpr int kTextHeight = 15;

// Arial bold at 12 pixels, or the metric twin the system has in its place, on a canvas
// of the text's width (returned) and height rows.
EM_JS(int, kit_render_text,
      (int id, const char* text, int height, int red, int green, int blue, int alpha), {
    const font = 'bold 12px Arial, "Liberation Sans", Helvetica, sans-serif';
    const canvas = document.createElement('canvas');
    const context = canvas.getContext('2d');
    const words = UTF8ToString(text);
    context.font = font;
    const metrics = context.measureText(words);
    canvas.width = Math.max(1, Math.ceil(metrics.width));
    canvas.height = height;
    context.font = font;
    context.textBaseline = 'top';
    context.fillStyle = 'rgba(' + red + ',' + green + ',' + blue + ',' + alpha / 255 + ')';
    context.fillText(words, 0, 0);
    Module.kitTexts = Module.kitTexts || new Map();
    Module.kitTexts.set(id, canvas);
    return canvas.width;
});

EM_JS(void, kit_draw_text, (int id, int x, int y), {
    const canvas = Module.kitTexts.get(id);
    if (canvas)
        Module.kitContext.drawImage(canvas, x, y);
});

EM_JS(void, kit_forget_text, (int id), {
    if (Module.kitTexts)
        Module.kitTexts.delete(id);
});
}

CanvasText CanvasTextRenderer::Render(const char* text, const KitColour& colour)
{
    const int id = nextId++;
    const int width =
        kit_render_text(id, text, kTextHeight, colour.red, colour.green, colour.blue, colour.alpha);
    return CanvasText{id, width, kTextHeight};
}

void CanvasTextRenderer::Free(const Handle& handle)
{
    kit_forget_text(handle.id);
}

void CanvasTextRenderer::Draw(const CanvasText& rendering, int x, int y)
{
    if (rendering.id != 0)
        kit_draw_text(rendering.id, x, y);
}
