#pragma once
// What a platform supplies under the shared window loop (WindowCore): every primitive a
// core fills in, each in a sentence. Nothing else of a core is called by the loop.
// kit/template/TemplateCore stubs each one, and is where a new platform starts.

#include "kit/KitCore.h"
#include "kit/present/WindowPicture.h"

#include <cstdint>
#include <string>

// What the platform tells of the window it opened.
struct WindowFacts
{
    // What the log calls the window ("window", "canvas") and its way to the screen
    // ("on SDL's x11 driver", "on GDI"; empty when there is nothing to say).
    std::string name = "window";
    std::string where;
    // The display's refresh rate; 0 when it does not tell (60 is then taken).
    int refreshHz = 0;
    // Where the platform paces frames itself (a browser's animation frames), in words
    // for the log; null when the kit sleeps out each display frame.
    const char* pacedBy = nullptr;
    // How the log says that the window went out of sight and came back, before "at kit
    // time".
    const char* hiddenWords = "window minimised";
    const char* shownWords = "window restored";
};

// How the platform shows frames, told when the frames are made ready.
struct FrameWay
{
    // Why every frame of the run goes whole on this platform (null: changed rectangles
    // where they may be), for the log.
    const char* wholeReason = nullptr;
    // How the rectangles reach the screen, and when frames go whole all the same, for the
    // log ("(SDL_UpdateWindowSurfaceRects); whole at first and after an expose").
    std::string how;
};

class WindowPlatform
{
public:
    WindowPlatform(const WindowPlatform&) = delete;
    WindowPlatform& operator=(const WindowPlatform&) = delete;

protected:
    WindowPlatform() = default;
    virtual ~WindowPlatform() = default;

    // Time.
    // The platform's steady counter now, in ticks.
    virtual std::uint64_t Ticks() = 0;
    // The counter's ticks per second.
    virtual std::uint64_t TicksPerSecond() = 0;

    // A diagnostic option by name (an environment variable, a hint, a page's query), ""
    // when unset.
    virtual std::string Option(const char* name) = 0;

    // The window.
    // Opens a window whose client area is width x height (or the whole screen), writes
    // back the size got and fills windowFacts; on failure says why in the kit's log (one
    // KitLog::Error line) and returns false.
    virtual bool OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts) = 0;
    // Makes ready to show frames of frame (ScreenWidth() x ScreenHeight(), 4 bytes a
    // pixel, no row gaps), which stays where it is for the run, and says how in way; on
    // failure says why in the kit's log and returns false.
    virtual bool OpenFrames(const std::uint8_t* frame, FrameWay* way) = 0;
    // Renders text ahead of the first frame that shows it, so that no frame has to.
    virtual void PrepareText(const char* text, const KitColour& colour) = 0;
    // Puts the window on the whole screen at the desktop's resolution, with no change of
    // display mode (on), or back to the size and place it had before (off); false, with
    // LastError's words, when the platform cannot. The next frame is shown whole.
    virtual bool SetFullscreen(bool on) = 0;
    // Closes the window and the platform, and adds what the platform knows of the run to
    // the figures; called once, whether or not the window opened.
    virtual void CloseWindow() = 0;

    // Events.
    // Handles every event that is waiting, without blocking, until the run ends.
    virtual void PumpEvents() = 0;
    // Blocks until an event comes and handles it (the window is out of sight); false when
    // the wait itself failed, which ends the run.
    virtual bool WaitForEvent() = 0;
    // Waits before the next frame: sleeps sleepMs (what is left of the display's frame,
    // 0 unpaced), or, where the platform paces frames itself, until its next frame.
    virtual void WaitForNextFrame(std::uint64_t sleepMs) = 0;

    // Presentation, in this order each frame; the shared window picture (WindowPicture)
    // composes, the platform only draws texts and sends pixels.
    // The window's pixels this frame is drawn on, of the window's size in pixels and in the
    // frame buffer's byte order (a platform whose screen takes another keeps a copy of its
    // own and converts it as it sends); whyWhole names a reason of the platform's why this
    // frame goes whole (left null: none). False, with LastError's words, when there are none.
    virtual bool TargetPixels(PicturePixels* target, const char** whyWhole) = 0;
    // The size text takes drawn at scale (window pixels per frame pixel), drawn nothing.
    virtual TextExtent MeasureText(const KitColour& colour, const char* text, double scale) = 0;
    // Draws text onto pixels (this frame's target, or the check's frame composed whole)
    // with its top left corner at window pixel (x, y), clipped to clip.
    virtual void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                          const KitColour& colour, const char* text) = 0;
    // Sends the target to the screen: whole (rects null), or rects[0 .. count - 1] in
    // window pixels (count 0: nothing changed, which a platform may still commit).
    virtual bool SendFrame(const DamageRect* rects, int count) = 0;
    // For the every-frame check: pixels of the platform's own of width x height to compose
    // the whole frame on, where its text drawing cannot reach plain memory; none (the
    // default): the picture's own.
    virtual PicturePixels CheckPixels(int width, int height)
    {
        static_cast<void>(width);
        static_cast<void>(height);
        return PicturePixels{};
    }
    // For the every-frame check: the screen read back, where the platform can; none (the
    // default): the target as the rectangles sent made it.
    virtual PicturePixels ReadScreen() { return PicturePixels{}; }
    // Waits until the platform's drawing onto pixels it handed over is done, before they
    // are read (GDI batches its calls).
    virtual void FinishDrawing() {}
    // The platform's words for why the last call failed.
    virtual std::string LastError() = 0;

    // Input.
    // Whether the window has the keyboard focus.
    virtual bool HasFocus() = 0;
    // Fills state with the keys down now by Windows virtual-key code, high bit while
    // down; false when the platform cannot tell.
    virtual bool ReadKeysDown(std::uint8_t state[256]) = 0;

    // A modal, topmost box with an OK button; returns when dismissed, with the button's
    // number (1 for OK), or 0 when it could not be shown (said in the kit's log).
    virtual int ShowMessageBox(const char* text, const char* title) = 0;
};
