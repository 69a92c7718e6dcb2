#pragma once
// The window's pixels in GDI, which the shared window picture composes on: a DIB section
// of the client area's size selected in a memory DC, shown with BitBlt, so that no frame
// reaches the screen without its texts; a second one of that size for the every-frame
// check, since GDI draws text onto bitmaps of its own only. Texts are drawn by GDI in
// the kit's font at the picture's scale, kept for the scales used last.

#include "kit/KitCore.h"
#include "kit/present/WindowPicture.h"

#include "kit/win32/WindowsApi.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class GdiWindowPixels
{
public:
    GdiWindowPixels() = default;
    GdiWindowPixels(const GdiWindowPixels&) = delete;
    GdiWindowPixels& operator=(const GdiWindowPixels&) = delete;
    ~GdiWindowPixels();

    // Makes the window's bitmap width x height (black), unless it is that size already;
    // false when it cannot be had, Windows' last error telling why.
    bool Fit(int width, int height);
    // Whether the window's bitmap is there.
    bool Ready() const { return compose.dc != nullptr; }
    // The window's bitmap's pixels.
    PicturePixels Target() const { return compose.Pixels(); }
    // The check's bitmap at width x height, made when its size is new; none when it cannot
    // be had, Windows' last error telling why.
    PicturePixels Check(int width, int height);

    // The size text takes in the kit's font at scale (window pixels per frame pixel), and
    // the pixels its smoothed glyphs may touch around it; that font is then the one drawn
    // with. The texts measured last are kept with their sizes, so that the same texts
    // every frame ask GDI nothing.
    TextExtent Measure(const char* text, double scale);
    // Draws text onto onto (the window's bitmap's or the check's pixels; any other pixels
    // are no bitmap's, and get nothing) with its top left corner at (x, y), clipped to
    // clip.
    void Draw(const PicturePixels& onto, int x, int y, const DamageRect& clip,
              const KitColour& colour, const char* text);

    // Sends the window's bitmap onto target: whole (rects null), or rects[0 .. count - 1];
    // false when a BitBlt failed.
    bool Send(HDC target, const DamageRect* rects, int count) const;
    // The window's bitmap onto target, a client area of clientWidth x clientHeight, for
    // WM_PAINT: black where the bitmap, of the size last shown, does not reach.
    void Repaint(HDC target, int clientWidth, int clientHeight) const;

    // Frees the bitmaps and the fonts.
    void Close();

private:
    // A memory DC with a top-down 32-bit DIB section selected, and what it held before.
    struct Bitmap
    {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ oldBitmap = nullptr;
        HGDIOBJ oldFont = nullptr;
        std::uint8_t* bits = nullptr;
        int width = 0;
        int height = 0;

        PicturePixels Pixels() const
        {
            return PicturePixels{bits, static_cast<std::size_t>(width) * 4, width, height};
        }
    };

    // Makes bitmap width x height, black, in the current font, unless it is that size.
    bool Make(Bitmap* bitmap, int width, int height);
    static void Free(Bitmap* bitmap);
    void SelectFont(Bitmap* bitmap) const;
    // The font of pixels to the em, made when that size is new.
    void UseFont(int pixels);

    Bitmap compose;
    Bitmap check;
    // The fonts of the scales used last, most recent at the back.
    struct ScaledFont
    {
        int pixels;
        HFONT font;
    };
    std::vector<ScaledFont> fonts;
    HFONT font = nullptr;
    int fontPixels = 0;
    // A text in UTF-16 for GDI's wide calls, kept for its capacity, so that drawing the
    // same texts every frame allocates nothing.
    std::wstring wideText;
    // The texts measured last, in the font of fontPixels, the oldest replaced first; the
    // entries keep their strings' capacity.
    struct MeasuredText
    {
        int fontPixels;
        std::string text;
        SIZE extent;
    };
    std::vector<MeasuredText> measured;
    std::size_t nextMeasured = 0;
};
