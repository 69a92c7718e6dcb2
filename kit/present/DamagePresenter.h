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
// One frame:
//     if (presenter.BeginFrame(width, height, whyWholeNow)) copy the whole frame;
//     else presenter.CopyChanged(frame, frameStride, shown, shownStride);
//     for each text drawn on the shown pixels: presenter.AddText(place);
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
    static constexpr int kMaxTexts = 64;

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

    // Begins a width x height frame; true when it is shown whole: the run's reason,
    // whyWholeNow (a reason of this frame's, or null), a new size, or a frame asked
    // for. A whole frame is copied by the core, which may draw anywhere on the shown
    // pixels then.
    bool BeginFrame(int width, int height, const char* whyWholeNow);
    // A frame shown by its changes: copies onto shown the rectangles where frame
    // differs from it, so that shown then equals frame.
    void CopyChanged(const std::uint8_t* frame, std::size_t frameStride, std::uint8_t* shown,
                     std::size_t shownStride);
    // A text was drawn on the shown pixels at place this frame.
    void AddText(const DamageRect& place);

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

    FrameDamage damage;
    DamageRect texts[kMaxTexts] = {};
    int textCount = 0;
    DamageRect lastTexts[kMaxTexts] = {};
    int lastTextCount = 0;
    bool textsOverflowed = false;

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
};
