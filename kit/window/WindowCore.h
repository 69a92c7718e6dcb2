#pragma once
// kit/window/: what every core with a window shares. WindowCore is the kit's interface
// written once over a platform: the Update loop, the clocks and pacing, the texts' queue
// and the frame-rate readout, the keyboard, the minimise handling, the message box's
// pause and the run's figures. A core derives from it and fills in the primitives listed
// in WindowPlatform.h; kit/template/TemplateCore is the one to start a new platform from.

#include "kit/KitCore.h"
#include "kit/input/KeyState.h"
#include "kit/present/DamagePresenter.h"
#include "kit/time/FramePacer.h"
#include "kit/time/FrameRateCounter.h"
#include "kit/time/PausableClock.h"
#include "kit/time/RunFigures.h"
#include "kit/time/SteppedClock.h"
#include "kit/window/WindowPlatform.h"

#include <cstdint>
#include <string>
#include <vector>

class WindowCore : public KitCore, protected WindowPlatform
{
public:
    // Texts one frame can queue; more are refused.
    static constexpr std::size_t kQueuedTextCapacity = 64;
    // "0" (or "false") shows every frame as soon as it is done, for measuring the kit;
    // read when the window opens.
    static constexpr const char* kPacingOption = "KIT_FRAME_PACING";

    bool Initialise(int* width, int* height, bool fullscreen, int renderer, int sound,
                    int input) final;
    std::uint8_t* GetScreenPointer() final;
    bool SetFPSDisplay(bool show, int x, int y) final;
    bool Update() final;
    std::uint32_t GetTime() final;
    bool GetKeyboardData(KeyboardData* keyboard) final;
    bool Close() final;
    bool RenderText(int x, int y, const KitColour& colour, const char* text) final;
    // The kit's image loading, the same on every core; a core may wrap it (in a watch
    // that lets the user end a load that hangs).
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;
    void UserMessage(const char* text, const char* title, int buttons, int* answer) final;
    // The program's report of where its next frame changed: that frame is then shown by
    // those rectangles, unsearched.
    void FrameChanged(const KitRect* rects, int count) final;

    // Closes the window and the platform and writes the log's summary, once. Each core's
    // destructor calls it, since the platform's primitives are gone by the time this
    // class's destructor runs.
    void Shutdown();

protected:
    // kitName names the platform layer in the log's summary ("SDL", "Win32").
    explicit WindowCore(const char* kitName);

    // What a core reports from its platform's events.
    // The window was closed, or the platform asked the program to quit.
    void EndRun() { running = false; }
    bool Running() const { return running; }
    // The window was minimised or hidden (true), or came back (false): the clock stands
    // still in between, and Update waits for the window's return.
    void WindowHidden(bool hidden);
    // A modal loop of the platform's own began or ended (moving, sizing, a menu): the
    // clock stands still meanwhile. Pauses nest.
    void PauseClock();
    void ResumeClock();
    KeyState& Keys() { return keys; }
    // A key-down event (Keys().Pressed's), which the kit reads first: F11, or Enter with
    // Alt down, switches between the window and the whole screen at the end of the
    // round of events. The program sees the key as any other.
    void KeyPressed(unsigned virtualKey, bool repeat, bool altDown);
    // The window went onto the whole screen or came back from it by the platform's own
    // doing (the window manager's key or button): the next switch goes the other way.
    void FullscreenChanged(bool on);
    bool Fullscreen() const { return wholeScreen; }
    // Where the frames go to the screen: whole or by changed rectangles.
    DamagePresenter& Presenter() { return presenter; }
    // A diagnostic option's value, through Option; null when unset.
    const char* OptionOrNull(const char* name, std::string* storage);

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    const std::uint8_t* Frame() const { return frameBuffer.data(); }
    RunFigures& Figures() { return figures; }
    // A text of this frame, in drawing order: the readout's label and digits, then the
    // program's texts.
    struct PlacedText
    {
        int x;
        int y;
        KitColour colour;
        const char* text;
    };
    // This frame's texts, every one of them (for composing the frame whole), whether or
    // not the presenter had them drawn.
    int PlacedCount() const { return placedCount; }
    const PlacedText& Placed(int index) const { return placed[index]; }
    std::uint64_t ElapsedMs(std::uint64_t fromTicks) const;

private:
    struct QueuedText
    {
        int x;
        int y;
        KitColour colour;
        // Keeps its capacity from frame to frame, so that queuing the same texts every
        // frame allocates nothing.
        std::string text;
    };

    // Shows the frame; now is the clock's reading as Update began.
    bool Present(std::uint64_t now);
    // Switches between the window and the whole screen, as a key asked.
    void SwitchFullscreen();
    void PlaceText(int x, int y, const KitColour& colour, const char* text, int* advance);
    void PlaceReadout();

    const char* kitName;
    WindowFacts facts;
    std::vector<std::uint8_t> frameBuffer;
    int screenWidth = 0;
    int screenHeight = 0;
    bool clockStarted = false;
    bool opened = false;
    bool running = false;
    bool minimised = false;
    bool shutDown = false;
    bool wholeScreen = false;
    bool wholeScreenAsked = false;

    KeyState keys;
    std::vector<QueuedText> queuedTexts;
    std::size_t queuedCount = 0;
    PlacedText placed[DamagePresenter::kMaxTexts] = {};
    int placedCount = 0;
    FrameRateCounter frameRate;
    DamagePresenter presenter;
    RunFigures figures;

    std::uint64_t ticksPerSecond = 1;
    // The run clock in the platform's ticks.
    PausableClock runClock;
    // Off unless KIT_STEPPED_CLOCK asks for reproducible runs.
    SteppedClock steppedClock;
    // Frame pacing in ticks; off only when measuring the kit.
    bool pacing = true;
    FramePacer pacer;
};
