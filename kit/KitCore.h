#pragma once
// The platform kit's one interface. The program reaches the kit only through
// this header; it cannot tell which core (SDL, Win32, web or headless) carries it.

#include <cstdint>

// 256 one-byte flags by Windows virtual-key code, 1 while the key is down.
struct KeyboardData
{
    std::uint8_t keys[256];
};

// Bytes in memory order blue, green, red, alpha.
struct KitColour
{
    std::uint8_t blue;
    std::uint8_t green;
    std::uint8_t red;
    std::uint8_t alpha;
};

// A rectangle of the frame buffer: columns x to x + width - 1, rows y to y + height - 1.
struct KitRect
{
    int x;
    int y;
    int width;
    int height;
};

namespace VirtualKey
{
constexpr int Escape = 27;
constexpr int Return = 13;
constexpr int Space = 32;
}

class KitCore
{
public:
    KitCore() = default;
    KitCore(const KitCore&) = delete;
    KitCore& operator=(const KitCore&) = delete;
    virtual ~KitCore() = default;

    // Opens the window. Windowed, the size got is written back through width and height.
    virtual bool Initialise(int* width, int* height, bool fullscreen, int renderer, int sound,
                            int input) = 0;
    // Frame buffer: width x height pixels, 4 bytes each (B, G, R, unused), no row gaps.
    // Null before a successful Initialise.
    virtual std::uint8_t* GetScreenPointer() = 0;
    virtual bool SetFPSDisplay(bool show, int x, int y) = 0;
    // Shows the frame buffer under the texts asked for since the last Update and handles
    // window events; false once the run ends.
    virtual bool Update() = 0;
    // Milliseconds since the kit started, standing still while the run is paused.
    virtual std::uint32_t GetTime() = 0;
    virtual bool GetKeyboardData(KeyboardData* keyboard) = 0;
    virtual bool Close() = 0;
    // Drawn over the shown frame, never into the frame buffer.
    virtual bool RenderText(int x, int y, const KitColour& colour, const char* text) = 0;
    // On success hands over a new[] array of width x height B, G, R, A pixels.
    // On failure hands over nothing and returns false.
    virtual bool LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                             int* height) = 0;
    // Modal box; buttons 0 is a single OK button; answer may be null.
    virtual void UserMessage(const char* text, const char* title, int buttons, int* answer) = 0;
    // Optional: the frame buffer may differ from the frame shown at the last Update only
    // inside these rectangles (count 0: nowhere). Calls before one Update add up; the
    // next Update may then show the rectangles without searching the frame for changes.
    // A frame without a call is searched. A kit is free to ignore it.
    virtual void FrameChanged(const KitRect* rects, int count)
    {
        static_cast<void>(rects);
        static_cast<void>(count);
    }

    // True once Initialise has failed: the kit then ends the process with a failure status.
    bool StartFailed() const { return startFailed; }

protected:
    bool startFailed = false;
};

// What the program tells the kit of itself, once, at the kit's entry, before anything of
// the kit runs: the kit names no program of its own.
struct KitProgram
{
    // Its name: the lines on stderr begin with it ("flock: ..."), and its state folder on
    // freedesktop systems has it ($XDG_STATE_HOME/flock).
    const char* name;
    // Its window's title and the log's heading; its state folder under Windows'
    // %LOCALAPPDATA% has it too.
    const char* title;
    // Its version, on the log's first line.
    const char* version;
};

// The program's record, defined beside AppMain.
const KitProgram& AppProgram();

// The record the kit goes by: the one SetKitProgram was handed, a neutral one ("kit")
// before.
const KitProgram& GetKitProgram();
void SetKitProgram(const KitProgram& program);

// The core the kit runs on; null (and a log entry) when none exists.
KitCore* GetKitCore();

// Installs the core that GetKitCore returns (null removes it).
void SetKitCore(KitCore* core);

// The kit's process entry: installs the core, calls AppMain once, tears down
// and closes the log. Returns the process exit status.
int RunKit(KitCore& core);

// The program's main routine, called once by the kit.
void AppMain();

// A failure the user must hear of, in the kit's own words: one line on stderr and one
// entry in the kit's log.
void KitLogError(const char* text);
