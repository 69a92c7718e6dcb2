#include "kit/win32/GdiFrame.h"

#include "kit/KitLog.h"
#include "kit/win32/WindowsText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The kit's font: Arial at 12 pixels to the em, weight 700.
constexpr int kFontPixels = 12;
// Fonts kept for the scales used last (the window's, the whole screen's, a few more).
constexpr std::size_t kFontsKept = 4;

// Pixels around a text's measured box that its smoothed glyphs may still touch.
constexpr int kTextMargin = 2;
}

GdiFrame::~GdiFrame()
{
    Close();
}

HDC GdiFrame::MakeFrameDc(int width, int height, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                          HGDIOBJ* oldFont, std::uint8_t** bits)
{
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc)
        return nullptr;
    // A 32-bit top-down DIB: the frame buffer's own layout, whose fourth byte GDI ignores.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    *bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (!*bitmap || !pixels)
    {
        DeleteDC(dc);
        return nullptr;
    }
    *bits = static_cast<std::uint8_t*>(pixels);
    std::memset(*bits, 0, static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    *oldBitmap = SelectObject(dc, *bitmap);
    *oldFont = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP);
    return dc;
}

void GdiFrame::FreeFrameDc(HDC* dc, HBITMAP* bitmap, HGDIOBJ oldBitmap, HGDIOBJ oldFont,
                           std::uint8_t** bits)
{
    if (*dc)
    {
        if (oldFont)
            SelectObject(*dc, oldFont);
        if (oldBitmap)
            SelectObject(*dc, oldBitmap);
        DeleteDC(*dc);
    }
    *dc = nullptr;
    if (*bitmap)
        DeleteObject(*bitmap);
    *bitmap = nullptr;
    *bits = nullptr;
}

void GdiFrame::UseFont(int pixels)
{
    if (pixels == fontPixels && font)
        return;
    // The sizes used last are kept, most recent at the back, so that switching between
    // the window and the whole screen makes no font again.
    for (auto at = fonts.begin(); at != fonts.end(); ++at)
    {
        if (at->pixels != pixels)
            continue;
        const ScaledFont found = *at;
        fonts.erase(at);
        fonts.push_back(found);
        font = found.font;
        fontPixels = pixels;
        return;
    }
    // Grey-level smoothing, not ClearType: white text stays grey at its edges.
    HFONT made = CreateFontW(-pixels, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                             OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, L"Arial");
    if (!made)
    {
        KitLog::Info("texts use the system font: cannot create Arial at " +
                     std::to_string(pixels) + " pixels: " + WindowsText::LastError());
        return;
    }
    // No bitmap holds a font while the frame is placed anew: the oldest may go.
    if (fonts.size() == kFontsKept)
    {
        DeleteObject(fonts.front().font);
        fonts.erase(fonts.begin());
    }
    fonts.push_back(ScaledFont{pixels, made});
    font = made;
    fontPixels = pixels;
}

void GdiFrame::FreeFrames()
{
    GdiFlush();
    FreeFrameDc(&wholeDc, &wholeBitmap, wholeOldBitmap, wholeOldFont, &wholeBits);
    FreeFrameDc(&composeDc, &composeBitmap, composeOldBitmap, composeOldFont, &composeBits);
}

void GdiFrame::Close()
{
    FreeFrames();
    for (const ScaledFont& kept : fonts)
        DeleteObject(kept.font);
    fonts.clear();
    font = nullptr;
}

bool GdiFrame::PlacedIn(int clientWidth, int clientHeight) const
{
    return composeDc && clientWidth == scaler.WindowWidth() &&
           clientHeight == scaler.WindowHeight();
}

bool GdiFrame::Place(const std::uint8_t* frame, int frameWidthValue, int frameHeightValue,
                     int clientWidth, int clientHeight)
{
    FreeFrames();
    frameWidth = frameWidthValue;
    frameHeight = frameHeightValue;
    scaler.Place(frameWidth, frameHeight, clientWidth, clientHeight);
    if (!scaler.Identity() && shown.empty())
        shown.assign(static_cast<std::size_t>(frameWidth) * static_cast<std::size_t>(frameHeight) *
                         4,
                     0);
    UseFont(std::max(1, static_cast<int>(std::lround(kFontPixels * scaler.Scale()))));
    composeDc = MakeFrameDc(clientWidth, clientHeight, &composeBitmap, &composeOldBitmap,
                            &composeOldFont, &composeBits);
    if (!composeDc)
        return false;
    if (checkWanted)
    {
        wholeDc = MakeFrameDc(clientWidth, clientHeight, &wholeBitmap, &wholeOldBitmap,
                              &wholeOldFont, &wholeBits);
        if (!wholeDc)
        {
            checkWanted = false;
            KitLog::Error("the every-frame check stops: no bitmap of the window's size");
        }
        else if (check.On())
            check.Resize(clientWidth, clientHeight);
        else
            check.Start(clientWidth, clientHeight);
    }
    // What WM_PAINT shows until the next frame: the frame last drawn, scaled. Its texts
    // come with that frame: the strings they stood for may be gone by now.
    ComposeFrame(composeBits, frame);
    presenter.PresentWholeNext();
    return true;
}

void GdiFrame::BeginFrame(const std::uint8_t* frame)
{
    // GDI may still be drawing into the bitmap; the frame is copied in only after that.
    GdiFlush();
    const std::size_t stride = static_cast<std::size_t>(frameWidth) * 4;
    // At the frame's size the window's bitmap is the shown copy; otherwise the shown copy
    // is the frame's own, scaled onto the window's bitmap once the damage is settled.
    std::uint8_t* onto = scaler.Identity() ? composeBits : shown.data();
    if (presenter.BeginFrame(frameWidth, frameHeight, nullptr))
        std::memcpy(onto, frame, stride * static_cast<std::size_t>(frameHeight));
    else
        presenter.CopyChanged(frame, stride, onto, stride);
    scalePending = !scaler.Identity();
}

void GdiFrame::ScaleDamage()
{
    scalePending = false;
    const std::size_t stride = static_cast<std::size_t>(frameWidth) * 4;
    const DamagePresenter& damage = presenter;
    if (damage.ShowWhole())
    {
        ComposeFrame(composeBits, shown.data());
        return;
    }
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    for (int index = 0; index < damage.Count(); ++index)
        scaler.Copy(shown.data(), stride, composeBits, windowStride, damage[index]);
}

void GdiFrame::ComposeFrame(std::uint8_t* bits, const std::uint8_t* frame) const
{
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    scaler.ClearBars(bits, windowStride);
    scaler.Copy(frame, static_cast<std::size_t>(frameWidth) * 4, bits, windowStride,
                DamageRect{0, 0, frameWidth, frameHeight});
}

TextBox GdiFrame::MeasureText(int x, int y, const char* text)
{
    WindowsText::ToWideKeepingCapacity(text, &wideText);
    SIZE extent{};
    GetTextExtentPoint32W(composeDc, wideText.data(), static_cast<int>(wideText.size()), &extent);
    if (scaler.Identity())
        return TextBox{DamageRect{x - kTextMargin, y - kTextMargin, extent.cx + 2 * kTextMargin,
                                  extent.cy + 2 * kTextMargin},
                       extent.cx};
    // The window pixels the text drawn at scale may touch, as the frame's pixels under
    // them; the advance in the frame's pixels.
    const double scale = scaler.Scale();
    const int margin = static_cast<int>(std::ceil(kTextMargin * scale));
    const DamageRect touched{scaler.WindowX(x) - margin, scaler.WindowY(y) - margin,
                             extent.cx + 2 * margin, extent.cy + 2 * margin};
    return TextBox{scaler.ToFrame(touched), static_cast<int>(std::lround(extent.cx / scale))};
}

void GdiFrame::PaintTextOn(HDC dc, int x, int y, const KitColour& colour, const char* text)
{
    WindowsText::ToWideKeepingCapacity(text, &wideText);
    SetTextColor(dc, RGB(colour.red, colour.green, colour.blue));
    if (scaler.Identity())
    {
        TextOutW(dc, x, y, wideText.data(), static_cast<int>(wideText.size()));
        return;
    }
    // At the frame's place in the window, clipped to the frame: the bars stay black.
    const DamageRect frame = scaler.Frame();
    const RECT clip{frame.x, frame.y, frame.x + frame.width, frame.y + frame.height};
    ExtTextOutW(dc, scaler.WindowX(x), scaler.WindowY(y), ETO_CLIPPED, &clip, wideText.data(),
                static_cast<UINT>(wideText.size()), nullptr);
}

void GdiFrame::PaintText(int x, int y, const KitColour& colour, const char* text)
{
    if (scalePending)
        ScaleDamage();
    PaintTextOn(composeDc, x, y, colour, text);
}

bool GdiFrame::Send(HDC target)
{
    if (scalePending)
        ScaleDamage();
    bool sent = true;
    DamagePresenter& damage = presenter;
    if (damage.ShowWhole())
        sent = BitBlt(target, 0, 0, scaler.WindowWidth(), scaler.WindowHeight(), composeDc, 0,
                       0, SRCCOPY) != 0;
    for (int index = 0; sent && !damage.ShowWhole() && index < damage.Count(); ++index)
    {
        const DamageRect rect = scaler.ToWindow(damage[index]);
        sent = BitBlt(target, rect.x, rect.y, rect.width, rect.height, composeDc, rect.x, rect.y,
                       SRCCOPY) != 0;
    }
    return sent;
}

void GdiFrame::Repaint(HDC target) const
{
    if (composeDc)
        BitBlt(target, 0, 0, scaler.WindowWidth(), scaler.WindowHeight(), composeDc, 0, 0,
               SRCCOPY);
}

void GdiFrame::StartCheck(const std::uint8_t* frame)
{
    GdiFlush();
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    const DamagePresenter& damage = presenter;
    if (damage.ShowWhole())
        check.SentWhole(composeBits, windowStride);
    else
    {
        DamageRect sent[FrameDamage::kMaxRects];
        for (int index = 0; index < damage.Count(); ++index)
            sent[index] = scaler.ToWindow(damage[index]);
        check.Sent(composeBits, windowStride, sent, damage.Count());
    }
    // The frame composed whole: the frame buffer scaled, with every text of the frame
    // over it.
    ComposeFrame(wholeBits, frame);
}

void GdiFrame::PaintCheckText(int x, int y, const KitColour& colour, const char* text)
{
    PaintTextOn(wholeDc, x, y, colour, text);
}

void GdiFrame::FinishCheck()
{
    GdiFlush();
    const std::size_t windowStride = static_cast<std::size_t>(scaler.WindowWidth()) * 4;
    if (!check.Compare(wholeBits, windowStride, 0x00FFFFFFu) && check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
}
