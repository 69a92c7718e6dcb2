#pragma once
// The kit's core in a web page, on emscripten's HTML5 API: the frame buffer shown on
// the page's 800 x 600 canvas (by its changed rectangles), which the page's style
// scales to fill the browser's window; texts on a canvas laid over it at the displayed
// size (TextOverlay), from cached canvases; keys by their virtual-key codes, the whole
// screen by the F key or a double-click, a <dialog> as the message box.
// The loop and the picture are the shared window loop's; its waits yield to the browser
// until its next animation frame, so the program's blocking loop runs as written. The
// page's JavaScript is the link's libraries' (PageCalls.h). The page's options
// KIT_PARTIAL_PRESENT=0, KIT_PRESENT_CHECK=1 and KIT_STEPPED_CLOCK=STEP,STOP are the
// desktop program's diagnostics of the same names.

#include "kit/web/CanvasPresenter.h"
#include "kit/web/CanvasTextRenderer.h"
#include "kit/web/TextOverlay.h"
#include "kit/window/WindowCore.h"

#include <cstdint>
#include <string>
#include <vector>

class WebCore final : public WindowCore
{
public:
    WebCore();
    ~WebCore() override;

    // Hands a log entry to the browser's console (errors as errors).
    static void EchoToConsole(void* context, const char* kind, const std::string& text);

    // Page events, called by the browser between frames. altDown and commandDown: Alt,
    // and Control or Meta, held with the key.
    void KeyDown(int virtualKey, bool repeat, bool altDown, bool commandDown);
    void KeyUp(int virtualKey);
    void FocusChanged(bool focused);
    void VisibilityChanged(bool hidden);
    // The user asked for the whole screen or back (the F key, a double-click): asked of
    // the page at once, inside the user's event, as browsers require.
    void ToggleWholeScreen();
    // The page entered (true) or left the whole screen.
    void WholeScreenChanged(bool on);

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
    bool TargetPixels(PicturePixels* target, const char** whyWhole) override;
    TextExtent MeasureText(const KitColour& colour, const char* text, double scale) override;
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override;
    bool SendFrame(const DamageRect* rects, int count) override;
    // The frame canvas read back for the shared check; the overlay is checked here against
    // this frame's texts drawn anew, as the canvas holds no texts.
    PicturePixels ReadScreen() override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

    // This frame's texts onto the overlay, which draws them when they changed.
    void ShowTexts();
    // Every text of this frame, as id, x, y triples into into.
    void PlacedTexts(std::vector<int>* into);
    // Reads what the page changed since the last frame: its layout, or a refused request
    // for the whole screen.
    void ReadPageChanges();
    // Asks the page for the whole screen (on) or back; "" when asked, or why not.
    std::string AskWholeScreen(bool on);

    CanvasPresenter presenter;
    PicturePixels target;
    bool canvasOpen = false;
    bool focused = true;
    bool boxShown = false;
    // Whether the core asked the page itself for the switch it shows next (its key, a
    // double-click): any other is the browser's own.
    bool switchAsked = false;

    // Why the last request for the whole screen failed.
    std::string lastError = "the page cannot show its canvas";

    CanvasTextCache texts;
    TextOverlay overlay;
    // Whether the loop had a text drawn this frame: only then may the texts differ from
    // those the overlay shows (or when their count changed, or the layout).
    bool textsPainted = false;

    // KIT_PRESENT_CHECK: every frame, the overlay as the browser holds it is compared with
    // every text of the frame drawn anew on a canvas of the check's own.
    std::vector<int> checkTexts;
    std::uint64_t textFramesChecked = 0;
    std::uint64_t textFramesDiffering = 0;
};
