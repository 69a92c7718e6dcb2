#pragma once
// The window's picture in GDI. The frame and its texts are composed in a memory DC of
// the window's size and shown with BitBlt, so that no frame reaches the screen without
// its texts. The frame stands in the client area as FrameScaler places it, and the texts
// are drawn by GDI at the window's scale, in a font kept for that scale. With
// KIT_PRESENT_CHECK, every frame the screen the sent rectangles make is compared with
// the frame composed whole in a second bitmap.
//
// One frame: BeginFrame, MeasureText for each text, PaintText for the texts the
// presenter says need it, Send; with the check, then StartCheck, PaintCheckText for
// every text of the frame, FinishCheck.

#include "kit/present/DamagePresenter.h"
#include "kit/present/FrameScaler.h"
#include "kit/present/PresentCheck.h"
#include "kit/window/WindowPlatform.h"

#include "kit/win32/WindowsApi.h"

#include <cstdint>
#include <string>
#include <vector>

class GdiFrame
{
public:
    // Decides through the core's presenter, which outlives this.
    explicit GdiFrame(DamagePresenter& presenterValue) : presenter(presenterValue) {}
    GdiFrame(const GdiFrame&) = delete;
    GdiFrame& operator=(const GdiFrame&) = delete;
    ~GdiFrame();

    // Whether the every-frame check was asked for; told before the first Place.
    void WantCheck(bool wanted) { checkWanted = wanted; }
    // Whether the window's bitmap is there, once the frames are ready.
    bool Ready() const { return composeDc != nullptr; }
    // Whether the frame stands already in a client area of clientWidth x clientHeight.
    bool PlacedIn(int clientWidth, int clientHeight) const;
    // Places frame (frameWidth x frameHeight, 4 bytes a pixel, no row gaps) in a client
    // area of clientWidth x clientHeight: the window's bitmaps at that size, the font at
    // its scale, the next frame shown whole. False when the window's bitmap cannot be
    // had, Windows' last error telling why.
    bool Place(const std::uint8_t* frame, int frameWidth, int frameHeight, int clientWidth,
               int clientHeight);
    // Where the frame stands in the client area.
    const FrameScaler& Scaler() const { return scaler; }

    // Brings the frame buffer onto the shown pixels, whole or by the rectangles that
    // changed, as the presenter decides.
    void BeginFrame(const std::uint8_t* frame);
    // The box that text would cover over the shown frame with its top left corner at
    // (x, y), drawn nothing.
    TextBox MeasureText(int x, int y, const char* text);
    // Draws text over the shown frame with its top left corner at (x, y).
    void PaintText(int x, int y, const KitColour& colour, const char* text);
    // Sends the window's bitmap onto target, whole or by the changed rectangles; false
    // when a BitBlt failed.
    bool Send(HDC target);
    // The window's bitmap whole onto target, for WM_PAINT; nothing before it is there.
    void Repaint(HDC target) const;

    // Whether the every-frame check runs, for the log.
    bool CheckOn() const { return check.On(); }
    // Whether this frame can be checked: the check runs and its bitmap is there.
    bool CanCheck() const { return check.On() && wholeDc; }
    // The check of a frame just sent: takes what the screen got, then composes frame
    // whole, under the texts PaintCheckText draws; FinishCheck compares the two.
    void StartCheck(const std::uint8_t* frame);
    void PaintCheckText(int x, int y, const KitColour& colour, const char* text);
    void FinishCheck();
    std::string CheckFigures() const { return check.Figures(); }

    // Frees the bitmaps and the fonts.
    void Close();

private:
    // A memory DC with a width x height DIB of the frame's layout selected, the font
    // too, and its release.
    HDC MakeFrameDc(int width, int height, HBITMAP* bitmap, HGDIOBJ* oldBitmap,
                    HGDIOBJ* oldFont, std::uint8_t** bits);
    static void FreeFrameDc(HDC* dc, HBITMAP* bitmap, HGDIOBJ oldBitmap, HGDIOBJ oldFont,
                            std::uint8_t** bits);
    void FreeFrames();
    // The font at the window's scale, made when the scale's pixel size is new.
    void UseFont(int pixels);
    // Draws a text of the frame at (x, y) onto dc, at the window's scale.
    void PaintTextOn(HDC dc, int x, int y, const KitColour& colour, const char* text);
    // Scales the frame's changed rectangles (or all of it) from the shown copy onto the
    // window's bitmap, once a scaled frame's damage is settled.
    void ScaleDamage();
    // The window's whole picture onto bits (a bitmap of the window's size): the frame
    // scaled, the bars black.
    void ComposeFrame(std::uint8_t* bits, const std::uint8_t* frame) const;

    DamagePresenter& presenter;
    int frameWidth = 0;
    int frameHeight = 0;
    // Where the frame stands in the client area.
    FrameScaler scaler;
    // The frame and its texts are composed in a memory DC of the window's size and shown
    // with BitBlt, so that no frame reaches the screen without its texts.
    HDC composeDc = nullptr;
    HBITMAP composeBitmap = nullptr;
    HGDIOBJ composeOldBitmap = nullptr;
    std::uint8_t* composeBits = nullptr;
    HGDIOBJ composeOldFont = nullptr;
    // When the window is not the frame's size: the frame as last shown, without its
    // texts, which the presenter brings changed rectangles onto before they are scaled.
    std::vector<std::uint8_t> shown;
    // A scaled frame's damage is settled only once its texts are; it is scaled onto the
    // window's bitmap before the first text is drawn or the frame is sent.
    bool scalePending = false;
    // The font at the window's scale and its size in pixels, among those kept for the
    // scales used last.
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

    // KIT_PRESENT_CHECK: every frame, the screen the sent rectangles make is compared
    // with the frame composed whole in a second bitmap.
    PresentCheck check;
    bool checkWanted = false;
    HDC wholeDc = nullptr;
    HBITMAP wholeBitmap = nullptr;
    HGDIOBJ wholeOldBitmap = nullptr;
    HGDIOBJ wholeOldFont = nullptr;
    std::uint8_t* wholeBits = nullptr;
};
