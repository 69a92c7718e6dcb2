#pragma once
// kit/headless/: a core without a window, for tests, benchmarks and tools, on the shared
// window loop users run: a scripted clock (each Update moves it to the next scripted
// time) and keyboard, a memory screen that the shared window picture draws on (see
// HeadlessScreen), a record of every text and message box, and the platform's own image
// decoding, as its desktop or web core has it.

#include "kit/headless/HeadlessScreen.h"
#include "kit/window/WindowCore.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class HeadlessCore : public WindowCore
{
public:
    struct TextCall
    {
        int x;
        int y;
        KitColour colour;
        std::string text;
        int frame;  // number of Update calls before the text was asked for
    };
    struct MessageCall
    {
        std::string text;
        std::string title;
        int buttons;
    };

    HeadlessCore();
    ~HeadlessCore() override;

    // Scripting.
    // Each Update moves the clock to the next of these times; after the last one
    // Update returns false. Without a script the clock stays where SetTime put it.
    void SetFrameTimes(std::vector<std::uint32_t> times);
    void SetTime(std::uint32_t milliseconds) { time = milliseconds; }
    void SetKey(int virtualKey, bool down);
    void SetFocus(bool hasFocus) { focus = hasFocus; }
    // Makes the next Initialise fail, as a missing display would.
    void FailInitialise(bool fail) { failInitialise = fail; }
    // The size Initialise writes back; 0 keeps the size asked for.
    void SetScreenSize(int width, int height);
    // The screen's own size in pixels, where the frame is shown scaled (0: the frame's).
    void SetWindowSize(int width, int height);
    // A diagnostic option, as an environment variable would set it on a desktop.
    void SetOption(const std::string& name, const std::string& value) { options[name] = value; }
    // Long runs switch the record of texts off so that it does not grow.
    void SetRecordTexts(bool record) { recordTexts = record; }
    // Frames are shown by changed rectangles (partial false: whole), checked against the
    // whole frame every frame (check); set before Initialise.
    void SetShowFrames(bool partial, bool check);
    const HeadlessScreen& Screen() const { return screen; }

    // Inspection.
    const std::vector<TextCall>& TextCalls() const { return textCalls; }
    const std::vector<MessageCall>& MessageCalls() const { return messageCalls; }
    void ClearTextCalls() { textCalls.clear(); }
    int UpdateCount() const { return static_cast<int>(Updates()); }
    bool CloseRequested() const { return closed; }
    bool FPSDisplayOn() const { return fpsShown; }
    int ScreenWidth() const { return WindowCore::ScreenWidth(); }
    int ScreenHeight() const { return WindowCore::ScreenHeight(); }
    const std::vector<std::uint8_t>& FrameBuffer() const { return FrameBufferStore(); }

    bool SetFPSDisplay(bool show, int x, int y) override;
    bool Close() override;
    bool RenderText(int x, int y, const KitColour& colour, const char* text) override;
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;
    void UserMessage(const char* text, const char* title, int buttons, int* answer) override;

protected:
    // The platform's primitives, open to a test's core that fails one of them on purpose.
    std::uint64_t Ticks() override { return time; }
    std::uint64_t TicksPerSecond() override { return 1000; }
    std::string Option(const char* name) override;
    bool OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts) override;
    bool OpenFrames(const std::uint8_t* frame, FrameWay* way) override;
    void PrepareText(const char*, const KitColour&) override {}
    bool SetFullscreen(bool) override { return true; }
    void CloseWindow() override {}
    void PumpEvents() override;
    bool WaitForEvent() override { return true; }
    void WaitForNextFrame(std::uint64_t) override {}
    bool TargetPixels(PicturePixels* pixels, const char** whyWhole) override;
    TextExtent MeasureText(const KitColour& colour, const char* text, double scale) override;
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override;
    bool SendFrame(const DamageRect* rects, int count) override;
    std::string LastError() override { return "the headless screen failed"; }
    bool HasFocus() override { return focus; }
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

private:
    HeadlessScreen screen;
    std::map<std::string, std::string> options;
    std::vector<std::uint32_t> frameTimes;
    std::size_t nextFrameTime = 0;
    bool scripted = false;
    std::uint32_t time = 0;
    std::uint8_t keys[256] = {};
    bool focus = true;
    bool failInitialise = false;
    bool closed = false;
    bool fpsShown = false;
    bool recordTexts = true;
    int forcedWidth = 0;
    int forcedHeight = 0;
    int windowWidth = 0;
    int windowHeight = 0;
    std::vector<TextCall> textCalls;
    std::vector<MessageCall> messageCalls;
};
