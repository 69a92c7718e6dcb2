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
#include "kit/present/WindowPicture.h"
#include "kit/window/WindowPlatform.h"

#include <cstdint>
#include <string>
#include <vector>

class WindowCore : public KitCore, protected WindowPlatform
{
public:
    // The operations stay open to overriding so that a recording core (the headless one,
    // and the tests' and tools' cores on it) may note each call before the loop's own.
    // Texts one frame can queue; more are refused.
    static constexpr std::size_t kQueuedTextCapacity = 64;
    // Room in a core's cache of rendered texts for every text one frame can queue, and the
    // readout's label and ten digits: the least recently used rendering the cache lets go
    // is then never one this frame shows.
    static constexpr std::size_t kTextCacheSize = kQueuedTextCapacity + 11;
    // The smallest window a user can size it to: the texts still fit across.
    static constexpr int kMinimumWidth = 200;
    static constexpr int kMinimumHeight = 150;
    // "0" (or "false") shows every frame as soon as it is done, for measuring the kit;
    // read when the window opens.
    static constexpr const char* kPacingOption = "KIT_FRAME_PACING";

    bool Initialise(int* width, int* height, bool fullscreen, int renderer, int sound,
                    int input) override;
    std::uint8_t* GetScreenPointer() override;
    bool SetFPSDisplay(bool show, int x, int y) override;
    bool Update() override;
    std::uint32_t GetTime() override;
    bool GetKeyboardData(KeyboardData* keyboard) override;
    bool Close() override;
    bool RenderText(int x, int y, const KitColour& colour, const char* text) override;
    // The kit's image loading, the same on every core; a core may wrap it (in a watch
    // that lets the user end a load that hangs).
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;
    void UserMessage(const char* text, const char* title, int buttons, int* answer) override;
    // The program's report of where its next frame changed: that frame is then shown by
    // those rectangles, unsearched.
    void FrameChanged(const KitRect* rects, int count) override;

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
    // doing (by names who: "the window manager"; null: the kit's own switch, done by the
    // platform): the next switch goes the other way, the next frame is shown whole, and
    // the log says it.
    void FullscreenChanged(bool on, const char* by);
    bool Fullscreen() const { return wholeScreen; }
    // The window's size is changing to width x height pixels: the next frame is shown
    // whole, and the log says how soon after the change a frame shows at a new size.
    void WindowResized(int width, int height);
    // The window's picture may be gone (exposed, restored, a context lost): the next frame
    // is shown whole.
    void WindowExposed() { presenter.PresentWholeNext(); }
    // Whether every frame is checked against the whole frame (the diagnostic option, which
    // the loop reads once, before OpenFrames).
    bool CheckWanted() const { return checked; }
    // Logs what failed with the platform's words for why (LastError); false.
    bool Fail(const std::string& what);
    // A diagnostic option's value, through Option; null when unset.
    const char* OptionOrNull(const char* name, std::string* storage);

    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    const std::uint8_t* Frame() const { return frameBuffer.data(); }
    const std::vector<std::uint8_t>& FrameBufferStore() const { return frameBuffer; }
    // How many times Update has been called.
    std::uint64_t Updates() const { return updates; }
    // The window's picture and how its frames were shown, for a recording platform.
    const WindowPicture& Picture() const { return picture; }
    const DamagePresenter& PresenterState() const { return presenter; }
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
    // Says in the log how the frame stands in a window of a new size, and how soon after
    // the change it was shown.
    void SayNewPlace();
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
    std::uint64_t updates = 0;

    KeyState keys;
    std::vector<QueuedText> queuedTexts;
    std::size_t queuedCount = 0;
    PlacedText placed[DamagePresenter::kMaxTexts] = {};
    int placedCount = 0;
    FrameRateCounter frameRate;
    DamagePresenter presenter;
    WindowPicture picture{presenter};
    bool checked = false;
    // When the window's size last changed and no frame has been shown at a new size yet;
    // 0: none.
    std::uint64_t resizedAt = 0;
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
