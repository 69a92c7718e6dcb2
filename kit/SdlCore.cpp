#include "kit/SdlCore.h"

#include "kit/DisplayWatch.h"
#include "kit/ImageDecoder.h"
#include "kit/KitLog.h"

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include <time.h>
#include <unistd.h>

namespace
{
constexpr std::size_t kTextCacheSize = 32;
constexpr std::size_t kQueuedTextCapacity = 64;
constexpr int kDefaultRefreshRate = 60;
constexpr const char* kFpsLabel = "FPS: ";
// "0" (as a hint, or an environment variable of the same name) shows every frame as soon
// as it is done, for measuring the kit; read when the window opens.
constexpr const char* kPacingHint = "KIT_FRAME_PACING";

// What the log's summary tells of a run beyond its frame count. The kit runs one core
// at a time, and opening the window starts the figures afresh.
struct RunFigures
{
    bool pacing = true;
    // From the process's start to the first frame on the screen; negative if unknown.
    double firstFrameAfterStartMs = -1.0;
    // Time inside Update, without its waits for the display's frame or while minimised.
    std::uint64_t updateTicks = 0;
    std::uint64_t updates = 0;
    // Time between an Update's return and the next call: the program's own frame work.
    std::uint64_t programTicks = 0;
    std::uint64_t programFrames = 0;
    std::uint64_t lastReturn = 0;
    bool returned = false;
};
RunFigures figures;

// Milliseconds since the process started, from the kernel's record of its start in
// clock ticks since boot (so to a tick, 10 ms); negative when that cannot be read.
double MillisecondsSinceProcessStart()
{
    std::FILE* stat = std::fopen("/proc/self/stat", "r");
    if (!stat)
        return -1.0;
    char line[1024];
    const std::size_t length = std::fread(line, 1, sizeof line - 1, stat);
    std::fclose(stat);
    line[length] = '\0';
    // The command name in parentheses may hold spaces; after it come fields 3, 4, ...
    // separated by single spaces, and field 22 is the start time.
    const char* field = std::strrchr(line, ')');
    for (int number = 2; field && number < 22; ++number)
        field = std::strchr(field + 1, ' ');
    timespec now{};
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (!field || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1.0;
    const double startMs =
        static_cast<double>(std::strtoull(field + 1, nullptr, 10)) * 1000.0 /
        static_cast<double>(ticksPerSecond);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6 -
           startMs;
}

const char kDigits[10][2] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
const KitColour kWhite{255, 255, 255, 255};

// Renders the readout's label and digits and blits each once onto the window surface
// (which the first frame then covers), so that SDL has its blit mappings ready too.
void PrepareFrameRate(TextCache& texts, SDL_Surface* target)
{
    auto prepare = [&](const char* text) {
        if (SDL_Surface* surface = texts.Get(text, kWhite))
            SDL_BlitSurface(surface, nullptr, target, nullptr);
    };
    prepare(kFpsLabel);
    for (const char* digit : kDigits)
        prepare(digit);
}

// The readout "FPS: n" from the cached label and one cached surface per digit, set
// side by side, so that a new rate renders nothing and allocates nothing. The font's
// digits are all equally wide; only a kerned pair of them may stand a pixel apart from
// where a rendering of the whole line would put it.
void DrawFrameRate(TextCache& texts, const char* text, int x, int y, SDL_Surface* target)
{
    SDL_Surface* label = texts.Get(kFpsLabel, kWhite);
    if (!label)
        return;
    SDL_Rect place{x, y, label->w, label->h};
    SDL_BlitSurface(label, nullptr, target, &place);
    x += label->w;
    for (const char* digit = text + std::strlen(kFpsLabel); *digit >= '0' && *digit <= '9';
         ++digit)
    {
        SDL_Surface* glyph = texts.Get(kDigits[*digit - '0'], kWhite);
        if (!glyph)
            return;
        SDL_Rect at{x, y, glyph->w, glyph->h};
        SDL_BlitSurface(glyph, nullptr, target, &at);
        x += glyph->w;
    }
}

bool IsFallbackDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

// Libraries print their own complaints while SDL probes its video drivers (libwayland's
// about XDG_RUNTIME_DIR where no Wayland session runs, for one). A failed start owes the
// user one line with the reason, so SDL starts with stderr diverted into a temporary
// file, whose text then goes to the log. Yields null, and diverts nothing, on failure.
std::FILE* DivertStderr(int* saved)
{
    std::fflush(stderr);
    std::FILE* capture = std::tmpfile();
    *saved = capture ? dup(STDERR_FILENO) : -1;
    if (*saved >= 0 && dup2(fileno(capture), STDERR_FILENO) >= 0)
        return capture;
    if (*saved >= 0)
        close(*saved);
    if (capture)
        std::fclose(capture);
    *saved = -1;
    return nullptr;
}

void RestoreStderr(std::FILE* capture, int saved)
{
    if (!capture)
        return;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::string text;
    char chunk[512];
    std::rewind(capture);
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, capture)) > 0;)
        text.append(chunk, got);
    std::fclose(capture);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        KitLog::Info("written to stderr while SDL started: " + text);
}
}

SdlCore::SdlCore() : texts(kTextCacheSize)
{
    queuedTexts.reserve(kQueuedTextCapacity);
}

SdlCore::~SdlCore()
{
    Shutdown();
}

bool SdlCore::Fail(const char* what)
{
    KitLog::Error(std::string(what) + ": " + SDL_GetError());
    startFailed = true;
    return false;
}

bool SdlCore::Initialise(int* width, int* height, bool fullscreen, int, int, int)
{
    if (window)
        return true;
    // The window surface without SDL's framebuffer acceleration is the cheapest way to
    // show a software frame buffer: no OpenGL context, no renderer threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    int savedStderr = -1;
    std::FILE* startOutput = DivertStderr(&savedStderr);
    const bool initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    RestoreStderr(startOutput, savedStderr);
    if (!initialised)
        return Fail("cannot open the window: no display available");
    sdlStarted = true;
    startTicks = SDL_GetTicks64();
    if (std::strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
        DisplayWatch::Install();

    // SDL falls back to a driver that shows nothing when there is no display; that is
    // only wanted when SDL_VIDEODRIVER asks for it.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    if (IsFallbackDriver(driver) && !(requested && *requested))
    {
        const char* display = std::getenv("DISPLAY");
        if (display && *display)
            SDL_SetError("SDL found only its %s video driver; the X display %s could not "
                         "be opened", driver, display);
        else
            SDL_SetError("SDL found only its %s video driver; DISPLAY is not set", driver);
        return Fail("cannot open the window: no display available");
    }

    const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN : 0;
    window = SDL_CreateWindow("Flock", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, *width,
                              *height, flags);
    if (!window)
        return Fail("cannot open the window");
    SDL_GetWindowSize(window, width, height);
    screenWidth = *width;
    screenHeight = *height;
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return Fail("cannot show the window's frame (is the display's colour depth 24 or 32 bits?)");

    frameBuffer.assign(static_cast<std::size_t>(screenWidth) *
                           static_cast<std::size_t>(screenHeight) * 4,
                       0);
    // The frame buffer's bytes are B, G, R and an unshown fourth: XRGB8888 in memory.
    frameSurface = SDL_CreateRGBSurfaceWithFormatFrom(frameBuffer.data(), screenWidth,
                                                      screenHeight, 32, screenWidth * 4,
                                                      SDL_PIXELFORMAT_RGB888);
    if (!frameSurface)
        return Fail("cannot wrap the frame buffer");
    SDL_SetSurfaceBlendMode(frameSurface, SDL_BLENDMODE_NONE);

    figures = RunFigures{};
    figures.pacing = SDL_GetHintBoolean(kPacingHint, SDL_TRUE) == SDL_TRUE;
    SDL_DisplayMode mode;
    int refreshRate = kDefaultRefreshRate;
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        refreshRate = mode.refresh_rate;
    frameInterval = SDL_GetPerformanceFrequency() / static_cast<std::uint64_t>(refreshRate);
    nextFrameDeadline = SDL_GetPerformanceCounter() + frameInterval;
    fpsWindowStart = SDL_GetTicks64();

    // The readout's label and digits are made ready now, so that no frame renders them
    // or allocates for them.
    if (texts.Open())
        PrepareFrameRate(texts, surface);
    running = true;
    KitLog::Info(std::string("window ") + std::to_string(screenWidth) + " x " +
                 std::to_string(screenHeight) + " on SDL's " + driver + " driver, " +
                 (figures.pacing ? "paced to " + std::to_string(refreshRate) + " Hz"
                                 : std::string("unpaced (") + kPacingHint + " is 0)"));
    return true;
}

std::uint8_t* SdlCore::GetScreenPointer()
{
    return window ? frameBuffer.data() : nullptr;
}

bool SdlCore::SetFPSDisplay(bool show, int x, int y)
{
    fpsShown = show;
    fpsX = x;
    fpsY = y;
    return true;
}

bool SdlCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    SDL_Surface* surface = texts.Get(text, colour);
    if (!surface)
        return false;
    queuedTexts.push_back(QueuedText{x, y, surface});
    return true;
}

bool SdlCore::Present()
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || SDL_BlitSurface(frameSurface, nullptr, target, nullptr) != 0)
        return false;
    if (fpsShown)
        DrawFrameRate(texts, fpsText, fpsX, fpsY, target);
    for (const QueuedText& text : queuedTexts)
    {
        SDL_Rect place{text.x, text.y, text.surface->w, text.surface->h};
        SDL_BlitSurface(text.surface, nullptr, target, &place);
    }
    queuedTexts.clear();
    if (SDL_UpdateWindowSurface(window) != 0)
        return false;
    if (framesShown == 0)
    {
        firstFrameTicks = SDL_GetTicks64();
        figures.firstFrameAfterStartMs = MillisecondsSinceProcessStart();
    }
    ++framesShown;
    return true;
}

void SdlCore::UpdateFrameRate()
{
    ++fpsWindowFrames;
    const std::uint64_t now = SDL_GetTicks64();
    const std::uint64_t elapsed = now - fpsWindowStart;
    if (elapsed < 1000)
        return;
    const std::uint64_t rate = (fpsWindowFrames * 1000u + elapsed / 2) / elapsed;
    std::snprintf(fpsText, sizeof fpsText, "%s%llu", kFpsLabel,
                  static_cast<unsigned long long>(rate));
    fpsWindowStart = now;
    fpsWindowFrames = 0;
}

void SdlCore::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        running = false;
        return;
    }
    if (event.type == SDL_KEYDOWN)
    {
        const int virtualKey = KeyMap::VirtualKeyOf(event.key.keysym.scancode);
        if (virtualKey != 0)
            pressedSinceRead[virtualKey] = 1;
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        running = false;
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!minimised)
        {
            minimised = true;
            Pause();
            // The kit time in both entries shows that the clock stood still meanwhile.
            KitLog::Info("window minimised at kit time " + std::to_string(GetTime()) + " ms");
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        if (minimised)
        {
            minimised = false;
            Resume();
            KitLog::Info("window restored at kit time " + std::to_string(GetTime()) + " ms");
        }
        break;
    default:
        break;
    }
}

void SdlCore::WaitWhileMinimised()
{
    // Nothing is shown while minimised: sleep in SDL's event wait until restored.
    SDL_Event event;
    while (running && minimised && SDL_WaitEvent(&event))
        HandleEvent(event);
    nextFrameDeadline = SDL_GetPerformanceCounter() + frameInterval;
}

void SdlCore::PaceFrame()
{
    // The window surface has no vsync: wait out the rest of the display's frame
    // instead of spinning.
    const std::uint64_t now = SDL_GetPerformanceCounter();
    if (now < nextFrameDeadline)
    {
        const std::uint64_t waitMs =
            (nextFrameDeadline - now) * 1000u / SDL_GetPerformanceFrequency();
        if (waitMs > 0)
            SDL_Delay(static_cast<Uint32>(waitMs));
        nextFrameDeadline += frameInterval;
    }
    else
    {
        nextFrameDeadline = now + frameInterval;
    }
}

bool SdlCore::Update()
{
    if (!window)
        return false;
    const std::uint64_t entered = SDL_GetPerformanceCounter();
    if (figures.returned)
    {
        figures.programTicks += entered - figures.lastReturn;
        ++figures.programFrames;
    }
    if (running && !Present())
    {
        KitLog::Error(std::string("cannot show the frame: ") + SDL_GetError());
        running = false;
    }
    queuedTexts.clear();
    SDL_Event event;
    while (running && SDL_PollEvent(&event))
        HandleEvent(event);
    std::uint64_t waited = 0;
    if (minimised)
    {
        const std::uint64_t waitStart = SDL_GetPerformanceCounter();
        WaitWhileMinimised();
        waited = SDL_GetPerformanceCounter() - waitStart;
    }
    if (running)
        UpdateFrameRate();
    figures.updateTicks += SDL_GetPerformanceCounter() - entered - waited;
    ++figures.updates;
    if (!running)
        return false;
    if (figures.pacing)
        PaceFrame();
    figures.lastReturn = SDL_GetPerformanceCounter();
    figures.returned = true;
    return true;
}

std::uint32_t SdlCore::GetTime()
{
    if (!sdlStarted)
        return 0;
    const std::uint64_t now = SDL_GetTicks64();
    const std::uint64_t paused = pausedTotal + (pauseDepth > 0 ? now - pauseStart : 0);
    return static_cast<std::uint32_t>(now - startTicks - paused);
}

void SdlCore::Pause()
{
    if (pauseDepth++ == 0)
        pauseStart = SDL_GetTicks64();
}

void SdlCore::Resume()
{
    if (pauseDepth > 0 && --pauseDepth == 0)
        pausedTotal += SDL_GetTicks64() - pauseStart;
}

bool SdlCore::GetKeyboardData(KeyboardData* keyboard)
{
    if (!window || SDL_GetKeyboardFocus() != window)
    {
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
        std::memset(pressedSinceRead, 0, sizeof pressedSinceRead);
        return true;
    }
    int length = 0;
    const Uint8* state = SDL_GetKeyboardState(&length);
    keyMap.Fill(state, length, keyboard->keys);
    for (int key = 0; key < 256; ++key)
        keyboard->keys[key] = static_cast<std::uint8_t>(keyboard->keys[key] | pressedSinceRead[key]);
    std::memset(pressedSinceRead, 0, sizeof pressedSinceRead);
    return true;
}

bool SdlCore::Close()
{
    running = false;
    return true;
}

bool SdlCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    std::string reason;
    if (!ImageDecoder::Load(fileName, pixels, width, height, &reason))
    {
        KitLog::Error(std::string("cannot load the image ") + fileName + ": " + reason);
        return false;
    }
    return true;
}

void SdlCore::UserMessage(const char* text, const char* title, int, int* answer)
{
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      1, "OK"};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, window, title, text, 1, &ok, nullptr};
    int pressed = 0;
    // The clock stands still while the box waits for the user.
    Pause();
    if (SDL_ShowMessageBox(&box, &pressed) != 0)
        KitLog::Error(std::string("cannot show the message box \"") + title +
                      "\": " + SDL_GetError());
    Resume();
    if (answer)
        *answer = pressed;
}

void SdlCore::Shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    const std::uint64_t runMs = sdlStarted ? SDL_GetTicks64() - startTicks : 0;
    const double cpuMs = static_cast<double>(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
    texts.Release();
    queuedTexts.clear();
    if (frameSurface)
        SDL_FreeSurface(frameSurface);
    frameSurface = nullptr;
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    IMG_Quit();
    if (sdlStarted)
        SDL_Quit();
    const double seconds = static_cast<double>(runMs) / 1000.0;
    const double meanFps = seconds > 0.0 ? static_cast<double>(framesShown) / seconds : 0.0;
    const double frames = static_cast<double>(framesShown > 0 ? framesShown : 1);
    const double tickMs = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
    const auto mean = [tickMs](std::uint64_t ticks, std::uint64_t count) {
        return count > 0 ? static_cast<double>(ticks) * tickMs / static_cast<double>(count) : 0.0;
    };
    char sinceStart[64] = " (process start unknown)";
    if (framesShown > 0 && figures.firstFrameAfterStartMs >= 0.0)
        std::snprintf(sinceStart, sizeof sinceStart, " and %.0f ms after the process started",
                      figures.firstFrameAfterStartMs);
    char summary[512];
    std::snprintf(summary, sizeof summary,
                  "run ended: %llu frames shown in %.3f s, %.1f frames per second, first frame "
                  "%llu ms after SDL started%s, %.3f ms of CPU per frame, mean Update %.3f ms, "
                  "mean frame work of the program %.3f ms",
                  static_cast<unsigned long long>(framesShown), seconds, meanFps,
                  static_cast<unsigned long long>(framesShown ? firstFrameTicks - startTicks : 0),
                  sinceStart, cpuMs / frames, mean(figures.updateTicks, figures.updates),
                  mean(figures.programTicks, figures.programFrames));
    KitLog::Close(summary);
}
