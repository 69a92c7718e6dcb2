#pragma once
// The window's picture on SDL's wayland driver without SDL's framebuffer acceleration:
// frames are drawn into an SDL surface of the kit's own, then copied into one of a few
// wl_shm buffers attached to a Wayland sub-surface that covers the wl_surface SDL made
// (SDL keeps the window, its decorations and its input), with wl_surface.damage_buffer
// for only the rectangles that changed. A buffer the compositor still holds is never
// written; one that missed frames gets their rectangles too. The sub-surface's size is
// the window's own, in the compositor's logical units, at every scale; its buffers are
// of the output's pixels, made anew when either changes. Where the compositor offers
// wp_fractional_scale_v1 and wp_viewporter, they are of its exact pixels (1200 x 900 for
// 800 x 600 at 1.5), shown by a viewport of the window's size; where it offers only the
// viewport, they are of the output's pixels by its logical size (xdg_output), which
// tells the same scale; without either, they take the next whole scale, which the
// compositor scales down to a fractional one. SDL's own
// surface under them keeps SDL's scale and viewport, with a black picture of SDL's size
// in pixels; it is committed only when it has something new (its picture, or SDL's
// answer to the compositor after a window event), since SDL damages it whole with each
// of its frame callbacks and every commit of that would repaint the whole window.

#include "kit/present/BufferDamageHistory.h"
#include "kit/sdl/WaylandOutputs.h"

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
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;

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
    // The buffers' size in pixels that window asks for now, into *width and *height: its
    // size times the compositor's scale for the kit's surface. True when that differs from
    // the buffers' (the scale or the size changed).
    bool Wants(SDL_Window* window, int* width, int* height) const;
    // Makes the buffers and the target follow window's size and scale, unless they already
    // do; false, with SDL's error set, when the memory for them cannot be had.
    bool Follow(SDL_Window* window);
    // SDL's surface is committed with the next frame: SDL may have answered the
    // compositor (a window event came).
    void CommitWindowNext() { windowCommitDue = true; }
    // Once, the words on how a fractional scale is shown where the compositor offers no
    // fractional scale to clients; empty otherwise.
    std::string TakeNote();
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
    // Whether a frame callback is awaited, how many have been answered, and how many
    // frames have been offered (shown, or a still frame's request for a callback).
    bool FrameAwaited() const { return frameCallback != nullptr; }
    std::uint64_t FramesAnswered() const { return framesAnswered; }
    std::uint64_t FramesOffered() const { return framesOffered; }
    // The buffers' listener: the compositor let go of buffer (data is the owner).
    static void Released(void* data, wl_buffer* buffer);
    // The frame callback's listener: the compositor painted the window.
    static void Painted(void* data, wl_callback* callback);
    // The fractional scale's listener: the compositor's scale for the kit's surface, in
    // 120ths.
    static void PreferredScale(void* data, wp_fractional_scale_v1* scale, std::uint32_t scale120);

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

    // What the buffers are to be for a window: its size in logical units, the buffers'
    // size in pixels and the buffer scale (1 where a viewport sizes the surface).
    struct Layout
    {
        int logicalWidth = 0;
        int logicalHeight = 0;
        int width = 0;
        int height = 0;
        int bufferScale = 1;
        // The output's scale is not whole and the compositor tells no fractional one: the
        // buffers are of its pixels by its logical size (byLogicalSize), or else of the
        // next whole scale.
        bool fractionalUntold = false;
        bool byLogicalSize = false;
        double estimate = 1.0;
    };
    Layout LayoutFor(SDL_Window* window) const;
    // The buffers and the target at layout's size, the kit's surface sized to its
    // logical size; false with the reason in *whyNot.
    bool MakeBuffers(const Layout& layout, std::string* whyNot);
    // SDL's surface gets a black picture of SDL's size in pixels, when that changed.
    bool FollowWindowPicture(std::string* whyNot);
    void FreeBuffers();
    void FreeWindowPicture();
    Buffer* FreeBuffer();
    // Asks for a frame callback with the next commit, unless one is awaited.
    void AskFrame();
    // Commits the frames' surface, then SDL's under it where it has something new.
    void Commit();
    void CopyRect(Buffer& into, const KitRect& rect) const;
    void Bring(Buffer& into);

    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
    wp_viewporter* viewporter = nullptr;
    wp_fractional_scale_manager_v1* fractionalManager = nullptr;
    // SDL's surface, with a black picture of its own under the frames, of SDL's size in
    // pixels, in memory of its own.
    SDL_Window* sdlWindow = nullptr;
    wl_surface* windowSurface = nullptr;
    wl_buffer* windowBuffer = nullptr;
    void* windowMemory = nullptr;
    std::size_t windowMemoryBytes = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    bool windowCommitDue = false;
    // The kit's surface sized by the window's logical size, and the compositor's scale
    // for it in 120ths (0 until told).
    wp_viewport* viewport = nullptr;
    WaylandOutputs outputs;
    wp_fractional_scale_v1* fractional = nullptr;
    std::uint32_t scale120 = 0;
    int logicalWidth = 0;
    int logicalHeight = 0;
    bool noted = false;
    std::string note;
    // The frames' surface (made on the kit's queue, as its callbacks are), over SDL's.
    wl_subsurface* subsurface = nullptr;
    wl_callback* frameCallback = nullptr;
    std::uint64_t framesAnswered = 0;
    std::uint64_t framesOffered = 0;
    int width = 0;
    int height = 0;
    // The buffer scale set on the kit's surface.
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
