#pragma once
// Shows the frame buffer through the window surface: where the video driver puts the
// surface on the screen itself (SDL's x11 driver), only the rectangles that changed
// since the last frame, with the texts' rectangles of this frame and the last;
// elsewhere, and after anything that may have spoilt the window's picture, the whole
// frame.

#include "kit/FrameDamage.h"

#include <SDL.h>

#include <cstdint>
#include <string>

class SurfacePresenter
{
public:
    // "0" (as a hint, or an environment variable of the same name) shows every frame
    // whole: a diagnostic, to compare the two ways.
    static constexpr const char* kPartialHint = "KIT_PARTIAL_PRESENT";

    // Chooses the way for a window on SDL's video driver; the first frame says it in
    // the kit's log.
    void Open(const char* driver);
    // The next frame is shown whole: the window was exposed, restored or resized.
    void PresentWholeNext() { wholeNext = true; }
    // Brings the frame (frame wraps the frame buffer) onto target, the window surface:
    // the whole frame, or only where target differs from it.
    bool Prepare(SDL_Surface* frame, SDL_Surface* target);
    // A text was drawn onto the window surface at place this frame. Past kMaxTexts the
    // frame is shown whole.
    void AddText(const SDL_Rect& place);
    // Shows the window surface: whole, or the changed rectangles and the texts'.
    bool Show(SDL_Window* window);

    // How the run's frames were shown, for the log's end.
    std::string Figures() const;

private:
    static constexpr int kMaxTexts = 64;

    // Why frames are shown whole on target; null when its changes may be shown alone.
    const char* WholeReason(const SDL_Surface* frame, const SDL_Surface* target) const;
    void SayWay(const char* wholeReason);

    FrameDamage damage;
    SDL_Rect texts[kMaxTexts] = {};
    int textCount = 0;
    SDL_Rect lastTexts[kMaxTexts] = {};
    int lastTextCount = 0;
    bool textsOverflowed = false;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};

    // Why partial presentation is off for the whole run; null when it is on.
    const char* runWholeReason = nullptr;
    // The reason last said in the log, so that each change of way is said once.
    const char* saidReason = nullptr;
    bool said = false;
    const char* driverName = "";
    bool wholeNext = true;
    bool wholeThisFrame = true;
    const SDL_Surface* lastTarget = nullptr;

    std::uint64_t wholeFrames = 0;
    std::uint64_t partialFrames = 0;
    std::uint64_t partialPixels = 0;
    std::uint64_t framePixels = 1;
};
