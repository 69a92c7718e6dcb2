#include "kit/web/TextOverlay.h"

#include <emscripten.h>

namespace
{
// The overlay (id "kit-texts"), made beside the frame canvas in its container, which
// the page's style lays it over; the page's layout watched: a new displayed size of the
// frame canvas, a new pixel ratio, the whole screen entered or left, or a context lost
// and restored set bit 1 of Module.kitPageChanges, which the core reads every frame.
EM_JS(int, kit_overlay_open, (int checked), {
    const canvas = Module.kitCanvas;
    let overlay = document.getElementById('kit-texts');
    if (!overlay) {
        overlay = document.createElement('canvas');
        overlay.id = 'kit-texts';
        overlay.setAttribute('aria-hidden', 'true');
        canvas.after(overlay);
    }
    const context = overlay.getContext('2d', checked ? {willReadFrequently: true} : undefined);
    if (!context)
        return 0;
    Module.kitOverlay = overlay;
    Module.kitOverlayContext = context;
    Module.kitPageChanges = (Module.kitPageChanges || 0) | 1;
    const relayout = function() { Module.kitPageChanges |= 1; };
    if (typeof ResizeObserver === 'function')
        new ResizeObserver(relayout).observe(canvas);
    window.addEventListener('resize', relayout);
    document.addEventListener('fullscreenchange', relayout);
    document.addEventListener('webkitfullscreenchange', relayout);
    overlay.addEventListener('contextrestored', relayout);
    const watchRatio = function() {
        const query = matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
        query.addEventListener('change', function() { relayout(); watchRatio(); }, {once: true});
    };
    watchRatio();
    return 1;
});

// Sizes the overlay's backing store to the frame canvas's displayed size times the
// device's pixel ratio; its width.
EM_JS(int, kit_overlay_layout, (), {
    const overlay = Module.kitOverlay;
    const box = Module.kitCanvas.getBoundingClientRect();
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(box.width * ratio));
    const height = Math.max(1, Math.round(box.height * ratio));
    if (overlay.width !== width || overlay.height !== height) {
        overlay.width = width;
        overlay.height = height;
    }
    return width;
});

// Draws the texts (count id, x, y triples at texts, frame coordinates of a frameWidth x
// frameHeight frame), at the overlay's scale, on the overlay or the check's canvas,
// cleared first. Module.kitOverlayDraws counts the overlay's drawings, for the tests.
EM_JS(void, kit_overlay_draw,
      (int checkCanvas, const int* texts, int count, int frameWidth, int frameHeight), {
    const overlay = Module.kitOverlay;
    let context = Module.kitOverlayContext;
    if (checkCanvas) {
        let check = Module.kitOverlayCheck;
        if (!check) {
            check = document.createElement('canvas');
            Module.kitOverlayCheck = check;
            Module.kitOverlayCheckContext = check.getContext('2d', {willReadFrequently: true});
        }
        if (check.width !== overlay.width || check.height !== overlay.height) {
            check.width = overlay.width;
            check.height = overlay.height;
        }
        context = Module.kitOverlayCheckContext;
    }
    if (!checkCanvas)
        Module.kitOverlayDraws = (Module.kitOverlayDraws || 0) + 1;
    const across = overlay.width / frameWidth;
    const down = overlay.height / frameHeight;
    context.clearRect(0, 0, overlay.width, overlay.height);
    for (let i = 0; i < count; ++i) {
        const at = (texts >> 2) + 3 * i;
        const text = Module.kitTexts && Module.kitTexts.get(HEAP32[at]);
        if (text)
            context.drawImage(text, Math.round(HEAP32[at + 1] * across),
                              Math.round(HEAP32[at + 2] * down));
    }
});

// The pixels where the overlay differs from the check's canvas.
EM_JS(int, kit_overlay_compare, (), {
    const overlay = Module.kitOverlay;
    const shown = Module.kitOverlayContext.getImageData(0, 0, overlay.width, overlay.height).data;
    const whole =
        Module.kitOverlayCheckContext.getImageData(0, 0, overlay.width, overlay.height).data;
    let differing = 0;
    for (let i = 0; i < shown.length; i += 4) {
        if (shown[i] !== whole[i] || shown[i + 1] !== whole[i + 1] || shown[i + 2] !== whole[i + 2] ||
            shown[i + 3] !== whole[i + 3])
            ++differing;
    }
    return differing;
});
}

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
    if (next.size() < next.capacity())
        next.insert(next.end(), {rendering.id, x, y});
}

void TextOverlay::Show()
{
    if (!open || (!relaid && next == shown))
        return;
    kit_overlay_draw(0, next.data(), static_cast<int>(next.size() / 3), frameWidth, frameHeight);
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
