#pragma once
// The SDL core's window pixels and their way to the screen: the window surface (or the
// kit's wl_shm buffers on SDL's wayland driver) is the target the shared window picture
// draws on, and only the rectangles it names are sent (SDL_UpdateWindowSurfaceRects, or
// wl_surface.damage_buffer) where the video driver shows them so; elsewhere every frame
// goes whole. A window surface of another pixel format than the frame's gets a copy in
// the frame's, converted by SDL as it is sent whole.

#include "kit/present/WindowPicture.h"
#include "kit/sdl/WaylandShmSurface.h"
#include "kit/window/WindowPlatform.h"

#include <SDL.h>

class SurfaceTarget
{
public:
    SurfaceTarget() = default;
    SurfaceTarget(const SurfaceTarget&) = delete;
    SurfaceTarget& operator=(const SurfaceTarget&) = delete;
    ~SurfaceTarget();

    // Chooses the way for a window on SDL's video driver; with shm (open, on SDL's wayland
    // driver; it outlives the run) frames go to the compositor through its buffers.
    FrameWay Open(const char* driver, WaylandShmSurface* shm);
    // This frame's pixels on surface (the window's surface of its size in pixels); false,
    // with SDL's error set, when they cannot be had.
    bool Pixels(SDL_Surface* surface, PicturePixels* pixels, const char** whyWhole);
    // Blits text onto onto (this frame's pixels, or the check's frame composed whole) with
    // its top left corner at (x, y), clipped to clip.
    void Blit(SDL_Surface* text, const PicturePixels& onto, int x, int y, const DamageRect& clip);
    // Sends this frame's pixels to window: whole (rects null) or rects[0 .. count - 1].
    bool Send(SDL_Window* window, const DamageRect* rects, int count);

private:
    // A surface over pixels (made anew only when they move or change size).
    static SDL_Surface* Wrap(SDL_Surface** kept, const PicturePixels& pixels);

    WaylandShmSurface* shmSurface = nullptr;
    // The surface of this frame, and the copy in the frame's format where its own differs.
    SDL_Surface* windowSurface = nullptr;
    SDL_Surface* converted = nullptr;
    bool convert = false;
    // The check's frame composed whole, as a surface for the texts' blits.
    SDL_Surface* composed = nullptr;
    SDL_Rect showRects[FrameDamage::kMaxRects] = {};
};
