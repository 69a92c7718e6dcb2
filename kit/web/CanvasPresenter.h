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
// One frame: Begin(frame), AddText for each text to be drawn, Show(frame), then the
// texts for which TextDrawn holds are drawn over the canvas.

#include "kit/present/DamagePresenter.h"

#include <cstdint>
#include <string>
#include <vector>

class CanvasPresenter
{
public:
    CanvasPresenter() = default;
    CanvasPresenter(const CanvasPresenter&) = delete;
    CanvasPresenter& operator=(const CanvasPresenter&) = delete;

    // Starts on the page's canvas for width x height frames; partialAllowed false shows
    // every frame whole.
    void Open(int width, int height, bool partialAllowed);
    // Begins a frame of the frame buffer (B, G, R, unused; rows width x 4 bytes apart).
    void Begin(const std::uint8_t* frame);
    // The program's report of where the next frame changed.
    void Report(const KitRect* rects, int count) { presenter.Report(rects, count); }
    // A text will be drawn over the canvas at place this frame, a rendering that stands
    // for its text and colour alone (an id never given again).
    void AddText(const DamageRect& place, int renderingId);
    // After Show: whether the index-th text added is drawn this frame.
    bool TextDrawn(int index) const { return presenter.TextDrawn(index); }
    // Puts the frame's changed rectangles (or the whole frame) on the canvas.
    void Show(const std::uint8_t* frame);

    // How the run's frames were shown, for the log's end.
    std::string Figures() const { return presenter.Figures(); }

private:
    void Put(const std::uint8_t* frame, const DamageRect& rect);

    DamagePresenter presenter;
    // The frame as the canvas shows it, in the frame buffer's byte order, for the search
    // for changes; and in the canvas's (R, G, B, A), which the ImageData views.
    std::vector<std::uint8_t> shownPixels;
    std::vector<std::uint8_t> canvasPixels;
    int width = 0;
    int height = 0;
};
