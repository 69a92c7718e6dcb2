// floor_wayland: the least Wayland program that shows a run's frames as the program
// sends them there: an 800 x 600 xdg_toplevel, opaque, with two wl_shm buffers; per
// frame the recording's rectangles copied into the buffer the compositor let go of (with
// those of the frame it missed), wl_surface.damage_buffer of each, a frame callback and
// the commit, then the wait for the callback and for the rest of the 60 Hz frame. A
// frame that sent nothing commits nothing. The first frame of the recording is shown
// once, the others in a loop, until SIGINT or SIGTERM or the compositor closes the
// window; it then prints "frames N seconds S".
//
//   floor_wayland RECORDING

#include "bench/floor/FloorClock.h"
#include "bench/floor/RectRecording.h"

#include "xdg-shell-client-protocol.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace
{
constexpr int kBuffers = 2;
// wl_surface.damage_buffer came with version 4 of the compositor's surfaces.
constexpr std::uint32_t kCompositorVersion = 4;

struct Buffer
{
    wl_buffer* buffer = nullptr;
    std::uint8_t* pixels = nullptr;
    bool busy = false;
    // The frame of the run (0 for the first shown) whose picture the buffer holds; -1: none.
    long long frame = -1;
};

struct Floor
{
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    xdg_wm_base* shell = nullptr;
    bool configured = false;
    bool closed = false;
    wl_callback* frameCallback = nullptr;
    Buffer buffers[kBuffers];
};

int Fail(const std::string& why)
{
    std::fprintf(stderr, "floor_wayland: %s\n", why.c_str());
    return 1;
}

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t version)
{
    auto* floor = static_cast<Floor*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0 && version >= kCompositorVersion)
        floor->compositor = static_cast<wl_compositor*>(
            wl_registry_bind(registry, name, &wl_compositor_interface, kCompositorVersion));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        floor->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
        floor->shell = static_cast<xdg_wm_base*>(
            wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t)
{
}

const wl_registry_listener kRegistryListener = {Global, GlobalRemoved};

const xdg_wm_base_listener kShellListener = {
    [](void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }};

const xdg_surface_listener kSurfaceListener = {
    [](void* data, xdg_surface* surface, std::uint32_t serial) {
        xdg_surface_ack_configure(surface, serial);
        static_cast<Floor*>(data)->configured = true;
    }};

// The window keeps the recording's size whatever the compositor suggests. The shell is
// bound at version 1, which sends neither the bounds nor the capabilities.
const xdg_toplevel_listener kToplevelListener = {
    [](void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {},
    [](void* data, xdg_toplevel*) { static_cast<Floor*>(data)->closed = true; }, nullptr,
    nullptr};

const wl_buffer_listener kBufferListener = {[](void* data, wl_buffer* buffer) {
    for (Buffer& each : static_cast<Floor*>(data)->buffers)
        if (each.buffer == buffer)
            each.busy = false;
}};

const wl_callback_listener kFrameListener = {[](void* data, wl_callback* callback, std::uint32_t) {
    wl_callback_destroy(callback);
    static_cast<Floor*>(data)->frameCallback = nullptr;
}};

// Waits for the compositor's next events and handles them; a signal ends the wait. False
// when the connection failed.
bool Wait(wl_display* display)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    if (wl_display_flush(display) < 0 && errno != EAGAIN)
    {
        wl_display_cancel_read(display);
        return false;
    }
    pollfd connection{wl_display_get_fd(display), POLLIN, 0};
    const int ready = poll(&connection, 1, -1);
    if (ready <= 0)
    {
        wl_display_cancel_read(display);
        return ready == 0 || errno == EINTR;
    }
    return wl_display_read_events(display) >= 0 && wl_display_dispatch_pending(display) >= 0;
}

// The recording's frame shown as the run's frame number `frame`: the first, then the
// others in a loop.
std::size_t RecordedFrame(long long frame, std::size_t count)
{
    if (frame <= 0 || count < 2)
        return 0;
    return 1 + static_cast<std::size_t>(frame - 1) % (count - 1);
}

// The buffers in one shared memory of the compositor's; false when it cannot be had.
bool MakeBuffers(Floor& floor, int width, int height)
{
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t bytes = stride * static_cast<std::size_t>(height);
    const std::size_t all = bytes * kBuffers;
    const int fd = memfd_create("floor-frames", MFD_CLOEXEC);
    if (fd < 0 || all > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()) ||
        ftruncate(fd, static_cast<off_t>(all)) != 0)
    {
        if (fd >= 0)
            close(fd);
        return false;
    }
    void* memory = mmap(nullptr, all, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
    {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(floor.shm, fd, static_cast<std::int32_t>(all));
    close(fd);
    for (int index = 0; index < kBuffers; ++index)
    {
        Buffer& each = floor.buffers[index];
        const std::size_t offset = bytes * static_cast<std::size_t>(index);
        each.pixels = static_cast<std::uint8_t*>(memory) + offset;
        each.buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(offset), width,
                                                height, static_cast<std::int32_t>(stride),
                                                WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(each.buffer, &kBufferListener, &floor);
    }
    wl_shm_pool_destroy(pool);
    return true;
}
}

int main(int argc, char** argv)
{
    RectRecording recording;
    std::string problem;
    if (!recording.ReadArguments(argc, argv, "floor_wayland", &problem))
        return Fail(problem);
    const auto& frames = recording.Frames();
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return Fail("cannot connect to the Wayland compositor");
    Floor floor;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kRegistryListener, &floor);
    wl_display_roundtrip(display);
    if (!floor.compositor || !floor.shm || !floor.shell)
        return Fail("the compositor offers no wl_compositor of version 4, wl_shm or xdg_wm_base");
    xdg_wm_base_add_listener(floor.shell, &kShellListener, &floor);
    const int width = recording.Width();
    const int height = recording.Height();
    wl_surface* surface = wl_compositor_create_surface(floor.compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(floor.shell, surface);
    xdg_surface_add_listener(shellSurface, &kSurfaceListener, &floor);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &kToplevelListener, &floor);
    xdg_toplevel_set_title(toplevel, "Flock floor");
    // Every pixel is opaque: the compositor draws nothing under the window.
    wl_region* opaque = wl_compositor_create_region(floor.compositor);
    wl_region_add(opaque, 0, 0, width, height);
    wl_surface_set_opaque_region(surface, opaque);
    wl_region_destroy(opaque);
    wl_surface_commit(surface);
    while (!floor.configured)
        if (wl_display_dispatch(display) < 0)
            return Fail("the compositor's connection failed before the window was configured");
    if (!MakeBuffers(floor, width, height))
        return Fail("no shared memory for the buffers");

    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    FloorClock::CatchEnd();
    const timespec started = FloorClock::Now();
    FloorClock::Pacer pacer;
    pacer.Start();
    long long shown = 0;
    bool failed = false;
    while (!FloorClock::EndAsked() && !floor.closed && !failed)
    {
        const RectRecording::Frame& frame = frames[RecordedFrame(shown, frames.size())];
        if (!frame.rects.empty())
        {
            Buffer* free = nullptr;
            while (!free && !failed && !FloorClock::EndAsked())
            {
                for (Buffer& each : floor.buffers)
                    if (!each.busy && (!free || each.frame > free->frame))
                        free = &each;
                if (!free)
                    failed = !Wait(display);
            }
            if (!free)
                break;
            // The frames the buffer missed, then this one.
            for (long long missed = free->frame + 1; missed <= shown; ++missed)
                recording.Apply(frames[RecordedFrame(missed, frames.size())], free->pixels, stride);
            free->frame = shown;
            wl_surface_attach(surface, free->buffer, 0, 0);
            for (const RectRecording::Rect& rect : frame.rects)
                wl_surface_damage_buffer(surface, rect.x, rect.y, rect.width, rect.height);
            floor.frameCallback = wl_surface_frame(surface);
            wl_callback_add_listener(floor.frameCallback, &kFrameListener, &floor);
            wl_surface_commit(surface);
            free->busy = true;
            while (floor.frameCallback && !failed && !FloorClock::EndAsked())
                failed = !Wait(display);
        }
        ++shown;
        pacer.Sleep();
    }
    FloorClock::Report(static_cast<std::uint64_t>(shown), started);
    if (failed)
        return Fail("the compositor's connection failed");
    xdg_toplevel_destroy(toplevel);
    xdg_surface_destroy(shellSurface);
    wl_surface_destroy(surface);
    wl_display_disconnect(display);
    return 0;
}
