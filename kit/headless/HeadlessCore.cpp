/*
 * Answers the window loop's platform calls from values set beforehand and from memory, so a run
 * needs no display, real clock or keyboard. The setters fill in sizes, keys, options and frame
 * times, and the primitives WindowCore calls read them back. Pixels and texts go to the
 * HeadlessScreen member. The public overrides note the call for later inspection and then pass it
 * to WindowCore, except LoadTexture, which goes to ImageDecoder.
 */
#include "kit/headless/HeadlessCore.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <cstring>
#include <utility>

HeadlessCore::HeadlessCore() : WindowCore("the headless kit")
{
}

HeadlessCore::~HeadlessCore()
{
    // Called here rather than left to the base destructor: virtual calls made during it still
    // reach this class's overrides, and the screen and the options still exist.
    Shutdown();
}

void HeadlessCore::SetFrameTimes(std::vector<std::uint32_t> times)
{
    frameTimes = std::move(times);
    nextFrameTime = 0;
    // Set for an empty list too, so that the first PumpEvents then ends the run.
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

void HeadlessCore::SetWindowSize(int width, int height)
{
    windowWidth = width;
    windowHeight = height;
}

void HeadlessCore::SetShowFrames(bool partial, bool check)
{
    SetOption(DamagePresenter::kPartialOption, partial ? "1" : "0");
    SetOption(PresentCheck::kOption, check ? "1" : "0");
}

std::string HeadlessCore::Option(const char* name)
{
    // An option that was never set and one set to empty text look the same to the caller.
    const auto found = options.find(name);
    return found == options.end() ? std::string() : found->second;
}

bool HeadlessCore::OpenWindow(int* width, int* height, bool, WindowFacts* windowFacts)
{
    if (failInitialise)
    {
        KitLog::Error("cannot open the screen: no display");
        return false;
    }
    if (forcedWidth > 0)
        *width = forcedWidth;
    if (forcedHeight > 0)
        *height = forcedHeight;
    windowFacts->name = "screen";
    windowFacts->where = "on the headless screen";
    return true;
}

bool HeadlessCore::OpenFrames(const std::uint8_t*, FrameWay* way)
{
    // Each side falls back to the frame's size separately: a window size of 800 x 0 gives 800
    // pixels across and the frame's height.
    screen.Open(windowWidth > 0 ? windowWidth : WindowCore::ScreenWidth(),
                windowHeight > 0 ? windowHeight : WindowCore::ScreenHeight(), Picture(),
                PresenterState());
    way->how = "(recorded)";
    return true;
}

void HeadlessCore::PumpEvents()
{
    if (!scripted)
        return;
    // With the times 0 and 16, the first two calls set the clock to them and the third ends the
    // run, leaving the clock at 16.
    if (nextFrameTime == frameTimes.size())
    {
        EndRun();
        return;
    }
    time = frameTimes[nextFrameTime++];
}

bool HeadlessCore::TargetPixels(PicturePixels* pixels, const char**)
{
    *pixels = screen.Pixels();
    return true;
}

TextExtent HeadlessCore::MeasureText(const KitColour&, const char* text, double scale)
{
    return HeadlessScreen::Measure(text, scale);
}

void HeadlessCore::DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                            const KitColour& colour, const char* text)
{
    screen.Draw(onto, x, y, clip, colour, text);
}

bool HeadlessCore::SendFrame(const DamageRect* rects, int count)
{
    screen.Sent(rects, count);
    return true;
}

bool HeadlessCore::ReadKeysDown(std::uint8_t state[256])
{
    // A key that is down is reported by the high bit of its byte, not by the 1 that SetKey stores.
    for (int key = 0; key < 256; ++key)
        state[key] = keys[key] ? 0x80 : 0;
    return true;
}

int HeadlessCore::ShowMessageBox(const char*, const char*)
{
    return 1;
}

bool HeadlessCore::SetFPSDisplay(bool show, int x, int y)
{
    // Noted before the base is asked, so FPSDisplayOn tells the last request, even when the base
    // returns false.
    fpsShown = show;
    return WindowCore::SetFPSDisplay(show, x, y);
}

bool HeadlessCore::Close()
{
    closed = true;
    return WindowCore::Close();
}

bool HeadlessCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    // The record comes before the base call and copies the text, so it holds each text asked for,
    // whatever the base returns, and the caller may reuse its buffer.
    if (recordTexts)
        textCalls.push_back(TextCall{x, y, colour, text, UpdateCount()});
    return WindowCore::RenderText(x, y, colour, text);
}

bool HeadlessCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                     ImageDecoder::Report::LogOnly);
}

void HeadlessCore::UserMessage(const char* text, const char* title, int buttons, int* answer)
{
    // Message boxes are recorded even while the record of texts is switched off.
    messageCalls.push_back(MessageCall{text, title, buttons});
    WindowCore::UserMessage(text, title, buttons, answer);
}
