#pragma once
// Shows the frame buffer through the window surface: where the video driver puts the
// surface on the screen itself (SDL's x11 driver), only the rectangles that changed
// since the last frame, with the texts' rectangles of this frame and the last;
// elsewhere, and after anything that may have spoilt the window's picture, the whole
// frame.

#include "kit/present/DamagePresenter.h"

#include <SDL.h>

#include <string>

class SurfacePresenter
{
public:
    // Decides through the core's presenter, which outlives this.
    explicit SurfacePresenter(DamagePresenter& presenterValue) : presenter(presenterValue) {}
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;

    // Chooses the way for a window on SDL's video driver (partialAllowed false: whole
    // frames only); the first frame says it in the kit's log.
    void Open(const char* driver, bool partialAllowed);
    // The next frame is shown whole: the window was exposed, restored or resized.
    void PresentWholeNext() { presenter.PresentWholeNext(); }
    // Brings the frame (frame wraps the frame buffer) onto target, the window surface:
    // the whole frame, or only where target differs from it.
    bool Prepare(SDL_Surface* frame, SDL_Surface* target);
    // A text was drawn onto the window surface at place this frame. Past
    // DamagePresenter::kMaxTexts the frame is shown whole.
    void AddText(const SDL_Rect& place);
    // Shows the window surface: whole, or the changed rectangles and the texts'.
    bool Show(SDL_Window* window);

    // How the run's frames were shown, for the log's end.
    std::string Figures() const { return presenter.Figures(); }

private:
    DamagePresenter& presenter;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};
    const SDL_Surface* lastTarget = nullptr;
};
