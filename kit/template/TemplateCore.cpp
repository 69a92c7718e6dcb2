/*
 * Fills each primitive of the window core with the standard library or a refusal. The clock, the
 * settings and the frame wait really work. The calls that would open a window, show frames, wait
 * for events or show a message box log what is lacking and return false or 0, while the rest do
 * nothing or return an empty result. The class keeps no state of its own.
 */
#include "kit/template/TemplateCore.h"

#include "kit/KitLog.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{
// What each stub says: the primitive's part of the kit, and that this platform lacks it.
std::string NotAvailable(const char* what)
{
    return std::string(what) + ": not available on this platform";
}
}

TemplateCore::TemplateCore() : WindowCore("the template core")
{
}

TemplateCore::~TemplateCore()
{
    // Runs here rather than in the base destructor, where virtual calls would no longer reach this
    // class's primitives.
    Shutdown();
}

// The standard library's steady clock stands in for the platform's counter.
std::uint64_t TemplateCore::Ticks()
{
    // Ticks are whole microseconds, so this cast and TicksPerSecond must change together: 2.5 s
    // apart reads as 2500000 ticks, and dividing by 1000000 gives the seconds back.
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

std::uint64_t TemplateCore::TicksPerSecond()
{
    return 1000000;
}

// The environment stands in for the platform's own settings.
std::string TemplateCore::Option(const char* name)
{
    const char* value = std::getenv(name);
    // An unset variable gives a null pointer, which std::string must not be built from; unset and
    // empty therefore look the same to the caller.
    return value ? value : "";
}

bool TemplateCore::OpenWindow(int*, int*, bool, WindowFacts*)
{
    KitLog::Error(NotAvailable("cannot open the window: a window"));
    return false;
}

bool TemplateCore::OpenFrames(const std::uint8_t*, FrameWay*)
{
    KitLog::Error(NotAvailable("cannot show frames: a frame on the screen"));
    return false;
}

void TemplateCore::PrepareText(const char*, const KitColour&)
{
}

bool TemplateCore::SetFullscreen(bool)
{
    return false;
}

void TemplateCore::CloseWindow()
{
}

void TemplateCore::PumpEvents()
{
}

bool TemplateCore::WaitForEvent()
{
    KitLog::Error(NotAvailable("cannot wait for the window's events: events"));
    return false;
}

void TemplateCore::WaitForNextFrame(std::uint64_t sleepMs)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
}

bool TemplateCore::TargetPixels(PicturePixels*, const char**)
{
    return false;
}

TextExtent TemplateCore::MeasureText(const KitColour&, const char*, double)
{
    return TextExtent{};
}

void TemplateCore::DrawText(const PicturePixels&, int, int, const DamageRect&, const KitColour&,
                            const char*)
{
}

bool TemplateCore::SendFrame(const DamageRect*, int)
{
    return false;
}

std::string TemplateCore::LastError()
{
    return NotAvailable("a screen");
}

bool TemplateCore::HasFocus()
{
    return false;
}

bool TemplateCore::ReadKeysDown(std::uint8_t state[256])
{
    // Cleared even though the call fails, so a caller's array never keeps stale keys.
    std::memset(state, 0, 256);
    return false;
}

int TemplateCore::ShowMessageBox(const char* text, const char* title)
{
    KitLog::Error(std::string("cannot show the message box \"") + title + "\" (" + text +
                  "): " + NotAvailable("a message box"));
    return 0;
}
