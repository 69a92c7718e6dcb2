#pragma once
// The kit's core on SDL2: a window whose surface shows the frame buffer, texts
// from SDL_ttf over it, images from SDL_image, SDL's message box.

#include "kit/KitCore.h"
#include "kit/sdl/DisplayServerCpu.h"
#include "kit/sdl/FrameRateReadout.h"
#include "kit/sdl/KeyMap.h"
#include "kit/sdl/KeyboardTracker.h"
#include "kit/sdl/SdlTextRenderer.h"
#include "kit/sdl/SurfacePresenter.h"
#include "kit/sdl/X11HeldKeys.h"
#include "kit/time/FramePacer.h"
#include "kit/time/PausableClock.h"
#include "kit/time/RunFigures.h"
#include "kit/time/SteppedClock.h"

#include <SDL.h>

#include <cstdint>
#include <vector>

class SdlCore : public KitCore
{
public:
    SdlCore();
    ~SdlCore() override;

    bool Initialise(int* width, int* height, bool fullscreen, int renderer, int sound,
                    int input) override;
    std::uint8_t* GetScreenPointer() override;
    bool SetFPSDisplay(bool show, int x, int y) override;
    bool Update() override;
    std::uint32_t GetTime() override;
    bool GetKeyboardData(KeyboardData* keyboard) override;
    bool Close() override;
    bool RenderText(int x, int y, const KitColour& colour, const char* text) override;
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;
    void UserMessage(const char* text, const char* title, int buttons, int* answer) override;
    void FrameChanged(const KitRect* rects, int count) override { presenter.Report(rects, count); }

    // The window, for measuring what shows it; null before Initialise.
    SDL_Window* Window() const { return window; }
    // Tears the window and SDL down and writes the log's summary; the destructor
    // calls it when nobody did.
    void Shutdown();

private:
    struct QueuedText
    {
        int x;
        int y;
        SDL_Surface* surface;
    };

    bool Present();
    void HandleEvent(const SDL_Event& event);
    void WaitWhileMinimised();
    void PaceFrame();
    void Pause();
    void Resume();
    bool Fail(const char* what);

    SDL_Window* window = nullptr;
    SDL_Surface* frameSurface = nullptr;
    std::vector<std::uint8_t> frameBuffer;
    int screenWidth = 0;
    int screenHeight = 0;
    bool sdlStarted = false;
    bool running = false;
    bool minimised = false;

    KeyMap keyMap;
    KeyboardTracker keyboardKeys;
    X11HeldKeys systemHeldKeys;
    SdlTextCache texts;
    std::vector<QueuedText> queuedTexts;

    FrameRateReadout frameRate;
    RunFigures figures;
    SurfacePresenter presenter;
    DisplayServerCpu serverCpu;
    // Off unless the diagnostic KIT_STEPPED_CLOCK asks for reproducible runs.
    SteppedClock steppedClock;

    // The clock, in SDL's milliseconds.
    PausableClock runClock;

    // Frame pacing in performance-counter ticks; off only when measuring the kit.
    bool pacing = true;
    FramePacer pacer;

    bool shutDown = false;
};
