#include "kit/web/CanvasTextRenderer.h"

#include <emscripten.h>


namespace
{
// Rows of a text's rendering in the frame: a 12-pixel line with its descenders.
constexpr int kTextHeight = 15;

// Arial bold at 12 pixels times scale, or the metric twin the system has in its place,
// on a canvas of the text's width and height rows at that scale; returns the text's
// width at 12 pixels (the frame's), rounded up.
EM_JS(int, kit_render_text,
      (int id, const char* text, int height, double scale, int red, int green, int blue,
       int alpha), {
    const family = 'Arial, "Liberation Sans", Helvetica, sans-serif';
    const canvas = document.createElement('canvas');
    const context = canvas.getContext('2d');
    const words = UTF8ToString(text);
    context.font = 'bold 12px ' + family;
    const frameWidth = Math.max(1, Math.ceil(context.measureText(words).width));
    const font = 'bold ' + 12 * scale + 'px ' + family;
    context.font = font;
    canvas.width = Math.max(1, Math.ceil(context.measureText(words).width));
    canvas.height = Math.max(1, Math.ceil(height * scale));
    context.font = font;
    context.textBaseline = 'top';
    context.fillStyle = 'rgba(' + red + ',' + green + ',' + blue + ',' + alpha / 255 + ')';
    context.fillText(words, 0, 0);
    Module.kitTexts = Module.kitTexts || new Map();
    Module.kitTexts.set(id, canvas);
    return frameWidth;
});

EM_JS(void, kit_forget_text, (int id), {
    if (Module.kitTexts)
        Module.kitTexts.delete(id);
});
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
