#pragma once
// The kit's core on SDL2: a window of any size whose surface shows the frame buffer
// (scaled into it where the sizes differ), texts from SDL_ttf over it, images from
// SDL_image, SDL's message box. The loop is the shared window loop's; this file holds
// SDL's primitives under it.

#include "kit/present/FrameCallbackWatch.h"
#include "kit/sdl/DisplayServerCpu.h"
#include "kit/sdl/KeyMap.h"
#include "kit/sdl/SdlTextRenderer.h"
#include "kit/sdl/SurfaceTarget.h"
#include "kit/sdl/WaylandShmSurface.h"
#include "kit/sdl/X11HeldKeys.h"
#include "kit/sdl/X11Input.h"
#include "kit/window/WindowCore.h"

#include <SDL.h>

#include <cstdint>
#include <string>

class SdlCore final : public WindowCore
{
public:
    SdlCore();
    ~SdlCore() override;

    // The shared load, on a thread of its own while this one reads the window's events.
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;

private:
    std::uint64_t Ticks() override;
    std::uint64_t TicksPerSecond() override;
    std::string Option(const char* name) override;
    bool OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts) override;
    bool OpenFrames(const std::uint8_t* frame, FrameWay* way) override;
    void PrepareText(const char* text, const KitColour& colour) override;
    bool SetFullscreen(bool on) override;
    void CloseWindow() override;
    void PumpEvents() override;
    bool WaitForEvent() override;
    void WaitForNextFrame(std::uint64_t sleepMs) override;
    bool TargetPixels(PicturePixels* pixels, const char** whyWhole) override;
    TextExtent MeasureText(const KitColour& colour, const char* text, double scale) override;
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override;
    bool SendFrame(const DamageRect* rects, int count) override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

    void HandleEvent(const SDL_Event& event);
    // Follows the window onto the whole screen or off it where the window manager moved
    // it by itself.
    void FollowWindowState();
    // The surface frames are drawn into, of the window's size in pixels: the kit's Wayland
    // one, or SDL's window surface; null when it cannot be had.
    SDL_Surface* WindowSurface();
    // Logs that the window surface could not be had, naming the driver and SDL's reason.
    bool FailWithoutSurface();
    // On the kit's Wayland buffers, the compositor's frame callbacks alone tell whether
    // the window is in sight (SDL's wayland driver tells no minimise).
    bool WatchingFrames() const { return shmSurface.IsOpen(); }
    // Handles the frame callbacks read so far and hides or shows the window by them.
    void WatchFrames();

    SDL_Window* window = nullptr;
    bool sdlStarted = false;
    bool textsReady = false;

    KeyMap keyMap;
    X11HeldKeys systemHeldKeys;
    X11Input xInput;
    SdlTextCache texts;
    // The kit's own buffers on SDL's wayland driver; closed elsewhere.
    WaylandShmSurface shmSurface;
    SurfaceTarget target;
    DisplayServerCpu serverCpu;
    FrameCallbackWatch sightWatch;
    // The log's words for the window going out of sight and back on Wayland.
    std::string hiddenWords;
    // The size in pixels last reported to WindowResized.
    int resizedWidth = 0;
    int resizedHeight = 0;
};
