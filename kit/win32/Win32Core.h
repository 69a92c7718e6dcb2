#pragma once
// The kit's core on the Windows API alone: a window whose client area shows the frame
// buffer through GDI, texts drawn by GDI over it, images from the Windows Imaging
// Component, the keyboard by virtual-key code and Windows' message box.

#include "kit/KitCore.h"
#include "kit/input/KeyState.h"
#include "kit/present/DamagePresenter.h"
#include "kit/time/FramePacer.h"
#include "kit/time/FrameRateCounter.h"
#include "kit/time/PausableClock.h"
#include "kit/time/RunFigures.h"
#include "kit/time/SteppedClock.h"

#include "kit/win32/WindowsApi.h"


#include <cstdint>
#include <string>
#include <vector>

class Win32Core : public KitCore
{
public:
    Win32Core();
    ~Win32Core() override;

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

    // Tears the window down and writes the log's summary; the destructor calls it when
    // nobody did.
    void Shutdown();

private:
    struct QueuedText
    {
        int x;
        int y;
        COLORREF colour;
        // Keeps its capacity from frame to frame, so that queuing a text allocates only
        // when a longer one than ever before comes; UTF-16 for GDI's wide calls.
        std::wstring text;
    };

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool CreateComposition();
    bool Present();
    void AddOneText(int x, int y, COLORREF colour, const std::wstring& text);
    void DrawOneText(int x, int y, COLORREF colour, const std::wstring& text);
    void DrawTexts();
    bool ShowComposition(HDC target);
    void PumpMessages();
    void WaitWhileMinimised();
    void PaceFrame();
    void Pause();
    void Resume();
    std::uint64_t Now() const;
    std::uint64_t NowMs() const;
    bool Fail(const std::string& what);

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    ATOM windowClass = 0;
    // The frame and its texts are composed in a memory DC and shown with one BitBlt, so
    // that no frame reaches the screen without its texts.
    HDC composeDc = nullptr;
    HBITMAP composeBitmap = nullptr;
    HGDIOBJ composeOldBitmap = nullptr;
    std::uint8_t* composeBits = nullptr;
    HFONT font = nullptr;
    HGDIOBJ composeOldFont = nullptr;
    std::vector<std::uint8_t> frameBuffer;
    int screenWidth = 0;
    int screenHeight = 0;
    // Only the rectangles that changed are copied into the composition and sent to the
    // window; the composition stays the window's picture for WM_PAINT.
    DamagePresenter presenter;
    // The frame-rate readout in UTF-16, kept for its capacity.
    std::wstring frameRateText;
    bool running = false;
    bool minimised = false;
    bool timerResolutionSet = false;

    KeyState keyState;
    std::vector<QueuedText> queuedTexts;
    std::size_t queuedCount = 0;
    FrameRateCounter frameRate;
    RunFigures figures;

    // Performance-counter ticks per second, and the clock in milliseconds.
    std::uint64_t ticksPerSecond = 1;
    PausableClock runClock;
    // The diagnostic clock of reproducible runs, when KIT_STEPPED_CLOCK asks for it.
    SteppedClock steppedClock;

    // Frame pacing in performance-counter ticks; off only when measuring the kit.
    bool pacing = true;
    FramePacer pacer;

    bool shutDown = false;
};
