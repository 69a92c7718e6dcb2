#pragma once
// Shows the frame buffer through the window surface: where the video driver puts the
// surface on the screen itself (SDL's x11 driver), only the rectangles that changed
// since the last frame (those the program reported, or else those found), with the
// texts that changed or lie under changed pixels; elsewhere, and after anything that
// may have spoilt the window's picture, the whole frame. With KIT_PRESENT_CHECK on,
// every frame the screen the sent rectangles make is compared with the whole frame.
//
// One frame: Prepare, AddText for each text surface in drawing order, DrawTexts, Show.

#include "kit/present/DamagePresenter.h"
#include "kit/present/PresentCheck.h"

#include <SDL.h>

#include <cstdint>
#include <string>

class SurfacePresenter
{
public:
    SurfacePresenter() = default;
    SurfacePresenter(const SurfacePresenter&) = delete;
    SurfacePresenter& operator=(const SurfacePresenter&) = delete;
    ~SurfacePresenter();

    // Chooses the way for a window on SDL's video driver; the first frame says it in
    // the kit's log.
    void Open(const char* driver);
    // The program's report of where the next frame changed.
    void Report(const KitRect* rects, int count) { presenter.Report(rects, count); }
    // The next frame is shown whole: the window was exposed, restored or resized.
    void PresentWholeNext() { presenter.PresentWholeNext(); }
    // Brings the frame (frame wraps the frame buffer) onto target, the window surface:
    // the whole frame, or only where it changed.
    bool Prepare(SDL_Surface* frame, SDL_Surface* target);
    // A text's surface, to be blitted at place this frame (in drawing order). A surface
    // stands for its text while the text cache keeps it. Past DamagePresenter::kMaxTexts
    // the frame is shown whole.
    void AddText(const SDL_Rect& place, SDL_Surface* text);
    // Blits the texts that need it onto the window surface. cacheLetGo: the text
    // cache's LetGo, so that a surface let go since the last frame is not taken for
    // the text it stood for.
    void DrawTexts(std::uint64_t cacheLetGo);
    // Shows the window surface: whole, the changed rectangles, or nothing when nothing
    // changed.
    bool Show(SDL_Window* window);

    // How the run's frames were shown, for the log's end.
    std::string Figures() const;

private:
    void Check(int count);

    DamagePresenter presenter;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};
    const SDL_Surface* lastTarget = nullptr;
    SDL_Surface* frameSurface = nullptr;
    SDL_Surface* targetSurface = nullptr;
    SDL_Surface* texts[DamagePresenter::kMaxTexts] = {};
    SDL_Rect textPlaces[DamagePresenter::kMaxTexts] = {};
    int textCount = 0;
    std::uint64_t lastCacheLetGo = 0;

    bool checking = false;
    PresentCheck check;
    // The frame composed whole, for the check.
    SDL_Surface* whole = nullptr;
};
