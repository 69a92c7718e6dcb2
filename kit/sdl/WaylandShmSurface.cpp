#include "kit/sdl/WaylandShmSurface.h"

#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_WAYLAND) && KIT_HAVE_WAYLAND
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t)
{
    if (std::strcmp(interface, wl_shm_interface.name) == 0)
        *static_cast<wl_shm**>(data) =
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};
const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer* buffer) { WaylandShmSurface::Released(data, buffer); }};
}

void WaylandShmSurface::Released(void* data, wl_buffer* buffer)
{
    auto* self = static_cast<WaylandShmSurface*>(data);
    for (Buffer& each : self->buffers)
        if (each.buffer == buffer)
            each.busy = false;
}

bool WaylandShmSurface::Open(SDL_Window* window, std::string* whyNot)
{
    Close();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_WAYLAND || !info.info.wl.display || !info.info.wl.surface)
    {
        *whyNot = "not a Wayland window";
        return false;
    }
    display = info.info.wl.display;
    // The kit's requests and events go through a queue of its own, so that SDL's
    // dispatching of the display's default queue never runs the kit's listeners.
    queue = wl_display_create_queue(display);
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!queue || !wrapped)
    {
        if (wrapped)
            wl_proxy_wrapper_destroy(wrapped);
        *whyNot = "no event queue of the kit's own on the Wayland display";
        Close();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &kRegistryListener, &shm);
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    wl_registry_destroy(registry);
    if (!answered || !shm)
    {
        *whyNot = answered ? "the compositor offers no wl_shm" : "the compositor did not answer";
        Close();
        return false;
    }
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
    if (!MakeBuffers(pixelWidth, pixelHeight, whyNot))
    {
        Close();
        return false;
    }
    surface = info.info.wl.surface;
    return true;
}

bool WaylandShmSurface::MakeBuffers(int widthValue, int heightValue, std::string* whyNot)
{
    FreeBuffers();
    width = widthValue > 0 ? widthValue : 1;
    height = heightValue > 0 ? heightValue : 1;
    stride = static_cast<std::size_t>(width) * 4;
    bufferBytes = stride * static_cast<std::size_t>(height);
    memoryBytes = bufferBytes * kBuffers;
    const int fd = memfd_create("flock-frame", MFD_CLOEXEC);
    if (fd < 0 || memoryBytes > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
        ftruncate(fd, static_cast<off_t>(memoryBytes)) != 0 ||
        (memory = mmap(nullptr, memoryBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
            MAP_FAILED)
    {
        memory = nullptr;
        if (fd >= 0)
            close(fd);
        *whyNot = std::string("no shared memory for the frame's buffers: ") + std::strerror(errno);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<std::int32_t>(memoryBytes));
    close(fd);
    for (int index = 0; index < kBuffers; ++index)
    {
        Buffer& each = buffers[index];
        const std::size_t offset = bufferBytes * static_cast<std::size_t>(index);
        each.pixels = static_cast<std::uint8_t*>(memory) + offset;
        each.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(offset), width,
                                                height, static_cast<std::int32_t>(stride),
                                                WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(each.buffer, &kBufferListener, this);
    }
    wl_shm_pool_destroy(pool);
    // XRGB8888 is the frame buffer's own layout (B, G, R, unshown in memory), which
    // every compositor supports.
    target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888);
    if (!target)
    {
        *whyNot = std::string("no surface for the frames: ") + SDL_GetError();
        return false;
    }
    SDL_SetSurfaceBlendMode(target, SDL_BLENDMODE_NONE);
    return true;
}

void WaylandShmSurface::FreeBuffers()
{
    for (Buffer& each : buffers)
    {
        if (each.buffer)
            wl_buffer_destroy(each.buffer);
        each = Buffer{};
    }
    if (memory)
        munmap(memory, memoryBytes);
    memory = nullptr;
    if (target)
        SDL_FreeSurface(target);
    target = nullptr;
    for (FrameRects& each : history)
        each = FrameRects{};
}

bool WaylandShmSurface::Resize(int widthValue, int heightValue, int bufferScale)
{
    if (!surface)
        return SDL_SetError("the Wayland frame buffers are not open") == 0;
    const int wantedScale = bufferScale > 0 ? bufferScale : 1;
    if (wantedScale != scale)
    {
        // Takes effect with the next buffer attached, which is of the new size too.
        wl_surface_set_buffer_scale(surface, wantedScale);
        scale = wantedScale;
    }
    if (target && widthValue == width && heightValue == height)
        return true;
    std::string whyNot;
    if (!MakeBuffers(widthValue, heightValue, &whyNot))
        return SDL_SetError("cannot size the Wayland frame buffers to %d x %d: %s", widthValue,
                            heightValue, whyNot.c_str()) == 0;
    return true;
}

void WaylandShmSurface::Close()
{
    FreeBuffers();
    if (shm)
        wl_shm_destroy(shm);
    shm = nullptr;
    if (queue)
        wl_event_queue_destroy(queue);
    queue = nullptr;
    surface = nullptr;
    display = nullptr;
    frameNumber = 0;
    scale = 1;
}

WaylandShmSurface::Buffer* WaylandShmSurface::FreeBuffer()
{
    // Releases already read from the socket (SDL reads it while pumping events) are
    // handled first; only when every buffer is still held does the kit wait for one.
    for (int round = 0; round < 2; ++round)
    {
        if (wl_display_dispatch_queue_pending(display, queue) < 0)
            return nullptr;
        Buffer* oldest = nullptr;
        for (Buffer& each : buffers)
            if (!each.busy && (!oldest || each.frame < oldest->frame))
                oldest = &each;
        if (oldest)
            return oldest;
        if (wl_display_roundtrip_queue(display, queue) < 0)
            return nullptr;
    }
    return nullptr;
}

void WaylandShmSurface::CopyRect(Buffer& into, const SDL_Rect& rect) const
{
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.w, width);
    const int bottom = std::min(rect.y + rect.h, height);
    if (left >= right || top >= bottom)
        return;
    const auto* from = static_cast<const std::uint8_t*>(target->pixels);
    const auto fromStride = static_cast<std::size_t>(target->pitch);
    // The frame buffer's fourth byte is unshown but not kept at 255, and weston (with
    // pixman) blends even an XRGB8888 buffer by it: each pixel goes over opaque.
    for (int y = top; y < bottom; ++y)
    {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            from + static_cast<std::size_t>(y) * fromStride) + left;
        auto* out = reinterpret_cast<std::uint32_t*>(into.pixels +
                                                     static_cast<std::size_t>(y) * stride) + left;
        for (int x = 0; x < right - left; ++x)
            out[x] = row[x] | 0xff000000u;
    }
}

void WaylandShmSurface::Bring(Buffer& into)
{
    // The buffer holds frame into.frame: the frames after it, up to this one, changed
    // only their rectangles, if all of them are still in the history.
    bool whole = into.frame == 0 || frameNumber - into.frame > kHistory;
    for (std::uint64_t frame = into.frame + 1; !whole && frame <= frameNumber; ++frame)
        whole = history[frame % kHistory].frame != frame || history[frame % kHistory].count < 0;
    if (whole)
        CopyRect(into, SDL_Rect{0, 0, width, height});
    else
        for (std::uint64_t frame = into.frame + 1; frame <= frameNumber; ++frame)
        {
            const FrameRects& changed = history[frame % kHistory];
            for (int index = 0; index < changed.count; ++index)
                CopyRect(into, changed.rects[index]);
        }
    into.frame = frameNumber;
}

bool WaylandShmSurface::Show(const SDL_Rect* rects, int count)
{
    if (!surface)
        return SDL_SetError("the Wayland frame buffers are not open") == 0;
    ++frameNumber;
    FrameRects& changed = history[frameNumber % kHistory];
    changed.frame = frameNumber;
    changed.count = count >= 0 && count <= kMaxRects ? count : -1;
    for (int index = 0; index < changed.count; ++index)
        changed.rects[index] = rects[index];
    Buffer* buffer = FreeBuffer();
    if (!buffer)
        return SDL_SetError("the Wayland compositor's connection failed while showing a frame") == 0;
    Bring(*buffer);
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    if (changed.count < 0)
        wl_surface_damage_buffer(surface, 0, 0, width, height);
    else
        for (int index = 0; index < changed.count; ++index)
            wl_surface_damage_buffer(surface, changed.rects[index].x, changed.rects[index].y,
                                     changed.rects[index].w, changed.rects[index].h);
    wl_surface_commit(surface);
    buffer->busy = true;
    if (wl_display_flush(display) < 0 && errno != EAGAIN)
        return SDL_SetError("the Wayland compositor's connection failed: %s",
                            std::strerror(errno)) == 0;
    return true;
}
#else
bool WaylandShmSurface::Open(SDL_Window*, std::string* whyNot)
{
    *whyNot = "built without libwayland-client";
    return false;
}

void WaylandShmSurface::Close()
{
}

bool WaylandShmSurface::Resize(int, int, int)
{
    return SDL_SetError("built without libwayland-client") == 0;
}

bool WaylandShmSurface::Show(const SDL_Rect*, int)
{
    return SDL_SetError("built without libwayland-client") == 0;
}

void WaylandShmSurface::Released(void*, wl_buffer*)
{
}
#endif
