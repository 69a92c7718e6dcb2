#pragma once
// The headless core's screen: memory pixels that the shared window picture draws on, as a
// window core's are, texts drawn over them as blocks of a pattern of their characters and
// colour, and a record of what the last frame drew and sent.

#include "kit/KitCore.h"
#include "kit/present/DamagePresenter.h"
#include "kit/present/PresentCheck.h"
#include "kit/present/WindowPicture.h"

#include <cstdint>
#include <string>
#include <vector>

class HeadlessScreen
{
public:
    // A text's block at 1 : 1: this many pixels wide per character, and this tall.
    static constexpr int kCharWidth = 6;
    static constexpr int kTextHeight = 12;

    // Shows frames on width x height pixels from now on; picture and presenter are the
    // loop's, which tell how the frames went.
    void Open(int width, int height, const WindowPicture& picture, const DamagePresenter& presenter);
    bool Opened() const { return width > 0; }
    // This frame's pixels.
    PicturePixels Pixels();
    // A text's size at scale window pixels per frame pixel.
    static TextExtent Measure(const char* text, double scale);
    // Draws text's block onto onto at (x, y), clipped to clip and to onto.
    void Draw(const PicturePixels& onto, int x, int y, const DamageRect& clip,
              const KitColour& colour, const char* text);
    // The frame went to the screen: whole (rects null) or by rects[0 .. count - 1].
    void Sent(const DamageRect* rects, int count);

    // The shown pixels, texts included.
    const std::vector<std::uint8_t>& Shown() const { return shown; }
    // What the last frame sent: whole, or the rectangles listed (none: nothing).
    bool SentWhole() const { return sentWhole; }
    const std::vector<DamageRect>& SentRects() const { return sentRects; }
    // The texts the last frame drew on the shown pixels, in drawing order.
    int TextsDrawn() const { return drawnCount; }
    const std::string& DrawnText(int index) const { return drawnTexts[index]; }
    const PresentCheck& Check() const { return picture->Check(); }
    std::string Figures() const;

    static DamageRect TextPlace(int x, int y, const std::string& text);

private:
    const WindowPicture* picture = nullptr;
    const DamagePresenter* presenter = nullptr;
    std::vector<std::uint8_t> shown;
    int width = 0;
    int height = 0;
    bool sentWhole = false;
    std::vector<DamageRect> sentRects;
    // Strings drawn this frame; each keeps its capacity from frame to frame.
    std::string drawnTexts[DamagePresenter::kMaxTexts];
    int drawnCount = 0;
    bool frameSent = true;
};
