/*
 * Runs the kit's core calls from scripted state in memory. Initialise sizes the frame buffer, the
 * program draws through GetScreenPointer, and Update counts the call, shows the frame if a screen
 * is open, then moves the scripted clock or returns false. Settings for size, failure and shown
 * frames take effect at the next Initialise, while keys, focus and times act at once.
 */
#include "kit/headless/HeadlessCore.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <cstring>
#include <utility>

void HeadlessCore::SetFrameTimes(std::vector<std::uint32_t> times)
{
    frameTimes = std::move(times);
    // A new script starts from its first time; an empty one makes the next Update return false.
    nextFrameTime = 0;
    scripted = true;
}

void HeadlessCore::SetKey(int virtualKey, bool down)
{
    if (virtualKey >= 0 && virtualKey < 256)
        keys[virtualKey] = down ? 1 : 0;
}

void HeadlessCore::SetScreenSize(int width, int height)
{
    forcedWidth = width;
    forcedHeight = height;
}

bool HeadlessCore::Initialise(int* width, int* height, bool, int, int, int)
{
    if (failInitialise || *width <= 0 || *height <= 0)
    {
        KitLog::Error("cannot open the screen: no display");
        startFailed = true;
        return false;
    }
    if (forcedWidth > 0)
        *width = forcedWidth;
    if (forcedHeight > 0)
        *height = forcedHeight;
    screenWidth = *width;
    screenHeight = *height;
    // Zeroed, four bytes a pixel: 640 by 480 takes 1,228,800. The storage may move, so a pointer
    // fetched earlier must be fetched again.
    frameBuffer.assign(static_cast<std::size_t>(screenWidth) *
                           static_cast<std::size_t>(screenHeight) * 4,
                       0);
    initialised = true;
    if (showFrames)
        screen.Open(screenWidth, screenHeight, showPartial, showCheck);
    return true;
}

std::uint8_t* HeadlessCore::GetScreenPointer()
{
    return initialised ? frameBuffer.data() : nullptr;
}

bool HeadlessCore::SetFPSDisplay(bool show, int, int)
{
    fpsShown = show;
    return true;
}

bool HeadlessCore::Update()
{
    ++updates;
    // Comes before the tests below, so the last frame is shown even when this call returns false.
    if (screen.Opened())
        screen.Show(frameBuffer.data());
    if (closed)
        return false;
    if (scripted)
    {
        // Times 0 and 16 give two true returns; the third call returns false with the clock still
        // at 16.
        if (nextFrameTime == frameTimes.size())
            return false;
        time = frameTimes[nextFrameTime++];
    }
    return true;
}

bool HeadlessCore::GetKeyboardData(KeyboardData* keyboard)
{
    // Without focus the keys read as up, but the scripted ones are kept until it returns.
    if (focus)
        std::memcpy(keyboard->keys, keys, sizeof keys);
    else
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
    return true;
}

bool HeadlessCore::Close()
{
    closed = true;
    return true;
}

bool HeadlessCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    if (recordTexts)
        textCalls.push_back(TextCall{x, y, colour, text, updates});
    screen.QueueText(x, y, colour, text);
    return true;
}

bool HeadlessCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                     ImageDecoder::Report::LogOnly);
}

void HeadlessCore::UserMessage(const char* text, const char* title, int buttons, int* answer)
{
    messageCalls.push_back(MessageCall{text, title, buttons});
    if (answer)
        *answer = 1;
}
