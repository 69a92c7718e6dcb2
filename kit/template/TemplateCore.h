#pragma once
// The core a new platform starts from: every primitive the shared window loop asks of a
// platform (WindowPlatform.h), stubbed. It builds and runs as it stands, and says in the
// kit's log what it lacks: with no window to open, Initialise fails in words, and the
// kit ends the run as on a desktop without a display. Copy it to kit/<platform>/ and
// fill in each primitive with the platform's own call.

#include "kit/window/WindowCore.h"

#include <cstdint>
#include <string>

class TemplateCore final : public WindowCore
{
public:
    TemplateCore();
    ~TemplateCore() override;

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
    bool TargetPixels(PicturePixels* pixels, const char** whyWhole) override;
    TextExtent MeasureText(const KitColour& colour, const char* text, double scale) override;
    void DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                  const KitColour& colour, const char* text) override;
    bool SendFrame(const DamageRect* rects, int count) override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;
};
