#pragma once
// The compositor's outputs as a Wayland client sees them, on the kit's own event queue:
// each output's whole scale (wl_output), its current mode in pixels, and its size in the
// compositor's logical units (xdg_output) where offered; and which of them one surface
// of the kit's stands on (its enter and leave events). From these, the scale of the
// outputs under the surface, fractional where the logical size tells it: a compositor
// without wp_fractional_scale_v1 tells no fractional scale otherwise, and SDL 2.26
// reads its own estimate only when its window enters an output, so a change of scale
// while running would go unseen. Outputs that come or go while running are followed.

#include <cstdint>
#include <memory>
#include <vector>

struct wl_display;
struct wl_event_queue;
struct wl_output;
struct wl_registry;
struct wl_surface;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

class WaylandOutputs
{
public:
    WaylandOutputs() = default;
    WaylandOutputs(const WaylandOutputs&) = delete;
    WaylandOutputs& operator=(const WaylandOutputs&) = delete;
    ~WaylandOutputs() { Close(); }

    // Binds the outputs on queue and follows surface's place on them; false when the
    // compositor's connection failed.
    bool Open(wl_display* display, wl_event_queue* queue, wl_surface* surface);
    void Close();
    // The largest scale among the outputs the surface stands on: the mode's pixels over
    // the logical size where xdg_output tells it, the whole scale otherwise; 0 before the
    // surface has entered any output.
    double Scale() const;
    // Whether Scale came from the outputs' logical sizes.
    bool ScaleFromLogicalSize() const;

    struct Output
    {
        WaylandOutputs* owner = nullptr;
        std::uint32_t name = 0;
        wl_output* output = nullptr;
        zxdg_output_v1* xdgOutput = nullptr;
        int wholeScale = 1;
        int modeWidth = 0;
        int modeHeight = 0;
        int logicalWidth = 0;
        int logicalHeight = 0;
        bool entered = false;
        double ScaleOf() const;
    };

    // The listeners' ways in, called from the compositor's events.
    void Added(wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t version);
    void Removed(std::uint32_t name);
    void Entered(wl_output* output, bool entered);

private:
    void Describe(Output& output);

    wl_registry* registry = nullptr;
    zxdg_output_manager_v1* xdgManager = nullptr;
    wl_surface* tracked = nullptr;
    std::vector<std::unique_ptr<Output>> outputs;
};
