/*
 * Carries damaged rectangles of a frame from a buffer in the frame buffer's byte order, through a
 * second in the canvas's order, to the page. Open sizes both and must come first; then, for each
 * frame, the caller draws into what Target returns and Send converts and puts the rectangles.
 * ReadBack goes the other way, through a third buffer.
 */
#include "kit/web/CanvasPresenter.h"

#include "kit/web/PageCalls.h"

#include <cstring>

namespace
{
const char* SpoiltReason(int code)
{
    if (code == 1)
        return "the canvas was resized";
    return code == 2 ? "the canvas's context was restored" : nullptr;
}
}

void CanvasPresenter::SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t stride,
                                  const DamageRect& rect)
{
    const std::size_t start =
        static_cast<std::size_t>(rect.y) * stride + static_cast<std::size_t>(rect.x) * 4;
    const std::uint8_t* inRow = in + start;
    std::uint8_t* outRow = out + start;
    const auto columns = static_cast<std::size_t>(rect.width);
    for (int row = 0; row < rect.height; ++row, inRow += stride, outRow += stride)
    {
        for (std::size_t column = 0; column < columns; ++column)
        {
            // Loading the whole pixel before storing it lets ReadBack convert in place.
            std::uint32_t pixel;
            std::memcpy(&pixel, inRow + column * 4, 4);
            // The bytes 10 20 30 00 (hex) load as 0x00302010 on little-endian WebAssembly, become
            // 0xFF102030 and are stored as 30 20 10 FF.
            pixel = 0xFF000000u | ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) |
                    ((pixel >> 16) & 0xFFu);
            std::memcpy(outRow + column * 4, &pixel, 4);
        }
    }
}

void CanvasPresenter::Open(int widthValue, int heightValue)
{
    width = widthValue;
    height = heightValue;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    shownPixels.assign(bytes, 0);
    canvasPixels.assign(bytes, 0);
    kit_watch_canvas();
}

PicturePixels CanvasPresenter::Pixels(std::vector<std::uint8_t>& pixels)
{
    return PicturePixels{pixels.data(), static_cast<std::size_t>(width) * 4, width, height};
}

PicturePixels CanvasPresenter::Target(const char** whyWhole)
{
    // whyWhole is written only when the canvas was spoilt, so the caller must set it beforehand.
    if (const char* reason = SpoiltReason(kit_canvas_spoilt(width, height)))
        *whyWhole = reason;
    return Pixels(shownPixels);
}

void CanvasPresenter::Put(const DamageRect& rect)
{
    SwapRedBlue(shownPixels.data(), canvasPixels.data(), static_cast<std::size_t>(width) * 4,
                rect);
    kit_put_rect(canvasPixels.data(), width, height, rect.x, rect.y, rect.width, rect.height);
}

void CanvasPresenter::Send(const DamageRect* rects, int count)
{
    // Null means the whole frame, whatever count says.
    if (!rects)
    {
        Put(DamageRect{0, 0, width, height});
        return;
    }
    for (int index = 0; index < count; ++index)
        Put(rects[index]);
}

PicturePixels CanvasPresenter::ReadBack()
{
    // The returned view points into this buffer, so the next ReadBack overwrites it.
    readPixels.resize(shownPixels.size());
    kit_read_canvas(readPixels.data(), width, height);
    const PicturePixels read = Pixels(readPixels);
    SwapRedBlue(read.pixels, read.pixels, read.stride, DamageRect{0, 0, width, height});
    return read;
}
