#pragma once
// Shows the frame buffer through the window surface: where the video driver puts the
// surface on the screen itself (SDL's x11 driver, or the kit's wl_shm buffers on SDL's
// wayland driver), only the rectangles that changed
// since the last frame (those the program reported, or else those found), with the
// texts that changed or lie under changed pixels; elsewhere, and after anything that
// may have spoilt the window's picture, the whole frame. With KIT_PRESENT_CHECK on,
// every frame the screen the sent rectangles make is compared with the whole frame.
//
// A window of another size than the frame shows it placed by FrameScaler, black bars
// around it: the presenter's rectangles stay in frame pixels, each copied scaled onto
// the window's pixels that show it and sent as those, and the texts are drawn at the
// window's scale over the frame, clipped to it. A window the frame's size shows it 1 : 1
// with no copy of its own.
//
// One frame: Prepare, AddText for each text surface in drawing order (the core's
// presenter told of each and settled meanwhile), PaintText for the texts that need it,
// Show.

#include "kit/present/DamagePresenter.h"
#include "kit/present/FrameScaler.h"
#include "kit/present/PresentCheck.h"
#include "kit/sdl/WaylandShmSurface.h"

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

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
    // the whole frame, or only where it changed. A target of a new size places the frame
    // in it anew and shows it whole.
    bool Prepare(SDL_Surface* frame, SDL_Surface* target);
    // Where the frame stands in the target, for the texts' places; set by Prepare.
    const FrameScaler& Scaler() const { return scaler; }
    // Whether the target is not the frame's size, so that the frame is shown scaled.
    bool Scaled() const { return scaled; }
    // A text's surface, to be blitted at place (in target pixels) this frame (in drawing
    // order), for the check's whole frame.
    void AddText(const SDL_Rect& place, SDL_Surface* text);
    // Blits a text's surface onto the target at place, clipped to the frame, once the
    // presenter has settled this frame's texts.
    void PaintText(SDL_Surface* text, const SDL_Rect& place);
    // Shows the window surface: whole, the changed rectangles, or nothing when nothing
    // changed.
    bool Show(SDL_Window* window);

    // What the every-frame check found, for the log's end; empty without the check.
    std::string CheckFigures() const;

private:
    // A scaled frame shown by its rectangles: copies them, once the presenter settled
    // them, onto the target's pixels that show them; then the texts may be drawn.
    void CopyScaled();
    // The whole frame scaled onto target (the window surface, or the check's whole
    // frame of its size), bars black.
    bool CopyWholeScaled(SDL_Surface* target);
    // A surface of the window surface's size in the frame's pixel format (made anew only
    // when the size changes), for a target of another format.
    SDL_Surface* ScaledFrame();
    // Where the frame stands in the window, as the texts' clip.
    SDL_Rect FrameClip() const;
    void Check(int count);

    DamagePresenter& presenter;
    WaylandShmSurface* shmSurface = nullptr;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};
    // The window rectangles sent, for the check.
    DamageRect sentRects[FrameDamage::kMaxRects] = {};
    const SDL_Surface* lastTarget = nullptr;
    int lastTargetWidth = 0;
    int lastTargetHeight = 0;
    FrameScaler scaler;
    bool scaled = false;
    bool scaledCopied = false;
    // The frame as last brought over when scaled, for finding the changes of a frame the
    // program did not report (the window's pixels are not the frame's to compare with).
    std::vector<std::uint8_t> shownFrame;
    SDL_Surface* scaledFrame = nullptr;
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
