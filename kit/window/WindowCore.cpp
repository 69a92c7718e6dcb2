#include "kit/window/WindowCore.h"

#include "kit/KitLog.h"
#include "kit/OptionValue.h"
#include "kit/image/ImageDecoder.h"

#include <cstdio>
#include <cstring>

namespace
{
// Room in each queued text for the usual lengths, so that the first frames allocate once.
constexpr std::size_t kQueuedTextLength = 128;
constexpr KitColour kWhite{255, 255, 255, 255};
// Windows' virtual-key code of F11, the key that switches to the whole screen and back.
constexpr unsigned kF11Key = 0x7A;
const char kDigits[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};

}

WindowCore::WindowCore(const char* kitNameValue) : kitName(kitNameValue)
{
    queuedTexts.resize(kQueuedTextCapacity);
    for (QueuedText& queued : queuedTexts)
        queued.text.reserve(kQueuedTextLength);
}

const char* WindowCore::OptionOrNull(const char* name, std::string* storage)
{
    *storage = Option(name);
    return storage->empty() ? nullptr : storage->c_str();
}

std::uint64_t WindowCore::ElapsedMs(std::uint64_t fromTicks) const
{
    return fromTicks / ticksPerSecond * 1000u + fromTicks % ticksPerSecond * 1000u / ticksPerSecond;
}

bool WindowCore::Initialise(int* width, int* height, bool fullscreen, int, int, int)
{
    if (opened)
        return true;
    if (!clockStarted)
    {
        ticksPerSecond = TicksPerSecond();
        if (ticksPerSecond == 0)
            ticksPerSecond = 1;
        runClock.Start(Ticks());
        clockStarted = true;
    }
    if (*width <= 0 || *height <= 0)
    {
        KitLog::Error("cannot open the window: its size (" + std::to_string(*width) + " x " +
                      std::to_string(*height) + ") is empty");
        startFailed = true;
        return false;
    }
    if (!OpenWindow(width, height, fullscreen, &facts))
    {
        startFailed = true;
        return false;
    }
    if (*width <= 0 || *height <= 0)
    {
        KitLog::Error("cannot open the window: its client area is empty");
        startFailed = true;
        return false;
    }
    screenWidth = *width;
    screenHeight = *height;
    wholeScreen = fullscreen;
    frameBuffer.assign(static_cast<std::size_t>(screenWidth) *
                           static_cast<std::size_t>(screenHeight) * 4,
                       0);
    // The diagnostic options are read once, here, for every core; a value not understood
    // is said in the log with what was taken instead.
    std::string value;
    const bool partialAllowed =
        DamagePresenter::PartialAllowed(OptionOrNull(DamagePresenter::kPartialOption, &value));
    OptionValue::SayIfNotUnderstood(DamagePresenter::kPartialOption,
                                    OptionOrNull(DamagePresenter::kPartialOption, &value),
                                    partialAllowed);
    checked = PresentCheck::Wanted(OptionOrNull(PresentCheck::kOption, &value));
    OptionValue::SayIfNotUnderstood(PresentCheck::kOption,
                                    OptionOrNull(PresentCheck::kOption, &value), checked);
    FrameWay way;
    if (!OpenFrames(frameBuffer.data(), &way))
    {
        startFailed = true;
        return false;
    }
    presenter.Open(partialAllowed ? way.wholeReason : DamagePresenter::kPartialOffReason,
                   facts.where, way.how);
    picture.Open(frameBuffer.data(), screenWidth, screenHeight, checked);
    // The readout's label and digits are made ready now, so that no frame renders them
    // or allocates for them.
    PrepareText(FrameRateCounter::kLabel, kWhite);
    for (const char* digit : kDigits)
        PrepareText(digit, kWhite);

    if (steppedClock.Configure(OptionOrNull(SteppedClock::kOption, &value)))
        KitLog::Info(steppedClock.Describe());
    else if (OptionOrNull(SteppedClock::kOption, &value))
        KitLog::Info(std::string(SteppedClock::kOption) + " is '" + KitLog::Cut(value) +
                     "', which is not STEP or STEP,STOP in whole milliseconds: the clock runs "
                     "as usual");
    pacing = OptionValue::Boolean(OptionOrNull(kPacingOption, &value), true);
    OptionValue::SayIfNotUnderstood(kPacingOption, OptionOrNull(kPacingOption, &value), pacing);
    figures.Start(ticksPerSecond);
    pacer.Start(ticksPerSecond, facts.refreshHz, Ticks());
    opened = true;
    running = true;
    std::string paced;
    if (facts.pacedBy)
        paced = std::string("paced by ") + facts.pacedBy;
    else if (pacing)
        paced = "paced to " + std::to_string(pacer.RefreshHz()) + " Hz";
    else
        paced = std::string("unpaced (") + kPacingOption + " is 0)";
    KitLog::Info(facts.name + " " + std::to_string(screenWidth) + " x " +
                 std::to_string(screenHeight) + (facts.where.empty() ? "" : " ") + facts.where +
                 ", " + paced);
    return true;
}

std::uint8_t* WindowCore::GetScreenPointer()
{
    return opened ? frameBuffer.data() : nullptr;
}

bool WindowCore::SetFPSDisplay(bool show, int x, int y)
{
    frameRate.Show(show, x, y);
    return true;
}

bool WindowCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    if (!text || *text == '\0' || queuedCount == queuedTexts.size())
        return false;
    QueuedText& queued = queuedTexts[queuedCount++];
    queued.x = x;
    queued.y = y;
    queued.colour = colour;
    queued.text.assign(text);
    return true;
}

void WindowCore::PlaceText(int x, int y, const KitColour& colour, const char* text, int* advance)
{
    const TextBox box = picture.Box(x, y, MeasureText(colour, text, picture.Scale()));
    if (advance)
        *advance = box.advance;
    // A text looks the same as the last frame's in its place when its string and colour are
    // the same.
    const std::uint32_t packed = static_cast<std::uint32_t>(colour.blue) |
                                 static_cast<std::uint32_t>(colour.green) << 8 |
                                 static_cast<std::uint32_t>(colour.red) << 16 |
                                 static_cast<std::uint32_t>(colour.alpha) << 24;
    presenter.AddText(box.covers, packed, text, std::strlen(text));
    if (placedCount < DamagePresenter::kMaxTexts)
        placed[placedCount++] = PlacedText{x, y, colour, text};
}

void WindowCore::PlaceReadout()
{
    // The label and each digit are texts of their own, so that a new rate renders
    // nothing: the font's digits are all equally wide, and only a kerned pair of them may
    // stand a pixel apart from where a rendering of the whole line would put it.
    const int y = frameRate.Y();
    int advance = 0;
    PlaceText(frameRate.X(), y, kWhite, FrameRateCounter::kLabel, &advance);
    int column = frameRate.X() + advance;
    for (const char* digit = frameRate.Digits(); *digit >= '0' && *digit <= '9'; ++digit)
    {
        PlaceText(column, y, kWhite, kDigits[*digit - '0'], &advance);
        column += advance;
    }
}

bool WindowCore::Present(std::uint64_t now)
{
    PicturePixels target;
    const char* whyWhole = nullptr;
    if (!TargetPixels(&target, &whyWhole))
        return false;
    picture.Begin(target, whyWhole);
    placedCount = 0;
    if (frameRate.Shown())
        PlaceReadout();
    for (std::size_t i = 0; i < queuedCount; ++i)
    {
        const QueuedText& queued = queuedTexts[i];
        PlaceText(queued.x, queued.y, queued.colour, queued.text.c_str(), nullptr);
    }
    // Only the texts that changed, or under which pixels changed, are drawn again.
    presenter.SettleTexts();
    picture.TextsSettled();
    for (int i = 0; i < placedCount; ++i)
    {
        if (presenter.TextDrawn(i))
            DrawText(target, picture.WindowX(placed[i].x), picture.WindowY(placed[i].y),
                     picture.Clip(), placed[i].colour, placed[i].text);
    }
    const bool sent = picture.SendWhole() ? SendFrame(nullptr, 0)
                                          : SendFrame(picture.SendRects(), picture.SendCount());
    if (!sent)
    {
        picture.End();
        return false;
    }
    if (picture.Checking())
    {
        const PicturePixels whole = picture.ComposeWhole(CheckPixels(target.width, target.height));
        for (int i = 0; i < placedCount; ++i)
            DrawText(whole, picture.WindowX(placed[i].x), picture.WindowY(placed[i].y),
                     picture.Clip(), placed[i].colour, placed[i].text);
        FinishDrawing();
        // The fourth byte of a pixel is never shown.
        picture.Compare(ReadScreen(), 0x00FFFFFFu);
    }
    if (picture.NewPlace())
        SayNewPlace();
    picture.End();
    steppedClock.FrameShown();
    figures.FrameShown(ElapsedMs(now - runClock.StartedAt()));
    return true;
}

void WindowCore::SayNewPlace()
{
    char scale[32];
    std::snprintf(scale, sizeof scale, "%.3g", picture.Scale());
    std::string soon;
    if (resizedAt != 0)
        soon = ", " + std::to_string(ElapsedMs(Ticks() - resizedAt)) + " ms after the resize";
    KitLog::Info("frames shown in " + std::to_string(picture.Scaler().WindowWidth()) + " x " +
                 std::to_string(picture.Scaler().WindowHeight()) +
                 " window pixels, the frame at " + scale + " : 1" + soon);
    resizedAt = 0;
}

void WindowCore::WindowResized(int width, int height)
{
    presenter.PresentWholeNext();
    // A change that leaves the pixels' size as shown is no new size to time.
    if (resizedAt == 0 &&
        (width != picture.Scaler().WindowWidth() || height != picture.Scaler().WindowHeight()))
        resizedAt = Ticks();
}

bool WindowCore::Fail(const std::string& what)
{
    KitLog::Error(what + ": " + LastError());
    return false;
}

void WindowCore::FrameChanged(const KitRect* rects, int count)
{
    presenter.Report(rects, count);
}

bool WindowCore::Update()
{
    ++updates;
    if (!opened)
        return false;
    // One reading of the clock serves the frame's figures and its count; the figures read
    // it again only around the waits.
    const std::uint64_t entered = Ticks();
    figures.EnterUpdate(entered);
    if (running && !Present(entered))
    {
        KitLog::Error("cannot show the frame: " + LastError());
        running = false;
    }
    queuedCount = 0;
    if (running)
        PumpEvents();
    if (running && wholeScreenAsked)
        SwitchFullscreen();
    std::uint64_t waited = 0;
    if (minimised)
    {
        // Nothing is shown while out of sight: sleep in the platform's event wait.
        const std::uint64_t waitStart = Ticks();
        while (running && minimised)
        {
            if (!WaitForEvent())
                running = false;
        }
        const std::uint64_t back = Ticks();
        pacer.Restart(back);
        waited = back - waitStart;
    }
    keys.EventBoundary();
    if (running)
        frameRate.CountFrame(steppedClock.On() ? steppedClock.Now() : ElapsedMs(entered));
    const std::uint64_t left = Ticks();
    figures.LeaveUpdate(left, waited);
    if (!running)
        return false;
    WaitForNextFrame(pacing && !facts.pacedBy ? pacer.WaitMs(left) : 0);
    figures.ReturnToProgram(Ticks());
    return running;
}

std::uint32_t WindowCore::GetTime()
{
    if (!clockStarted)
        return 0;
    if (steppedClock.On())
        return steppedClock.Now();
    return static_cast<std::uint32_t>(ElapsedMs(runClock.Elapsed(Ticks())));
}

void WindowCore::PauseClock()
{
    if (clockStarted)
        runClock.Pause(Ticks());
}

void WindowCore::ResumeClock()
{
    if (clockStarted)
        runClock.Resume(Ticks());
}

void WindowCore::WindowHidden(bool hidden)
{
    if (hidden == minimised)
        return;
    minimised = hidden;
    if (hidden)
        PauseClock();
    else
        ResumeClock();
    // The kit time in both entries shows that the clock stood still meanwhile.
    KitLog::Info(std::string(hidden ? facts.hiddenWords : facts.shownWords) + " at kit time " +
                 std::to_string(GetTime()) + " ms");
}

void WindowCore::KeyPressed(unsigned virtualKey, bool repeat, bool altDown)
{
    keys.Pressed(virtualKey, repeat);
    if (!repeat && (virtualKey == kF11Key || (virtualKey == VirtualKey::Return && altDown)))
        wholeScreenAsked = true;
}

void WindowCore::FullscreenChanged(bool on, const char* by)
{
    if (on == wholeScreen)
        return;
    wholeScreen = on;
    presenter.PresentWholeNext();
    KitLog::Info(std::string(on ? "whole screen" : "back in the window") +
                 (by ? std::string(" by ") + by : std::string()) + " at kit time " +
                 std::to_string(GetTime()) + " ms");
}

void WindowCore::SwitchFullscreen()
{
    wholeScreenAsked = false;
    const bool on = !wholeScreen;
    // The log says how soon the frame shows at the new size.
    const std::uint64_t asked = Ticks();
    if (!SetFullscreen(on))
    {
        Fail(std::string("cannot ") + (on ? "go onto the whole screen" : "leave the whole screen"));
        return;
    }
    if (resizedAt == 0)
        resizedAt = asked;
    FullscreenChanged(on, nullptr);
}

bool WindowCore::GetKeyboardData(KeyboardData* keyboard)
{
    std::uint8_t state[256];
    if (!opened || !HasFocus() || !ReadKeysDown(state))
    {
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
        keys.Forget();
        return true;
    }
    keys.Fill(state, keyboard->keys);
    return true;
}

bool WindowCore::Close()
{
    running = false;
    return true;
}

bool WindowCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                             int* height)
{
    return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                     ImageDecoder::Report::StderrAndLog);
}

void WindowCore::UserMessage(const char* text, const char* title, int, int* answer)
{
    // The clock stands still while the box waits for the user.
    PauseClock();
    const int pressed = ShowMessageBox(text, title);
    ResumeClock();
    // The keys that dismissed the box are no input for the program.
    keys.Forget();
    if (answer)
        *answer = pressed;
}

void WindowCore::Shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    const std::uint64_t runMs = clockStarted ? ElapsedMs(Ticks() - runClock.StartedAt()) : 0;
    if (figures.FramesShown() > 0)
        KitLog::Info(presenter.Figures());
    if (!picture.CheckFigures().empty())
        KitLog::Info(picture.CheckFigures());
    CloseWindow();
    opened = false;
    KitLog::Close(figures.Summary(runMs, kitName));
}
