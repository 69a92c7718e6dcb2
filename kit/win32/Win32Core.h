#pragma once
// The kit's core on the Windows API alone: a window whose client area shows the frame
// buffer through GDI, texts drawn by GDI over it, images from the Windows Imaging
// Component, the keyboard by virtual-key code and Windows' message box. The loop is the
// shared window loop's; this file holds Windows' primitives under it.

#include "kit/present/PresentCheck.h"
#include "kit/window/WindowCore.h"

#include "kit/win32/WindowsApi.h"

#include <cstdint>
#include <string>

class Win32Core final : public WindowCore
{
public:
    Win32Core();
    ~Win32Core() override;

private:
    std::uint64_t Ticks() override;
    std::uint64_t TicksPerSecond() override;
    std::string Option(const char* name) override;
    bool OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts) override;
    bool OpenFrames(const std::uint8_t* frame) override;
    void PrepareText(const char* text, const KitColour& colour) override;
    bool SetFullscreen(bool on) override;
    void CloseWindow() override;
    void PumpEvents() override;
    bool WaitForEvent() override;
    void WaitForNextFrame(std::uint64_t sleepMs) override;
    bool BeginFrame(const std::uint8_t* frame) override;
    TextBox MeasureText(int x, int y, const KitColour& colour, const char* text) override;
    void PaintText(int x, int y, const KitColour& colour, const char* text) override;
    bool ShowFrame() override;
    std::string LastError() override;
    bool HasFocus() override;
    bool ReadKeysDown(std::uint8_t state[256]) override;
    int ShowMessageBox(const char* text, const char* title) override;

    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void FocusGained();
    bool Fail(const std::string& what);
    // A memory DC with a DIB of the frame's size and layout selected, and its release.
    HDC MakeFrameDc(HBITMAP* bitmap, HGDIOBJ* oldBitmap, std::uint8_t** bits);
    static void FreeFrameDc(HDC* dc, HBITMAP* bitmap, HGDIOBJ oldBitmap, HGDIOBJ oldFont,
                            std::uint8_t** bits);
    void CheckFrame();

    HINSTANCE instance = nullptr;
    HWND window = nullptr;
    ATOM windowClass = 0;
    // The frame and its texts are composed in a memory DC and shown with one BitBlt, so
    // that no frame reaches the screen without its texts.
    HDC composeDc = nullptr;
    HBITMAP composeBitmap = nullptr;
    HGDIOBJ composeOldBitmap = nullptr;
    std::uint8_t* composeBits = nullptr;
    HFONT font = nullptr;
    HGDIOBJ composeOldFont = nullptr;
    // A text in UTF-16 for GDI's wide calls, kept for its capacity, so that drawing the
    // same texts every frame allocates nothing.
    std::wstring wideText;
    bool timerResolutionSet = false;

    // KIT_PRESENT_CHECK: every frame, the screen the sent rectangles make is compared
    // with the frame composed whole in a second bitmap.
    PresentCheck check;
    HDC wholeDc = nullptr;
    HBITMAP wholeBitmap = nullptr;
    HGDIOBJ wholeOldBitmap = nullptr;
    HGDIOBJ wholeOldFont = nullptr;
    std::uint8_t* wholeBits = nullptr;
};
