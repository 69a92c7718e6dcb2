#pragma once
// The frames on the page's canvas, which keeps the frame's size (the page's style scales
// it): the shared window picture brings the frame onto a frame-sized copy of what the
// canvas shows, in the frame buffer's byte order (Target); the rectangles it sends are
// converted to the canvas's byte order and each put with putImageData's dirty rectangle
// from one ImageData (Send); the whole frame at first, after the canvas was resized or
// its context restored, and when most of the frame changed. For the every-frame check
// the canvas is read back (ReadBack).

#include "kit/present/WindowPicture.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CanvasPresenter
{
public:
    // How the rectangles reach the canvas, and when frames go whole all the same, for the
    // log.
    static constexpr const char* kWay =
        "(putImageData with each rectangle as its dirty rectangle); whole at first and after "
        "the canvas is resized or its context restored";

    CanvasPresenter() = default;
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    // Starts on the page's canvas for width x height frames.
    void Open(int width, int height);
    // The copy of what the canvas shows, which this frame is brought onto; whyWhole
    // becomes why the frame must go whole (the canvas's picture may be gone since the
    // last frame), or stays null.
    PicturePixels Target(const char** whyWhole);
    // Puts the copy's rects[0 .. count - 1] on the canvas, or the whole copy (rects null).
    void Send(const DamageRect* rects, int count);
    // The canvas as the browser holds it, read back into a buffer of this presenter's, in
    // the frame buffer's byte order.
    PicturePixels ReadBack();

    // The rect of in (B, G, R, unused) into out in the canvas's order (R, G, B, opaque),
    // rows stride bytes apart in both; the same swap brings the canvas's order back to
    // the frame buffer's (the fourth byte made 255). in and out may be the same.
    static void SwapRedBlue(const std::uint8_t* in, std::uint8_t* out, std::size_t stride,
                            const DamageRect& rect);

private:
    void Put(const DamageRect& rect);
    PicturePixels Pixels(std::vector<std::uint8_t>& pixels);

    // The frame as the canvas shows it, in the frame buffer's byte order; in the canvas's
    // (R, G, B, A), which the ImageData views; and as read back for the check.
    std::vector<std::uint8_t> shownPixels;
    std::vector<std::uint8_t> canvasPixels;
    std::vector<std::uint8_t> readPixels;
    int width = 0;
    int height = 0;
};
