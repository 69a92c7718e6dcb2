#pragma once
// Shows the frame buffer through the window surface: where the video driver puts the
// surface on the screen itself (SDL's x11 driver, or the kit's wl_shm buffers on SDL's
// wayland driver), only the rectangles that changed
// since the last frame (those the program reported, or else those found), with the
// texts that changed or lie under changed pixels; elsewhere, and after anything that
// may have spoilt the window's picture, the whole frame. With KIT_PRESENT_CHECK on,
// every frame the screen the sent rectangles make is compared with the whole frame.
//
// One frame: Prepare, AddText for each text surface in drawing order (the core's
// presenter told of each and settled meanwhile), the texts that need it blitted, Show.

#include "kit/present/DamagePresenter.h"
#include "kit/present/PresentCheck.h"
#include "kit/sdl/WaylandShmSurface.h"

#include <SDL.h>

#include <cstdint>
#include <string>

class SurfacePresenter
{
public:
    // Decides through the core's presenter, which outlives this.
    explicit SurfacePresenter(DamagePresenter& presenterValue) : presenter(presenterValue) {}
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;
    ~SurfacePresenter();

    // Chooses the way for a window on SDL's video driver (partialAllowed false: whole
    // frames only; checked: every frame checked against the whole frame); the first frame
    // says it in the kit's log. With shm (open, on SDL's wayland driver; it outlives the
    // run) frames go to the compositor through its buffers instead of SDL's.
    void Open(const char* driver, bool partialAllowed, bool checked,
              WaylandShmSurface* shm = nullptr);
    // The next frame is shown whole: the window was exposed, restored or resized.
    void PresentWholeNext() { presenter.PresentWholeNext(); }
    // Brings the frame (frame wraps the frame buffer) onto target, the window surface:
    // the whole frame, or only where it changed.
    bool Prepare(SDL_Surface* frame, SDL_Surface* target);
    // A text's surface, to be blitted at place this frame (in drawing order), for the
    // check's whole frame.
    void AddText(const SDL_Rect& place, SDL_Surface* text);
    // Shows the window surface: whole, the changed rectangles, or nothing when nothing
    // changed.
    bool Show(SDL_Window* window);

    // What the every-frame check found, for the log's end; empty without the check.
    std::string CheckFigures() const;

private:
    void Check(int count);

    DamagePresenter& presenter;
    WaylandShmSurface* shmSurface = nullptr;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};
    const SDL_Surface* lastTarget = nullptr;
    SDL_Surface* frameSurface = nullptr;
    SDL_Surface* targetSurface = nullptr;
    SDL_Surface* texts[DamagePresenter::kMaxTexts] = {};
    SDL_Rect textPlaces[DamagePresenter::kMaxTexts] = {};
    int textCount = 0;

    bool checking = false;
    PresentCheck check;
    // The frame composed whole, for the check.
    SDL_Surface* whole = nullptr;
};
