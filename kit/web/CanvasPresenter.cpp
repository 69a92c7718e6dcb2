#include "kit/web/CanvasPresenter.h"

#include <emscripten.h>

#include <cstring>

namespace
{
// Puts the rectangle (x, y, width, height) of the R, G, B, A frame at pixels on the
// canvas. The ImageData is a view of the module's memory, made again only when that
// memory has grown (and so moved).
EM_JS(void, kit_put_rect,
      (const std::uint8_t* pixels, int frameWidth, int frameHeight, int x, int y, int width,
       int height),
      {
          let image = Module.kitImage;
          if (!image || image.data.buffer !== HEAPU8.buffer || image.data.byteOffset !== pixels) {
              image = new ImageData(
                  new Uint8ClampedArray(HEAPU8.buffer, pixels, frameWidth * frameHeight * 4),
                  frameWidth, frameHeight);
              Module.kitImage = image;
          }
          Module.kitContext.putImageData(image, 0, 0, x, y, width, height);
      });

// Whether the canvas's picture may be gone since the last frame, once: 1 when its size
// was set anew (which clears it; it is set back), 2 when its context was lost and
// restored, 0 when it is as left.
EM_JS(int, kit_canvas_spoilt, (int width, int height), {
    const canvas = Module.kitCanvas;
    const restored = Module.kitCanvasRestored;
    Module.kitCanvasRestored = false;
    if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
        return 1;
    }
    return restored ? 2 : 0;
});

EM_JS(void, kit_watch_canvas, (), {
    Module.kitCanvasRestored = false;
    Module.kitCanvas.addEventListener('contextrestored', function() {
        Module.kitCanvasRestored = true;
    });
});

const char* SpoiltReason(int code)
{
    if (code == 1)
        return "the canvas was resized";
    return code == 2 ? "the canvas's context was restored" : nullptr;
}
}

void CanvasPresenter::ToCanvasOrder(const std::uint8_t* frame, std::uint8_t* canvas,
                                    std::size_t stride, const DamageRect& rect)
{
    const std::size_t start =
        static_cast<std::size_t>(rect.y) * stride + static_cast<std::size_t>(rect.x) * 4;
    const std::uint8_t* inRow = frame + start;
    std::uint8_t* outRow = canvas + start;
    const auto columns = static_cast<std::size_t>(rect.width);
    for (int row = 0; row < rect.height; ++row, inRow += stride, outRow += stride)
    {
        for (std::size_t column = 0; column < columns; ++column)
        {
            std::uint32_t pixel;
            std::memcpy(&pixel, inRow + column * 4, 4);
            pixel = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) |
                    ((pixel >> 16) & 0xFFu);
            std::memcpy(outRow + column * 4, &pixel, 4);
        }
    }
}

void CanvasPresenter::Open(int widthValue, int heightValue, bool partialAllowed)
{
    width = widthValue;
    height = heightValue;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    // The shown copy is made only once a frame comes unreported.
    shownPixels.clear();
    canvasPixels.assign(bytes, 0);
    kit_watch_canvas();
    presenter.Open(partialAllowed ? nullptr : DamagePresenter::kPartialOffReason, "on the page's canvas",
                   "(putImageData with each rectangle as its dirty rectangle); whole at first "
                   "and after the canvas is resized or its context restored");
}

void CanvasPresenter::Begin(const std::uint8_t* frame)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const bool whole =
        presenter.BeginFrame(width, height, SpoiltReason(kit_canvas_spoilt(width, height)));
    if (presenter.Reported())
    {
        if (!whole)
            presenter.CopyChanged(frame, stride, nullptr, stride);
        return;
    }
    shownPixels.resize(stride * static_cast<std::size_t>(height));
    if (whole)
        std::memcpy(shownPixels.data(), frame, shownPixels.size());
    else
        presenter.CopyChanged(frame, stride, shownPixels.data(), stride);
}

void CanvasPresenter::Put(const std::uint8_t* frame, const DamageRect& rect)
{
    ToCanvasOrder(frame, canvasPixels.data(), static_cast<std::size_t>(width) * 4, rect);
    kit_put_rect(canvasPixels.data(), width, height, rect.x, rect.y, rect.width, rect.height);
}

void CanvasPresenter::Show(const std::uint8_t* frame)
{
    if (presenter.ShowWhole())
    {
        Put(frame, DamageRect{0, 0, width, height});
    }
    else
    {
        const int count = presenter.Count();
        for (int index = 0; index < count; ++index)
            Put(frame, presenter[index]);
    }
    presenter.EndFrame();
}
