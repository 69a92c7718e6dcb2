#include "kit/sdl/WaylandShmSurface.h"

#include <SDL_syswm.h>

#if defined(__linux__) && defined(SDL_VIDEO_DRIVER_WAYLAND) && KIT_HAVE_WAYLAND
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

namespace
{
// The compositor's globals the kit binds on its own queue.
struct Globals
{
    wl_shm* shm = nullptr;
    wl_compositor* compositor = nullptr;
    wl_subcompositor* subcompositor = nullptr;
};

// wl_surface.damage_buffer came with version 4 of the compositor's surfaces.
constexpr std::uint32_t kCompositorVersion = 4;

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && !globals->shm)
        globals->shm =
            static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, wl_compositor_interface.name) == 0 &&
             !globals->compositor && version >= kCompositorVersion)
        globals->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, kCompositorVersion));
    else if (std::strcmp(interface, wl_subcompositor_interface.name) == 0 &&
             !globals->subcompositor)
        globals->subcompositor = static_cast<wl_subcompositor*>(
            wl_registry_bind(registry, name, &wl_subcompositor_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

// The window's size in the display's pixels into *width and *height; returns the pixels
// a window unit, more than 1 on a scaled output where SDL reports more pixels than units.
int PixelSize(SDL_Window* window, int* width, int* height)
{
    int units = 0;
    SDL_GetWindowSizeInPixels(window, width, height);
    SDL_GetWindowSize(window, &units, nullptr);
    return units > 0 && *width >= units ? *width / units : 1;
}
const wl_buffer_listener kBufferListener = {
    [](void* data, wl_buffer* buffer) { WaylandShmSurface::Released(data, buffer); }};
const wl_callback_listener kFrameListener = {
    [](void* data, wl_callback* callback, std::uint32_t) {
        WaylandShmSurface::Painted(data, callback);
    }};
}

void WaylandShmSurface::Released(void* data, wl_buffer* buffer)
{
    auto* self = static_cast<WaylandShmSurface*>(data);
    for (Buffer& each : self->buffers)
        if (each.buffer == buffer)
            each.busy = false;
}

void WaylandShmSurface::Painted(void* data, wl_callback* callback)
{
    auto* self = static_cast<WaylandShmSurface*>(data);
    wl_callback_destroy(callback);
    if (self->frameCallback == callback)
        self->frameCallback = nullptr;
    ++self->framesAnswered;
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
    Globals globals;
    wl_registry_add_listener(registry, &kRegistryListener, &globals);
    const bool answered = wl_display_roundtrip_queue(display, queue) >= 0;
    wl_registry_destroy(registry);
    shm = globals.shm;
    compositor = globals.compositor;
    subcompositor = globals.subcompositor;
    if (!answered || !shm || !compositor || !subcompositor)
    {
        *whyNot = !answered     ? "the compositor did not answer"
                  : !shm        ? "the compositor offers no wl_shm"
                  : !compositor ? "the compositor offers no wl_compositor of version 4"
                                : "the compositor offers no wl_subcompositor";
        Close();
        return false;
    }
    // The frames go to a surface of the kit's own, a sub-surface over the whole window
    // that the compositor takes each frame from as soon as it is committed. SDL damages
    // its window surface whole after each of its frame callbacks; drawn into that
    // surface, every other frame would be painted whole.
    surface = wl_compositor_create_surface(compositor);
    subsurface = surface ? wl_subcompositor_get_subsurface(subcompositor, surface,
                                                           info.info.wl.surface)
                         : nullptr;
    wl_region* opaque = wl_compositor_create_region(compositor);
    wl_region* none = wl_compositor_create_region(compositor);
    if (!subsurface || !opaque || !none)
    {
        if (opaque)
            wl_region_destroy(opaque);
        if (none)
            wl_region_destroy(none);
        *whyNot = "no Wayland sub-surface for the frames";
        Close();
        return false;
    }
    wl_subsurface_set_desync(subsurface);
    // Every pixel is shown opaque: the compositor need not draw what lies under the
    // frames, nor blend them over it. The pointer goes through to SDL's surface.
    wl_region_add(opaque, 0, 0, std::numeric_limits<std::int32_t>::max(),
                  std::numeric_limits<std::int32_t>::max());
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    wl_surface_set_input_region(surface, none);
    wl_region_destroy(none);
    windowSurface = info.info.wl.surface;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SetScale(PixelSize(window, &pixelWidth, &pixelHeight));
    if (!MakeBuffers(pixelWidth, pixelHeight, whyNot))
    {
        Close();
        return false;
    }
    // The window shows once its own surface has a picture (black, under the frames);
    // its sub-surface shows only then.
    wl_surface_commit(windowSurface);
    return true;
}

bool WaylandShmSurface::MakeBuffers(int widthValue, int heightValue, std::string* whyNot)
{
    FreeBuffers();
    width = widthValue > 0 ? widthValue : 1;
    height = heightValue > 0 ? heightValue : 1;
    stride = static_cast<std::size_t>(width) * 4;
    bufferBytes = stride * static_cast<std::size_t>(height);
    // The frames' buffers, then the window surface's own.
    memoryBytes = bufferBytes * (kBuffers + 1);
    const int fd = memfd_create("kit-frame", MFD_CLOEXEC);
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
    windowBuffer = wl_shm_pool_create_buffer(
        pool, static_cast<std::int32_t>(bufferBytes * kBuffers), width, height,
        static_cast<std::int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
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
    // SDL's surface takes its black picture of the new size with the next commit.
    wl_surface_attach(windowSurface, windowBuffer, 0, 0);
    wl_surface_damage_buffer(windowSurface, 0, 0, width, height);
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
    if (windowBuffer)
        wl_buffer_destroy(windowBuffer);
    windowBuffer = nullptr;
    if (memory)
        munmap(memory, memoryBytes);
    memory = nullptr;
    if (target)
        SDL_FreeSurface(target);
    target = nullptr;
    history.Forget();
}

void WaylandShmSurface::SetScale(int bufferScale)
{
    if (bufferScale == scale)
        return;
    wl_surface_set_buffer_scale(surface, bufferScale);
    wl_surface_set_buffer_scale(windowSurface, bufferScale);
    scale = bufferScale;
}

bool WaylandShmSurface::Follow(SDL_Window* window)
{
    if (!surface)
        return SDL_SetError("the Wayland frame buffers are not open") == 0;
    int pixelWidth = 0;
    int pixelHeight = 0;
    SetScale(PixelSize(window, &pixelWidth, &pixelHeight));
    if (target && pixelWidth == width && pixelHeight == height)
        return true;
    std::string whyNot;
    if (!MakeBuffers(pixelWidth, pixelHeight, &whyNot))
        return SDL_SetError("cannot size the Wayland frame buffers to %d x %d: %s", pixelWidth,
                            pixelHeight, whyNot.c_str()) == 0;
    return true;
}

void WaylandShmSurface::Close()
{
    FreeBuffers();
    if (frameCallback)
        wl_callback_destroy(frameCallback);
    frameCallback = nullptr;
    framesAnswered = 0;
    if (subsurface)
        wl_subsurface_destroy(subsurface);
    subsurface = nullptr;
    if (surface)
        wl_surface_destroy(surface);
    surface = nullptr;
    windowSurface = nullptr;
    if (shm)
        wl_shm_destroy(shm);
    shm = nullptr;
    if (subcompositor)
        wl_subcompositor_destroy(subcompositor);
    subcompositor = nullptr;
    if (compositor)
        wl_compositor_destroy(compositor);
    compositor = nullptr;
    if (queue)
        wl_event_queue_destroy(queue);
    queue = nullptr;
    display = nullptr;
    history.Restart();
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
        // The free buffer with the latest picture needs the fewest frames' rectangles
        // copied into it: with a compositor that lets go of a buffer as soon as the next
        // one is committed, only the last frame's and this one's.
        Buffer* latest = nullptr;
        for (Buffer& each : buffers)
            if (!each.busy && (!latest || each.frame > latest->frame))
                latest = &each;
        if (latest)
            return latest;
        if (wl_display_roundtrip_queue(display, queue) < 0)
            return nullptr;
    }
    return nullptr;
}

void WaylandShmSurface::CopyRect(Buffer& into, const KitRect& rect) const
{
    const int left = std::max(rect.x, 0);
    const int top = std::max(rect.y, 0);
    const int right = std::min(rect.x + rect.width, width);
    const int bottom = std::min(rect.y + rect.height, height);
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
    if (history.RepaintWhole(into.frame))
        CopyRect(into, KitRect{0, 0, width, height});
    else
        history.ForEachRectSince(into.frame, [&](const KitRect& rect) { CopyRect(into, rect); });
    into.frame = history.Latest();
}

void WaylandShmSurface::AskFrame()
{
    if (frameCallback)
        return;
    frameCallback = wl_surface_frame(surface);
    if (frameCallback)
        wl_callback_add_listener(frameCallback, &kFrameListener, this);
}

void WaylandShmSurface::Commit()
{
    wl_surface_commit(surface);
    // SDL's surface too, with what SDL and its decorations left pending there (their
    // pictures, an answer to the compositor's configure). SDL's whole damage with it
    // lies under the frames, which are opaque: a compositor draws nothing for it.
    wl_surface_commit(windowSurface);
}

bool WaylandShmSurface::Dispatch()
{
    return surface && wl_display_dispatch_queue_pending(display, queue) >= 0;
}

bool WaylandShmSurface::Wait(int timeoutMs)
{
    if (!surface)
        return false;
    // Events already read for the kit's queue are handled without waiting; SDL's own
    // are handled at its next pump.
    if (wl_display_prepare_read_queue(display, queue) != 0)
        return Dispatch();
    if (wl_display_flush(display) < 0 && errno != EAGAIN)
    {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&connection, 1, timeoutMs);
    if (ready <= 0)
    {
        wl_display_cancel_read(display);
        return ready == 0 || errno == EINTR;
    }
    return wl_display_read_events(display) >= 0 && Dispatch();
}

bool WaylandShmSurface::Show(const SDL_Rect* rects, int count)
{
    if (!surface)
        return SDL_SetError("the Wayland frame buffers are not open") == 0;
    // A frame that changed nothing still asks when the window is next painted, so that
    // a still picture also tells whether it is shown.
    if (count == 0)
    {
        if (frameCallback)
            return true;
        AskFrame();
        Commit();
        if (wl_display_flush(display) < 0 && errno != EAGAIN)
            return SDL_SetError("the Wayland compositor's connection failed: %s",
                                std::strerror(errno)) == 0;
        return true;
    }
    KitRect changed[BufferDamageHistory::kMaxRects];
    const int kept = count >= 0 && count <= BufferDamageHistory::kMaxRects ? count : -1;
    for (int index = 0; index < kept; ++index)
        changed[index] = KitRect{rects[index].x, rects[index].y, rects[index].w, rects[index].h};
    history.Record(changed, kept);
    Buffer* buffer = FreeBuffer();
    if (!buffer)
        return SDL_SetError("the Wayland compositor's connection failed while showing a frame") == 0;
    Bring(*buffer);
    wl_surface_attach(surface, buffer->buffer, 0, 0);
    if (kept < 0)
        wl_surface_damage_buffer(surface, 0, 0, width, height);
    else
        for (int index = 0; index < kept; ++index)
            wl_surface_damage_buffer(surface, changed[index].x, changed[index].y,
                                     changed[index].width, changed[index].height);
    AskFrame();
    Commit();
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

bool WaylandShmSurface::Follow(SDL_Window*)
{
    return SDL_SetError("built without libwayland-client") == 0;
}

bool WaylandShmSurface::Show(const SDL_Rect*, int)
{
    return SDL_SetError("built without libwayland-client") == 0;
}

bool WaylandShmSurface::Dispatch()
{
    return false;
}

bool WaylandShmSurface::Wait(int)
{
    return false;
}

void WaylandShmSurface::Released(void*, wl_buffer*)
{
}

void WaylandShmSurface::Painted(void*, wl_callback*)
{
}
#endif
