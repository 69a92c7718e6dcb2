#pragma once
// A core without a window, for tests, benchmarks and tools: a scripted clock and
// keyboard, an in-memory frame buffer, a record of every text and message box,
// and the platform's own image decoding, as its desktop or web core has it.

#include "kit/KitCore.h"
#include "kit/headless/HeadlessScreen.h"

#include <cstdint>
#include <string>
#include <vector>

class HeadlessCore : public KitCore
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

    HeadlessCore() = default;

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
    // Long runs switch the record of texts off so that it does not grow.
    void SetRecordTexts(bool record) { recordTexts = record; }
    // Every Update from Initialise on shows the frame on the screen (see HeadlessScreen).
    void SetShowFrames(bool partial, bool check)
    {
        showFrames = true;
        showPartial = partial;
        showCheck = check;
    }
    const HeadlessScreen& Screen() const { return screen; }

    // Inspection.
    const std::vector<TextCall>& TextCalls() const { return textCalls; }
    const std::vector<MessageCall>& MessageCalls() const { return messageCalls; }
    void ClearTextCalls() { textCalls.clear(); }
    int UpdateCount() const { return updates; }
    bool CloseRequested() const { return closed; }
    bool FPSDisplayOn() const { return fpsShown; }
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }
    const std::vector<std::uint8_t>& FrameBuffer() const { return frameBuffer; }

    bool Initialise(int* width, int* height, bool fullscreen, int renderer, int sound,
                    int input) override;
    std::uint8_t* GetScreenPointer() override;
    bool SetFPSDisplay(bool show, int x, int y) override;
    bool Update() override;
    std::uint32_t GetTime() override { return time; }
    bool GetKeyboardData(KeyboardData* keyboard) override;
    bool Close() override;
    bool RenderText(int x, int y, const KitColour& colour, const char* text) override;
    bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                     int* height) override;
    void UserMessage(const char* text, const char* title, int buttons, int* answer) override;
    void FrameChanged(const KitRect* rects, int count) override { screen.Report(rects, count); }

private:
    HeadlessScreen screen;
    bool showFrames = false;
    bool showPartial = true;
    bool showCheck = false;
    std::vector<std::uint8_t> frameBuffer;
    std::vector<std::uint32_t> frameTimes;
    std::size_t nextFrameTime = 0;
    bool scripted = false;
    std::uint32_t time = 0;
    std::uint8_t keys[256] = {};
    bool focus = true;
    bool failInitialise = false;
    bool initialised = false;
    bool closed = false;
    bool fpsShown = false;
    bool recordTexts = true;
    int forcedWidth = 0;
    int forcedHeight = 0;
    int screenWidth = 0;
    int screenHeight = 0;
    int updates = 0;
    std::vector<TextCall> textCalls;
    std::vector<MessageCall> messageCalls;
};
