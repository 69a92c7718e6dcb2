#pragma once
// The kit's core in a web page, on emscripten's HTML5 API: the frame buffer shown on
// the page's 800 x 600 canvas (by its changed rectangles), texts drawn over it from
// cached canvases, keys by their virtual-key codes, a <dialog> as the message box.
// Update yields to the browser until its next animation frame, so the program's
// blocking loop runs as written. The page's options KIT_PARTIAL_PRESENT=0 and
// KIT_STEPPED_CLOCK=STEP,STOP are the desktop program's diagnostics of the same names.

#include "kit/KitCore.h"
#include "kit/input/KeyState.h"
#include "kit/time/FrameRateCounter.h"
#include "kit/time/PausableClock.h"
#include "kit/time/RunFigures.h"
#include "kit/time/SteppedClock.h"
#include "kit/web/CanvasPresenter.h"
#include "kit/web/CanvasTextRenderer.h"

#include <cstdint>
#include <string>
#include <vector>

class WebCore : public KitCore
{
public:
    WebCore();
    ~WebCore() override;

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

    // Writes the log's summary and puts the page's closing words in place of the canvas;
    // the destructor calls it when nobody did.
    void Shutdown();

    // Hands a log entry to the browser's console (errors as errors).
    static void EchoToConsole(const char* kind, const std::string& text);

    // Page events, called by the browser between frames.
    void KeyDown(int virtualKey);
    void KeyUp(int virtualKey);
    void FocusChanged(bool focused);
    void VisibilityChanged(bool hidden);

private:
    struct QueuedText
    {
        int x;
        int y;
        CanvasText rendering;
    };

    void Present();
    void Pause();
    void Resume();

    std::vector<std::uint8_t> frameBuffer;
    CanvasPresenter presenter;
    int screenWidth = 0;
    int screenHeight = 0;
    bool opened = false;
    bool running = false;
    bool hidden = false;
    bool focused = true;
    bool boxShown = false;

    // The keys held, in the form of Windows' key state (the high bit while down), and
    // the presses since the last GetKeyboardData, so that a tap shorter than a frame
    // is not lost.
    static constexpr std::uint8_t kDown = 0x80;
    std::uint8_t keysDown[256] = {};
    KeyState keyState;

    CanvasTextCache texts;
    std::vector<QueuedText> queuedTexts;
    FrameRateCounter frameRate;
    RunFigures figures;

    // The clock, from the page's monotonic clock, in microseconds.
    PausableClock runClock;
    SteppedClock steppedClock;

    bool shutDown = false;
};
