#pragma once
// The page's texts on a transparent canvas of their own, laid over the frame's canvas.
//
// The browser scales the 800 x 600 frame canvas to its displayed size (CSS), so texts
// drawn on it would be scaled as pixel art too. This canvas's pixels are the device's:
// the texts are rendered for the frame canvas's displayed size times the device's pixel
// ratio, at the same place relative to the frame, so that they stay sharp. The overlay
// covers only the texts' bounding box (in the device's pixels, clipped to the frame),
// sized and placed anew when it is drawn: the browser composites that box over the
// frame canvas every frame, not a transparent layer of the frame's whole size.
//
// The overlay is drawn again only when this frame's texts differ from those it shows, or
// after it was laid out anew (a resize, the whole screen, a new pixel ratio, a lost
// context): unchanged texts cost a comparison of their ids and places, no drawing.
//
// One frame: Relayout() when the page's layout changed, then, when a text may have changed, Begin(), Add() for each of
// the frame's texts in drawing order and Show().

#include "kit/web/CanvasTextRenderer.h"

#include <cstdint>
#include <vector>

class TextOverlay
{
public:
    // At most this many texts a frame; more are left out.
    static constexpr int kMaxTexts = 80;

    TextOverlay();
    TextOverlay(const TextOverlay&) = delete;
    TextOverlay& operator=(const TextOverlay&) = delete;

    // Lays the overlay over the page's frame canvas for frames of width x height;
    // checked makes it ready to be read back every frame.
    void Open(int frameWidth, int frameHeight, bool checked);
    // Lays the overlay out anew (the page's layout changed): the texts are drawn anew on
    // the next Show, at the new Scale.
    void Relayout();
    // Overlay pixels per frame pixel, across: the scale to render texts at.
    double Scale() const { return scale; }
    // Texts shown now.
    int Count() const { return static_cast<int>(shown.size() / 3); }
    // Whether the overlay was laid out anew since its texts were last drawn.
    bool Relaid() const { return relaid; }

    // This frame's texts, in drawing order; a text is at (x, y) of the frame.
    void Begin();
    void Add(const CanvasText& rendering, int x, int y);
    // Draws the overlay anew when the texts differ from those shown, or it was laid out
    // anew.
    void Show();

    // Compares the overlay as the browser holds it with the texts composed whole anew
    // (count id, x, y triples at texts, every text of the frame); the number of pixels
    // that differ.
    int Check(const int* texts, int count);

    // Leaves the page (the overlay goes with the frame canvas).
    void Close() { open = false; }

private:
    bool open = false;
    bool relaid = true;
    int frameWidth = 0;
    int frameHeight = 0;
    double scale = 1.0;
    // Id, x and y of each text: those shown, and this frame's.
    std::vector<int> shown;
    std::vector<int> next;
};
