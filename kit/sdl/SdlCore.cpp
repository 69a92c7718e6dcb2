#include "kit/sdl/SdlCore.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"
#include "kit/sdl/DisplayWatch.h"
#include "kit/sdl/LoadWatch.h"
#include "kit/sdl/ModalSignals.h"
#include "kit/sdl/StderrCapture.h"
#include "kit/sdl/WindowIcon.h"

#include <SDL_image.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr std::size_t kQueuedTextCapacity = 64;
// Room for every text one frame can queue, and the readout's label and ten digits: the
// least recently used surface the cache lets go is then never one this frame shows.
constexpr std::size_t kTextCacheSize = kQueuedTextCapacity + 11;
// "0" (as a hint, or an environment variable of the same name) shows every frame as soon
// as it is done, for measuring the kit; read when the window opens.
constexpr const char* kPacingHint = "KIT_FRAME_PACING";

bool IsFallbackDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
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
    StderrCapture startOutput;
    const bool initialised = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    const std::string printed = startOutput.Finish();
    if (!printed.empty())
        KitLog::Info("written to stderr while SDL started: " + printed);
    if (!initialised)
        return Fail("cannot open the window: no display available");
    sdlStarted = true;
    runClock.Start(SDL_GetTicks64());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (std::strcmp(driver, "x11") == 0)
        DisplayWatch::Install();

    // SDL falls back to a driver that shows nothing when there is no display; that is
    // only wanted when SDL_VIDEODRIVER asks for it.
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

    // The font is found and opened before the window appears, so that the window does
    // not stand empty meanwhile (fontconfig may first have to scan the fonts).
    const bool textsReady = texts.GetRenderer().Open();

    const Uint32 flags = fullscreen ? SDL_WINDOW_FULLSCREEN : 0;
    window = SDL_CreateWindow("Flock", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, *width,
                              *height, flags);
    if (!window)
        return Fail("cannot open the window");
    WindowIcon::Apply(window);
    // The system's own events mark where the keys held at a focus change end.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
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
    presenter.Open(driver);
    serverCpu.Start(window);
    if (steppedClock.Configure(SDL_GetHint(SteppedClock::kOption)))
        KitLog::Info(steppedClock.Describe());

    figures.Start(SDL_GetPerformanceFrequency());
    pacing = SDL_GetHintBoolean(kPacingHint, SDL_TRUE) == SDL_TRUE;
    SDL_DisplayMode mode;
    const int refreshRate = SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
    pacer.Start(SDL_GetPerformanceFrequency(), refreshRate, SDL_GetPerformanceCounter());

    // The readout's label and digits are made ready now, so that no frame renders them
    // or allocates for them.
    if (textsReady)
        frameRate.Prepare(texts, surface);
    running = true;
    KitLog::Info(std::string("window ") + std::to_string(screenWidth) + " x " +
                 std::to_string(screenHeight) + " on SDL's " + driver + " driver, " +
                 (pacing ? "paced to " + std::to_string(pacer.RefreshHz()) + " Hz"
                                 : std::string("unpaced (") + kPacingHint + " is 0)"));
    return true;
}

std::uint8_t* SdlCore::GetScreenPointer()
{
    return window ? frameBuffer.data() : nullptr;
}

bool SdlCore::SetFPSDisplay(bool show, int x, int y)
{
    frameRate.Show(show, x, y);
    return true;
}

bool SdlCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    if (queuedTexts.size() == kQueuedTextCapacity)
        return false;
    SDL_Surface* surface = texts.Get(text, colour);
    if (!surface)
        return false;
    queuedTexts.push_back(QueuedText{x, y, surface});
    return true;
}

bool SdlCore::Present()
{
    SDL_Surface* target = SDL_GetWindowSurface(window);
    if (!target || !presenter.Prepare(frameSurface, target))
        return false;
    if (frameRate.Shown())
        presenter.AddText(frameRate.Draw(texts, target));
    for (const QueuedText& text : queuedTexts)
    {
        SDL_Rect place{text.x, text.y, text.surface->w, text.surface->h};
        SDL_BlitSurface(text.surface, nullptr, target, &place);
        presenter.AddText(place);
    }
    if (!presenter.Show(window))
        return false;
    steppedClock.FrameShown();
    figures.FrameShown(SDL_GetTicks64() - runClock.StartedAt());
    return true;
}

void SdlCore::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        running = false;
        return;
    }
    if (event.type == SDL_SYSWMEVENT)
    {
        keyboardKeys.EventBoundary();
        systemHeldKeys.Handle(event.syswm.msg, keyboardKeys);
        return;
    }
    if (event.type == SDL_KEYDOWN)
    {
        keyboardKeys.Pressed(event.key.keysym.scancode);
        return;
    }
    if (event.type == SDL_KEYUP)
    {
        keyboardKeys.Released(event.key.keysym.scancode);
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        running = false;
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        keyboardKeys.FocusGained();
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
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        presenter.PresentWholeNext();
        break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's picture may be gone: the next frame is shown whole.
        presenter.PresentWholeNext();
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
    pacer.Restart(SDL_GetPerformanceCounter());
}

void SdlCore::PaceFrame()
{
    // The window surface has no vsync: wait out the rest of the display's frame
    // instead of spinning.
    const std::uint64_t waitMs = pacer.WaitMs(SDL_GetPerformanceCounter());
    if (waitMs > 0)
        SDL_Delay(static_cast<Uint32>(waitMs));
}

bool SdlCore::Update()
{
    if (!window)
        return false;
    figures.EnterUpdate(SDL_GetPerformanceCounter());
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
    keyboardKeys.EventBoundary();
    if (running)
        frameRate.CountFrame(steppedClock.On() ? steppedClock.Now() : SDL_GetTicks64());
    figures.LeaveUpdate(SDL_GetPerformanceCounter(), waited);
    if (!running)
        return false;
    if (pacing)
        PaceFrame();
    figures.ReturnToProgram(SDL_GetPerformanceCounter());
    return true;
}

std::uint32_t SdlCore::GetTime()
{
    if (!sdlStarted)
        return 0;
    if (steppedClock.On())
        return steppedClock.Now();
    return static_cast<std::uint32_t>(runClock.Elapsed(SDL_GetTicks64()));
}

void SdlCore::Pause()
{
    runClock.Pause(SDL_GetTicks64());
}

void SdlCore::Resume()
{
    runClock.Resume(SDL_GetTicks64());
}

bool SdlCore::GetKeyboardData(KeyboardData* keyboard)
{
    if (!window || SDL_GetKeyboardFocus() != window)
    {
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
        keyboardKeys.Clear();
        return true;
    }
    int length = 0;
    const Uint8* state = SDL_GetKeyboardState(&length);
    keyboardKeys.Read(state, length, keyMap, keyboard->keys);
    return true;
}

bool SdlCore::Close()
{
    running = false;
    return true;
}

bool SdlCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return LoadWatch::Run(fileName, [=] {
        return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                         ImageDecoder::Report::StderrAndLog);
    });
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
    {
        const ModalSignals signals;
        const bool shown = SDL_ShowMessageBox(&box, &pressed) == 0;
        if (signals.Received() != 0)
        {
            // The signal ended the box; the run ends as it would have at the next frame.
            KitLog::Info(std::string(signals.Received() == SIGINT ? "SIGINT" : "SIGTERM") +
                         " while the message box \"" + title + "\" was up: ending the run");
            running = false;
        }
        else if (!shown)
        {
            KitLog::Error(std::string("cannot show the message box \"") + title +
                          "\": " + SDL_GetError());
        }
    }
    Resume();
    if (answer)
        *answer = pressed;
}

void SdlCore::Shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    const std::uint64_t runMs = sdlStarted ? SDL_GetTicks64() - runClock.StartedAt() : 0;
    if (window)
    {
        KitLog::Info(presenter.Figures());
        figures.SetDisplayServer(serverCpu.Describe(figures.FramesShown()));
    }
    texts.Release();
    texts.GetRenderer().Close();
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
    KitLog::Close(figures.Summary(runMs, "SDL"));
}
