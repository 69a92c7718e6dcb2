#pragma once
// The window's picture, written once for every core: where the frame stands in a window
// of any size (FrameScaler), the frame brought onto the window's pixels whole or by the
// rectangles that changed (DamagePresenter decides), scaled where the sizes differ, the
// texts' boxes in frame pixels from their size in window pixels, the rectangles to send
// in window pixels, and the every-frame check (the screen the sent rectangles make
// against the frame composed whole). A core supplies only its target pixels, "draw this
// text there" and "send these rectangles", as SDL's drivers fill in the window
// framebuffer's create and update calls.
//
// One frame (the shared loop, WindowCore::Present, runs it):
//     picture.Begin(target, whyWhole);          // the frame on the target, or its changes
//     for each text: box = picture.Box(x, y, extent); presenter.AddText(box.covers, ...)
//     presenter.SettleTexts();
//     picture.TextsSettled();                   // a scaled frame's rectangles copied now
//     for each text drawn: draw it at picture.WindowX(x), WindowY(y), clipped to Clip()
//     send whole (SendWhole()) or SendRects()[0 .. SendCount() - 1]
//     if (picture.Checking()): picture.ComposeWhole(into), every text drawn on into,
//                              picture.Compare(screen)
//     picture.End();
//
// Nothing here allocates per frame once a size has been placed.

#include "kit/present/DamagePresenter.h"
#include "kit/present/FrameDamage.h"
#include "kit/present/FrameScaler.h"
#include "kit/present/PresentCheck.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Pixels a core hands over: 4 bytes a pixel in the frame buffer's order (blue, green,
// red, unshown), rows stride bytes apart.
struct PicturePixels
{
    std::uint8_t* pixels = nullptr;
    std::size_t stride = 0;
    int width = 0;
    int height = 0;
};

// A text's rendering as the core measures it at the picture's scale: its size in window
// pixels, and the window pixels around it that its smoothed edges may still touch.
struct TextExtent
{
    int width = 0;
    int height = 0;
    int margin = 0;
};

// A text drawn over the shown frame: the frame pixels it may have touched, and how far the
// next text on its line begins, in frame pixels.
struct TextBox
{
    DamageRect covers;
    int advance;
};

class WindowPicture
{
public:
    // Decides through the loop's presenter, which outlives this.
    explicit WindowPicture(DamagePresenter& presenterValue) : presenter(presenterValue) {}
    WindowPicture(const WindowPicture&) = delete;
    WindowPicture& operator=(const WindowPicture&) = delete;

    // Shows frames of frame (frameWidth x frameHeight, 4 bytes a pixel, no row gaps), which
    // stays where it is for the run; checked compares every frame with the frame composed
    // whole.
    void Open(const std::uint8_t* frame, int frameWidth, int frameHeight, bool checked);

    // Begins a frame on target, the window's pixels (any size, at least 1 x 1). whyWhole
    // names a reason of the core's why this frame must go whole (null: none). A target of a
    // new size places the frame in it anew and shows it whole, and NewPlace() says so until
    // End. Whole, the frame is copied scaled with black bars; otherwise only its changes,
    // a scaled frame's once its texts are settled (TextsSettled).
    void Begin(const PicturePixels& target, const char* whyWhole);
    // Whether this frame stands in a window of a size not shown before.
    bool NewPlace() const { return newPlace; }
    // Where the frame stands in the window.
    const FrameScaler& Scaler() const { return scaler; }
    // Window pixels per frame pixel, across.
    double Scale() const { return scaler.Scale(); }

    // The frame pixels a text at frame (x, y) of extent may touch, and its advance.
    TextBox Box(int x, int y, const TextExtent& extent) const;
    // The window pixels where a text at frame (x, y) has its top left corner.
    int WindowX(int x) const { return scaler.WindowX(x); }
    int WindowY(int y) const { return scaler.WindowY(y); }
    // The texts' clip: the frame's place in the window (the bars stay black).
    DamageRect Clip() const { return scaler.Frame(); }
    // The presenter has settled this frame's texts: a scaled frame's rectangles are
    // brought onto the target now, before any text is drawn on it, and the rectangles to
    // send are known.
    void TextsSettled();

    // What this frame sends: the whole target, or these window rectangles (none: nothing
    // changed).
    bool SendWhole() const { return presenter.ShowWhole(); }
    int SendCount() const { return sendCount; }
    const DamageRect* SendRects() const { return sendRects; }

    // The every-frame check. ComposeWhole puts the frame whole (scaled, bars black) onto
    // into (the target's size; a buffer of the picture's own when into has no pixels) and
    // returns where it went, for the core to draw every text of the frame on; Compare then
    // takes what the screen got (screen: what the core read back from the screen, or,
    // without pixels, the target as the rectangles sent it) and compares it with the
    // composed frame on the bits shownBits of a pixel. A first difference is said in the
    // kit's log.
    bool Checking() const { return checking; }
    PicturePixels ComposeWhole(const PicturePixels& into);
    void Compare(const PicturePixels& screen, std::uint32_t shownBits);

    // Ends the frame: it counts as shown.
    void End();

    const PresentCheck& Check() const { return check; }
    // What the every-frame check found, for the log's end; empty without the check.
    std::string CheckFigures() const;

private:
    void Place(const PicturePixels& target);
    void CopyWhole(const PicturePixels& onto) const;

    DamagePresenter& presenter;
    const std::uint8_t* frame = nullptr;
    int frameWidth = 0;
    int frameHeight = 0;
    std::size_t frameStride = 0;
    FrameScaler scaler;
    PicturePixels target;
    bool placed = false;
    bool newPlace = false;
    // When the window is not the frame's size: the frame as last brought over, without its
    // texts, which the presenter searches and brings changes onto before they are scaled.
    std::vector<std::uint8_t> shownFrame;
    bool scalePending = false;
    DamageRect sendRects[FrameDamage::kMaxRects] = {};
    int sendCount = 0;

    bool checking = false;
    PresentCheck check;
    std::vector<std::uint8_t> whole;
    PicturePixels composed;
};
