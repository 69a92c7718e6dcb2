#pragma once
// kit/present/: how the cores put frames on the screen: the changed rectangles
// (FrameDamage), the choice between them and whole frames (DamagePresenter) and the
// cache of rendered texts (TextCache).
//
// How a core shows its frame buffer, frame by frame: whole, or only the rectangles that
// changed since the frame last shown, together with where the texts stand in this frame
// and stood in the last (the shown pixels differ from the frame buffer there, whether or
// not it changed). Platform-free: the core brings the pixels over, draws its texts and
// sends the rectangles to the screen; this keeps the damage, the choice between the two
// ways, and the run's counts for the log.
//
// The program may say where its frame changed (Report, from the kit's FrameChanged);
// such a frame is shown by those rectangles without a search, and its texts are drawn
// and shown again only where they changed or changed pixels lie under them.
//
// One frame:
//     if (presenter.BeginFrame(width, height, whyWholeNow)) copy the whole frame;
//     else presenter.CopyChanged(frame, frameStride, shown, shownStride);
//     for each text to draw on the shown pixels: presenter.AddText(place, colour, key);
//     presenter.SettleTexts();
//     for each text i: if (presenter.TextDrawn(i)) draw it;
//     if (presenter.ShowWhole()) show everything; else show presenter[0 .. Count() - 1];
//     presenter.EndFrame();

#include "kit/present/FrameDamage.h"

#include <cstddef>
#include <cstdint>
#include <string>

class DamagePresenter
{
public:
    // "0" (or "false") as the value of this option (an environment variable, a hint or a page's
    // option, as the core reads its options) shows every frame whole: a diagnostic, to
    // compare the two ways.
    static constexpr const char* kPartialOption = "KIT_PARTIAL_PRESENT";
    // What the log says when the option turns partial presentation off.
    static constexpr const char* kPartialOffReason = "KIT_PARTIAL_PRESENT is 0";
    // Texts past this count in one frame make it shown whole.
    static constexpr int kMaxTexts = 80;
    // Rectangles past this count in one frame's reports make its report the whole frame.
    static constexpr int kMaxReported = 512;

    // Whether the option's value (null when unset) leaves partial presentation on.
    static bool PartialAllowed(const char* optionValue);

    // Starts a run on a new window. runWholeReason says why every frame of the run is
    // shown whole (null: changed rectangles where they may be). For the log, where names
    // the window's way to the screen ("on SDL's x11 driver"), how the call that shows
    // the rectangles and when frames are shown whole all the same.
    void Open(const char* runWholeReason, std::string where, std::string how);
    // The next frame is shown whole: the window's picture may be gone (exposed,
    // restored, resized, a context lost).
    void PresentWholeNext() { wholeNext = true; }

    // The frame buffer differs from the frame last shown only inside these rectangles
    // (none: nowhere); reports before one frame add up. The next frame is then shown by
    // them, unsearched.
    void Report(const DamageRect* rects, int count);

    // Begins a width x height frame; true when it is shown whole: the run's reason,
    // whyWholeNow (a reason of this frame's, or null), a new size, or a frame asked
    // for. A whole frame is copied by the core, which may draw anywhere on the shown
    // pixels then.
    bool BeginFrame(int width, int height, const char* whyWholeNow);
    // Whether this frame comes with the program's report: a core then needs no copy of
    // the shown frame of its own for it (the next frame without one is shown whole).
    bool Reported() const { return frameReported; }
    // A frame shown by its changes: copies onto shown the rectangles where frame
    // differs from it, so that shown then equals frame. A reported frame's rectangles
    // are copied by SettleTexts, where the texts' are known; its shown may be null, when
    // the core keeps no shown copy.
    void CopyChanged(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                     std::size_t shownStride);
    // A text is to be drawn on the shown pixels at place this frame, in drawing order;
    // colour and the keyBytes at key say which text it is (equal for a text that looks
    // the same, as the core knows it).
    void AddText(const DamageRect& place, std::uint32_t colour, const void* key,
                 std::size_t keyBytes);
    // Settles, once every text is added, which texts are drawn this frame: all of them,
    // unless the frame is reported; then those that differ from the last frame's text in
    // the same place of the order, or under which pixels are shown anew. Copies a
    // reported frame's rectangles, and those under the texts drawn, onto shown.
    void SettleTexts();
    // Whether the core draws the index-th text added this frame; holds until the next
    // BeginFrame.
    bool TextDrawn(int index) const;

    // Whether this frame goes to the screen whole, or by the rectangles listed.
    bool ShowWhole() const { return wholeThisFrame || textsOverflowed; }
    int Count() const { return damage.Count(); }
    DamageRect operator[](int index) const { return damage[index]; }

    // Ends the frame: it counts as shown, and its texts' places are the last frame's.
    void EndFrame();

    // How the run's frames were shown, for the log's end.
    std::string Figures() const;

private:
    void SayWay(const char* wholeReason);

    struct Text
    {
        DamageRect place;
        std::uint32_t colour;
        // Keeps its capacity from frame to frame: only a longer key than ever allocates.
        std::string key;
    };
    static bool SameText(const Text& a, const Text& b);
    // The reported frame's damage with its texts: the texts that differ from the last
    // frame's, then those the damage reaches, until it reaches no more.
    void SettleReported();

    FrameDamage damage;
    Text texts[kMaxTexts] = {};
    bool drawn[kMaxTexts] = {};
    int textCount = 0;
    Text lastTexts[kMaxTexts] = {};
    int lastTextCount = 0;
    bool textsOverflowed = false;

    DamageRect reported[kMaxReported] = {};
    int reportedCount = 0;
    bool reportPending = false;
    bool reportOverflowed = false;
    bool frameReported = false;
    bool lastFrameReported = false;
    // The pixels a reported frame's rectangles are copied from and onto.
    const std::uint8_t* reportedFrame = nullptr;
    std::size_t reportedFrameStride = 0;
    std::uint8_t* reportedShown = nullptr;
    std::size_t reportedShownStride = 0;

    const char* runWholeReason = nullptr;
    std::string whereShown;
    std::string howShown;
    // The reason last said in the log, so that each change of way is said once.
    const char* saidReason = nullptr;
    bool said = false;
    bool wholeNext = true;
    bool wholeThisFrame = true;
    int frameWidth = 0;
    int frameHeight = 0;

    std::uint64_t wholeFrames = 0;
    std::uint64_t partialFrames = 0;
    std::uint64_t partialPixels = 0;
    std::uint64_t emptyFrames = 0;
    std::uint64_t reportedFrames = 0;
};
