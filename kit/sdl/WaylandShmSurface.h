#pragma once
// The window's picture on SDL's wayland driver without SDL's framebuffer acceleration:
// frames are drawn into a surface of the kit's own, then copied into one of a few
// wl_shm buffers attached to the wl_surface SDL made (SDL keeps the window, its
// decorations and its input), with wl_surface.damage_buffer for only the rectangles
// that changed. A buffer the compositor still holds is never written; one that missed
// frames gets their rectangles too. The buffers are of the window's size in the
// display's pixels (a scaled output's buffer scale set), made anew when it changes.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>

struct wl_buffer;
struct wl_display;
struct wl_event_queue;
struct wl_shm;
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
    // Makes the buffers and the target width x height pixels, shown at bufferScale
    // pixels a window unit, unless they are already; false, with SDL's error set, when
    // the memory for them cannot be had.
    bool Resize(int width, int height, int bufferScale);
    // The surface frames are drawn into; valid while open.
    SDL_Surface* Target() const { return target; }
    // Shows the target: whole (count < 0) or its rects[0 .. count - 1]; false, with
    // SDL's error set, when the compositor's connection failed.
    bool Show(const SDL_Rect* rects, int count);
    // The buffers' listener: the compositor let go of buffer (data is the owner).
    static void Released(void* data, wl_buffer* buffer);

private:
    static constexpr int kBuffers = 3;
    // Frames whose rectangles are kept for a buffer that missed them; one staler is
    // copied whole.
    static constexpr int kHistory = 4;
    static constexpr int kMaxRects = 64;

    struct Buffer
    {
        wl_buffer* buffer = nullptr;
        std::uint8_t* pixels = nullptr;
        bool busy = false;
        // The frame whose picture the buffer holds; 0: none yet.
        std::uint64_t frame = 0;
    };
    struct FrameRects
    {
        std::uint64_t frame = 0;
        // -1: the frame changed everything.
        int count = -1;
        SDL_Rect rects[kMaxRects] = {};
    };

    // The buffers and the target at width x height; false with the reason in *whyNot.
    bool MakeBuffers(int width, int height, std::string* whyNot);
    void FreeBuffers();
    Buffer* FreeBuffer();
    void CopyRect(Buffer& into, const SDL_Rect& rect) const;
    void Bring(Buffer& into);

    wl_display* display = nullptr;
    wl_surface* surface = nullptr;
    wl_event_queue* queue = nullptr;
    wl_shm* shm = nullptr;
    int width = 0;
    int height = 0;
    int scale = 1;
    std::size_t stride = 0;
    std::size_t bufferBytes = 0;
    void* memory = nullptr;
    std::size_t memoryBytes = 0;
    Buffer buffers[kBuffers];
    FrameRects history[kHistory];
    std::uint64_t frameNumber = 0;
    SDL_Surface* target = nullptr;
};
