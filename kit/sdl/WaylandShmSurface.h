#pragma once
// The window's picture on SDL's wayland driver without SDL's framebuffer acceleration:
// frames are drawn into an SDL surface of the kit's own, then copied into one of a few
// wl_shm buffers attached to a Wayland sub-surface that covers the wl_surface SDL made
// (SDL keeps the window, its decorations and its input), with wl_surface.damage_buffer
// for only the rectangles that changed. A buffer the compositor still holds is never
// written; one that missed frames gets their rectangles too. The buffers are of the
// window's size in the display's pixels (a scaled output's buffer scale set), made anew
// when it changes.

#include "kit/present/BufferDamageHistory.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_callback;
struct wl_compositor;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
struct wl_subcompositor;
struct wl_subsurface;
struct wl_surface;

class WaylandShmSurface
{
public:
    WaylandShmSurface() = default;
    WaylandShmSurface(const WaylandShmSurface&) = delete;
    WaylandShmSurface& operator=(const WaylandShmSurface&) = delete;
    ~WaylandShmSurface() { Close(); }

    // Sets up the buffers for window at its size in pixels; false, with the reason in
    // *whyNot, where the window is not a Wayland one or the compositor's shared memory
    // cannot be had.
    bool Open(SDL_Window* window, std::string* whyNot);
    void Close();
    bool IsOpen() const { return surface != nullptr; }
    // Makes the buffers and the target follow window's size in the display's pixels,
    // shown at the scale of the window's output, unless they already do; false, with
    // SDL's error set, when the memory for them cannot be had.
    bool Follow(SDL_Window* window);
    // The surface frames are drawn into; valid while open.
    SDL_Surface* Target() const { return target; }
    // Shows the target: whole (count < 0) or its rects[0 .. count - 1]; with count 0 only
    // asks for a frame callback where none is awaited. False, with SDL's error set, when
    // the compositor's connection failed.
    bool Show(const SDL_Rect* rects, int count);
    // Handles the compositor's events read so far (SDL reads them while pumping its
    // own); false when the connection failed.
    bool Dispatch();
    // Waits up to timeoutMs for the compositor to send anything, SDL's events as well as
    // the kit's, reads it and handles the kit's; false when the connection failed.
    bool Wait(int timeoutMs);
    // Whether a frame callback is awaited, and how many have been answered.
    bool FrameAwaited() const { return frameCallback != nullptr; }
    std::uint64_t FramesAnswered() const { return framesAnswered; }
    // The buffers' listener: the compositor let go of buffer (data is the owner).
    static void Released(void* data, wl_buffer* buffer);
    // The frame callback's listener: the compositor painted the window.
    static void Painted(void* data, wl_callback* callback);

private:
    static constexpr int kBuffers = 3;

    struct Buffer
    {
        wl_buffer* buffer = nullptr;
        std::uint8_t* pixels = nullptr;
        bool busy = false;
        // The frame whose picture the buffer holds; 0: none yet.
        std::uint64_t frame = 0;
    };

    // The buffers, the window surface's picture and the target at width x height; false
    // with the reason in *whyNot.
    bool MakeBuffers(int width, int height, std::string* whyNot);
    // Gives the kit's surface and SDL's the buffer scale, when it changed; it takes effect
    // with the next buffers attached.
    void SetScale(int bufferScale);
    void FreeBuffers();
    Buffer* FreeBuffer();
    // Asks for a frame callback with the next commit, unless one is awaited.
    void AskFrame();
    // Commits the frames' surface, then SDL's under it.
    void Commit();
    void CopyRect(Buffer& into, const KitRect& rect) const;
    void Bring(Buffer& into);

    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    // SDL's surface, with a black picture of its own under the frames.
    wl_surface* windowSurface = nullptr;
    wl_buffer* windowBuffer = nullptr;
    // The frames' surface (made on the kit's queue, as its callbacks are), over SDL's.
    wl_subsurface* subsurface = nullptr;
    wl_callback* frameCallback = nullptr;
    std::uint64_t framesAnswered = 0;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::size_t stride = 0;
    std::size_t bufferBytes = 0;
    void* memory = nullptr;
    std::size_t memoryBytes = 0;
    Buffer buffers[kBuffers];
    // The frames' rectangles, for the buffers that missed them.
    BufferDamageHistory history;
    SDL_Surface* target = nullptr;
};
