#pragma once
// The headless core's screen, for tests of the way frames are shown: the frame buffer
// is brought onto shown pixels as a window core brings it (whole, by the changes found,
// or by those the program reported), texts are drawn over them as blocks of a pattern
// of their characters and colour, and the rectangles sent are recorded; with the
// check on, the screen the sent rectangles make is compared with the whole frame
// after every frame.

#include "kit/KitCore.h"
#include "kit/present/DamagePresenter.h"
#include "kit/present/PresentCheck.h"

#include <cstdint>
#include <string>
#include <vector>

class HeadlessScreen
{
public:
    // A text's block: this many pixels wide per character, and this tall.
    static constexpr int kCharWidth = 6;
    static constexpr int kTextHeight = 12;

    // Shows width x height frames from now on; partial false shows every frame whole,
    // check compares every frame with the whole frame.
    void Open(int width, int height, bool partial, bool check);
    bool Opened() const { return width > 0; }
    void Report(const KitRect* rects, int count) { presenter.Report(rects, count); }
    // A text to draw over the next frame shown; past DamagePresenter::kMaxTexts, none.
    void QueueText(int x, int y, const KitColour& colour, const char* text);
    // Shows frame (width x height pixels, no row gaps) with the queued texts over it.
    void Show(const std::uint8_t* frame);

    // The shown pixels, texts included.
    const std::vector<std::uint8_t>& Shown() const { return shown; }
    // What the last frame sent: whole, or the rectangles listed (none: nothing).
    bool SentWhole() const { return sentWhole; }
    const std::vector<DamageRect>& SentRects() const { return sentRects; }
    // Texts the last frame drew.
    int TextsDrawn() const { return textsDrawn; }
    const PresentCheck& Check() const { return check; }
    std::string Figures() const;

    static DamageRect TextPlace(int x, int y, const std::string& text);

private:
    struct Text
    {
        int x;
        int y;
        KitColour colour;
        // Keeps its capacity from frame to frame.
        std::string text;
    };

    // Draws text's block onto pixels (width x height, no row gaps), clipped to them.
    void DrawText(std::uint8_t* pixels, const Text& text) const;

    DamagePresenter presenter;
    PresentCheck check;
    std::vector<std::uint8_t> shown;
    std::vector<std::uint8_t> whole;
    Text texts[DamagePresenter::kMaxTexts] = {};
    int textCount = 0;
    int width = 0;
    int height = 0;
    bool sentWhole = false;
    std::vector<DamageRect> sentRects;
    int textsDrawn = 0;
};
