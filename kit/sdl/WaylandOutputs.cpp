#include "kit/sdl/WaylandOutputs.h"

#if defined(__linux__) && KIT_HAVE_WAYLAND && KIT_HAVE_WAYLAND_PROTOCOLS
#include "xdg-output-unstable-v1-client-protocol.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

namespace
{
// wl_output.scale and .done came with version 2, wl_output.release (after which the
// compositor names the output in no more events) with 3; version 4 adds events of names
// and descriptions the kit has no use for.
constexpr std::uint32_t kOutputVersion = 2;
constexpr std::uint32_t kReleaseVersion = 3;

// The release request exists only from version 3 on, and sending it on an older binding would be a
// protocol error; there only the client's proxy is destroyed.
void Forget(wl_output* output)
{
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(output)) >= kReleaseVersion)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}

const wl_registry_listener kRegistryListener = {
    [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
       std::uint32_t version) {
        static_cast<WaylandOutputs*>(data)->Added(registry, name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) {
        static_cast<WaylandOutputs*>(data)->Removed(name);
    }};

// The data pointer is the output's own entry, not the owner. Values are stored as each event
// arrives rather than held back until done.
const wl_output_listener kOutputListener = {
    // geometry
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       std::int32_t, const char*, const char*, std::int32_t) {},
    // mode: the current one's pixels.
    [](void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height,
       std::int32_t) {
        // An output may list several modes; without this test a later one not in use would
        // overwrite the current size.
        if ((flags & WL_OUTPUT_MODE_CURRENT) == 0)
            return;
        auto* output = static_cast<WaylandOutputs::Output*>(data);
        output->modeWidth = width;
        output->modeHeight = height;
    },
    // done
    [](void*, wl_output*) {},
    // scale
    [](void* data, wl_output*, std::int32_t factor) {
        static_cast<WaylandOutputs::Output*>(data)->wholeScale = std::max(factor, 1);
    },
    // name and description: not sent before version 4.
    nullptr,
    nullptr};

const zxdg_output_v1_listener kXdgOutputListener = {
    // logical_position
    [](void*, zxdg_output_v1*, std::int32_t, std::int32_t) {},
    // logical_size
    [](void* data, zxdg_output_v1*, std::int32_t width, std::int32_t height) {
        auto* output = static_cast<WaylandOutputs::Output*>(data);
        output->logicalWidth = width;
        output->logicalHeight = height;
    },
    // done
    [](void*, zxdg_output_v1*) {},
    nullptr,
    nullptr};

const wl_surface_listener kSurfaceListener = {
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<WaylandOutputs*>(data)->Entered(output, true);
    },
    [](void* data, wl_surface*, wl_output* output) {
        static_cast<WaylandOutputs*>(data)->Entered(output, false);
    }};
}

double WaylandOutputs::Output::ScaleOf() const
{
    // A rotated output's logical size is turned as well: the longer sides are compared.
    const int modeSide = std::max(modeWidth, modeHeight);
    // With a mode of 2560 x 1440 and a logical size of 1152 x 2048 (turned), this gives 2560 /
    // 2048 = 1.25; comparing widths would give 2.2.
    const int logicalSide = std::max(logicalWidth, logicalHeight);
    if (modeSide > 0 && logicalSide > 0)
        return static_cast<double>(modeSide) / logicalSide;
    // Until both sizes are known, the whole scale stands in; it starts at 1 and is kept at 1 or
    // more.
    return wholeScale;
}

bool WaylandOutputs::Open(wl_display* display, wl_event_queue* queue, wl_surface* surface)
{
    Close();
    // A new proxy inherits its parent's queue. Setting the queue on a wrapper puts the registry,
    // and the outputs bound from it, on the kit's queue from their first event, while the display
    // itself keeps its own.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    if (!wrapped)
        return false;
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), queue);
    registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    if (!registry)
        return false;
    wl_registry_add_listener(registry, &kRegistryListener, this);
    tracked = surface;
    wl_surface_add_listener(surface, &kSurfaceListener, this);
    // The globals, then each output's description.
    return wl_display_roundtrip_queue(display, queue) >= 0 &&
           wl_display_roundtrip_queue(display, queue) >= 0;
}

void WaylandOutputs::Added(wl_registry* from, std::uint32_t name, const char* interface,
                           std::uint32_t version)
{
    if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !xdgManager)
    {
        xdgManager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(from, name, &zxdg_output_manager_v1_interface, 1));
        // Globals come in any order: outputs announced before the manager get their logical size
        // asked for here, later ones at the end of this method.
        for (auto& output : outputs)
            Describe(*output);
        return;
    }
    if (std::strcmp(interface, wl_output_interface.name) != 0 || version < kOutputVersion)
        return;
    auto output = std::make_unique<Output>();
    output->owner = this;
    output->name = name;
    // The version is capped at 3 and is at least 2 here: a compositor offering 4 is bound at 3, so
    // the listener's null name and description entries are not called.
    output->output = static_cast<wl_output*>(
        wl_registry_bind(from, name, &wl_output_interface, std::min(version, kReleaseVersion)));
    if (!output->output)
        return;
    // The listener keeps this address, which stays valid when the vector grows because the entries
    // are held by pointer.
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    Describe(*output);
    outputs.push_back(std::move(output));
}

void WaylandOutputs::Describe(Output& output)
{
    // Makes repeated calls harmless: an output gets at most one xdg_output.
    if (!xdgManager || output.xdgOutput)
        return;
    output.xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgManager, output.output);
    if (output.xdgOutput)
        zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void WaylandOutputs::Removed(std::uint32_t name)
{
    for (auto each = outputs.begin(); each != outputs.end(); ++each)
    {
        if ((*each)->name != name)
            continue;
        // Both proxies go before the entry is erased, since their listeners point into it.
        if ((*each)->xdgOutput)
            zxdg_output_v1_destroy((*each)->xdgOutput);
        Forget((*each)->output);
        outputs.erase(each);
        return;
    }
}

void WaylandOutputs::Entered(wl_output* output, bool entered)
{
    // An output that is not in the list matches no entry and changes nothing.
    for (auto& each : outputs)
        if (each->output == output)
            each->entered = entered;
}

double WaylandOutputs::Scale() const
{
    // Stays 0 when no output is entered; on two outputs of 1.25 and 2 the result is 2.
    double scale = 0.0;
    for (const auto& each : outputs)
        if (each->entered)
            scale = std::max(scale, each->ScaleOf());
    return scale;
}

bool WaylandOutputs::ScaleFromLogicalSize() const
{
    for (const auto& each : outputs)
        if (each->entered && each->logicalWidth > 0 && each->modeWidth > 0)
            return true;
    return false;
}

void WaylandOutputs::Close()
{
    // The outputs' proxies are destroyed before the manager and registry they came from. Clearing
    // the list and the pointers lets Close run again, as it does at the start of Open and in the
    // destructor.
    for (auto& each : outputs)
    {
        if (each->xdgOutput)
            zxdg_output_v1_destroy(each->xdgOutput);
        Forget(each->output);
    }
    outputs.clear();
    if (xdgManager)
        zxdg_output_manager_v1_destroy(xdgManager);
    xdgManager = nullptr;
    if (registry)
        wl_registry_destroy(registry);
    registry = nullptr;
    tracked = nullptr;
}
#else
bool WaylandOutputs::Open(wl_display*, wl_event_queue*, wl_surface*)
{
    // Succeeds with nothing to follow; Scale then gives 0, the same answer as for a surface that
    // has entered no output.
    return true;
}

void WaylandOutputs::Close()
{
}

double WaylandOutputs::Scale() const
{
    return 0.0;
}

bool WaylandOutputs::ScaleFromLogicalSize() const
{
    return false;
}

double WaylandOutputs::Output::ScaleOf() const
{
    return wholeScale;
}

void WaylandOutputs::Added(wl_registry*, std::uint32_t, const char*, std::uint32_t)
{
}

void WaylandOutputs::Removed(std::uint32_t)
{
}

void WaylandOutputs::Entered(wl_output*, bool)
{
}
#endif
