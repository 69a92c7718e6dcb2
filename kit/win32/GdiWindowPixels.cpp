#include "kit/win32/GdiWindowPixels.h"

#include "kit/KitLog.h"
#include "kit/win32/WindowsText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The kit's font: Arial at 12 pixels to the em at 1 : 1, weight 700.
constexpr int kFontPixels = 12;
// Fonts kept for the scales used last (the window's, the whole screen's, a few more).
constexpr std::size_t kFontsKept = 4;
// Pixels around a text's measured box at 1 : 1 that its smoothed glyphs may still touch.
constexpr int kTextMargin = 2;
// Texts kept measured: the frame rate's label and digits, and the program's texts, with
// room to spare.
constexpr std::size_t kMeasuredKept = 32;
}

GdiWindowPixels::~GdiWindowPixels()
{
    Close();
}

bool GdiWindowPixels::Make(Bitmap* made, int width, int height)
{
    if (made->dc && made->width == width && made->height == height)
        return true;
    Free(made);
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return false;
    // A 32-bit top-down DIB: the frame buffer's own layout, whose fourth byte GDI ignores.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap || !bits)
    {
        DeleteDC(dc);
        return false;
    }
    made->dc = dc;
    made->bitmap = bitmap;
    made->bits = static_cast<std::uint8_t*>(bits);
    made->width = width;
    made->height = height;
    std::memset(made->bits, 0, made->Pixels().stride * static_cast<std::size_t>(height));
    made->oldBitmap = SelectObject(dc, bitmap);
    SelectFont(made);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    return true;
}

void GdiWindowPixels::Free(Bitmap* bitmap)
{
    if (bitmap->dc)
    {
        // GDI may still be drawing into the bitmap.
        GdiFlush();
        if (bitmap->oldFont)
            SelectObject(bitmap->dc, bitmap->oldFont);
        if (bitmap->oldBitmap)
            SelectObject(bitmap->dc, bitmap->oldBitmap);
        DeleteDC(bitmap->dc);
    }
    if (bitmap->bitmap)
        DeleteObject(bitmap->bitmap);
    *bitmap = Bitmap{};
}

void GdiWindowPixels::SelectFont(Bitmap* bitmap) const
{
    if (!bitmap->dc || !font)
        return;
    HGDIOBJ previous = SelectObject(bitmap->dc, font);
    if (!bitmap->oldFont)
        bitmap->oldFont = previous;
}

bool GdiWindowPixels::Fit(int width, int height)
{
    return Make(&compose, width, height);
}

PicturePixels GdiWindowPixels::Check(int width, int height)
{
    return Make(&check, width, height) ? check.Pixels() : PicturePixels{};
}

void GdiWindowPixels::UseFont(int pixels)
{
    if (pixels == fontPixels && font)
        return;
    // The sizes used last are kept, so that switching between the window and the whole
    // screen makes no font again.
    auto kept = std::find_if(fonts.begin(), fonts.end(),
                             [pixels](const ScaledFont& scaled) { return scaled.pixels == pixels; });
    HFONT chosen = kept != fonts.end() ? kept->font : nullptr;
    if (kept != fonts.end())
        fonts.erase(kept);
    else
    {
        // Grey-level smoothing, not ClearType: white text stays grey at its edges.
        chosen = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Arial");
        if (!chosen)
        {
            KitLog::Info("texts use the system font: cannot create Arial at " +
                         std::to_string(pixels) + " pixels: " + WindowsText::LastError());
            return;
        }
    }
    fonts.push_back(ScaledFont{pixels, chosen});
    font = chosen;
    fontPixels = pixels;
    SelectFont(&compose);
    SelectFont(&check);
    // Selected in no bitmap now, the oldest may go.
    if (fonts.size() > kFontsKept)
    {
        DeleteObject(fonts.front().font);
        fonts.erase(fonts.begin());
    }
}

TextExtent GdiWindowPixels::Measure(const char* text, double scale)
{
    UseFont(std::max(1, static_cast<int>(std::lround(kFontPixels * scale))));
    if (!compose.dc)
        return TextExtent{0, 0, kTextMargin};
    // A font's size for a text never changes: fontPixels names the font selected (Arial
    // of that size, or the system font's 0 when none could be made).
    const int pixels = font ? fontPixels : 0;
    for (const MeasuredText& kept : measured)
    {
        if (kept.fontPixels == pixels && kept.text == text)
            return TextExtent{kept.extent.cx, kept.extent.cy, kTextMargin};
    }
    WindowsText::ToWideKeepingCapacity(text, &wideText);
    SIZE extent{};
    if (!GetTextExtentPoint32W(compose.dc, wideText.data(), static_cast<int>(wideText.size()),
                               &extent))
        return TextExtent{0, 0, kTextMargin};
    if (measured.size() < kMeasuredKept)
        measured.push_back(MeasuredText{pixels, text, extent});
    else
    {
        MeasuredText& replaced = measured[nextMeasured];
        nextMeasured = (nextMeasured + 1) % kMeasuredKept;
        replaced.fontPixels = pixels;
        replaced.text.assign(text);
        replaced.extent = extent;
    }
    return TextExtent{extent.cx, extent.cy, kTextMargin};
}

void GdiWindowPixels::Draw(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                           const KitColour& colour, const char* text)
{
    HDC dc = onto.pixels == compose.bits ? compose.dc
             : onto.pixels == check.bits ? check.dc
                                         : nullptr;
    if (!dc)
        return;
    WindowsText::ToWideKeepingCapacity(text, &wideText);
    SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    const RECT clipRect{clip.x, clip.y, clip.x + clip.width, clip.y + clip.height};
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &clipRect, wideText.data(),
                static_cast<UINT>(wideText.size()), nullptr);
}

bool GdiWindowPixels::Send(HDC target, const DamageRect* rects, int count) const
{
    if (!rects)
        return BitBlt(target, 0, 0, compose.width, compose.height, compose.dc, 0, 0, SRCCOPY) !=
               0;
    for (int index = 0; index < count; ++index)
    {
        const DamageRect& rect = rects[index];
        if (!BitBlt(target, rect.x, rect.y, rect.width, rect.height, compose.dc, rect.x, rect.y,
                    SRCCOPY))
            return false;
    }
    return true;
}

void GdiWindowPixels::Repaint(HDC target, int clientWidth, int clientHeight) const
{
    if (!compose.dc)
        return;
    BitBlt(target, 0, 0, compose.width, compose.height, compose.dc, 0, 0, SRCCOPY);
    const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT right{compose.width, 0, clientWidth, clientHeight};
    const RECT below{0, compose.height, compose.width, clientHeight};
    if (right.left < right.right)
        FillRect(target, &right, black);
    if (below.top < below.bottom)
        FillRect(target, &below, black);
}

void GdiWindowPixels::Close()
{
    Free(&check);
    Free(&compose);
    for (const ScaledFont& kept : fonts)
        DeleteObject(kept.font);
    fonts.clear();
    font = nullptr;
    fontPixels = 0;
    measured.clear();
    nextMeasured = 0;
}
