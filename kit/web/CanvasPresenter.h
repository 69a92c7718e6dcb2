#pragma once
// Shows the frame buffer on the page's canvas: only the rectangles that changed since
// the last frame, with the texts' rectangles of this frame and the last, each converted
// to the canvas's byte order and put with putImageData's dirty rectangle from one
// ImageData; the whole frame at first, after the canvas was resized or its context
// restored, and when most of the frame changed.
//
// While the program reports where its frames changed, no copy of the shown frame is
// kept or searched, and a text is drawn again only where it or the pixels under it
// changed.
//
// One frame: Begin(frame), the core's presenter told of each text and settled, Show(frame),
// then the texts it says need it are drawn over the canvas.

#include "kit/present/DamagePresenter.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasPresenter
{
public:
    // Decides through the core's presenter, which outlives this.
    explicit CanvasPresenter(DamagePresenter& presenterValue) : presenter(presenterValue) {}
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    // Starts on the page's canvas for width x height frames; partialAllowed false shows
    // every frame whole.
    void Open(int width, int height, bool partialAllowed);
    // Begins a frame of the frame buffer (B, G, R, unused; rows width x 4 bytes apart).
    void Begin(const std::uint8_t* frame);
    // Puts the frame's changed rectangles (or the whole frame) on the canvas.
    void Show(const std::uint8_t* frame);

    // The rect of frame (B, G, R, unused) into canvas in the canvas's order (R, G, B,
    // opaque), rows stride bytes apart in both.
    static void ToCanvasOrder(const std::uint8_t* frame, std::uint8_t* canvas, std::size_t stride,
                              const DamageRect& rect);

    // How the run's frames were shown, for the log's end.
    std::string Figures() const { return presenter.Figures(); }

private:
    void Put(const std::uint8_t* frame, const DamageRect& rect);

    DamagePresenter& presenter;
    // The frame as the canvas shows it, in the frame buffer's byte order, for the search
    // for changes; and in the canvas's (R, G, B, A), which the ImageData views.
    std::vector<std::uint8_t> shownPixels;
    std::vector<std::uint8_t> canvasPixels;
    int width = 0;
    int height = 0;
};
