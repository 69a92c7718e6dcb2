#include "kit/sdl/SdlCore.h"

#include "kit/KitLog.h"
#include "kit/posix/EndWatch.h"
#include "kit/posix/ModalSignals.h"
#include "kit/posix/StderrCapture.h"
#include "kit/sdl/DisplayWatch.h"
#include "kit/sdl/LoadWatch.h"
#include "kit/sdl/WindowIcon.h"
#include "kit/sdl/X11WindowState.h"

#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// How long a wait for the compositor lasts at most while the window is out of sight, so
// that a signal delivered elsewhere is still seen.
constexpr int kHiddenWaitMs = 500;

bool IsFallbackDriver(const char* driver)
{
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}
}

SdlCore::SdlCore() : WindowCore("SDL"), texts(kTextCacheSize)
{
}

SdlCore::~SdlCore()
{
    Shutdown();
}

bool SdlCore::FailWithoutSurface()
{
    // SDL may fail here without a word (a driver with no window surface of its own when
    // the framebuffer acceleration is off): the line then says that, not a guess.
    const std::string reason = SDL_GetError();
    const char* acceleration = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    std::string because = reason;
    if (because.empty())
        because = std::string("SDL gave no reason; SDL_FRAMEBUFFER_ACCELERATION is ") +
                  (acceleration ? acceleration : "unset") +
                  ", and without it the driver may have no window surface";
    KitLog::Error(std::string("cannot show the window's frame on SDL's ") +
                  SDL_GetCurrentVideoDriver() + " driver: " + because);
    return false;
}

bool SdlCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return LoadWatch::Run(fileName, [=, this] {
        return WindowCore::LoadTexture(fileName, pixels, width, height);
    });
}

std::uint64_t SdlCore::Ticks()
{
    return SDL_GetPerformanceCounter();
}

std::uint64_t SdlCore::TicksPerSecond()
{
    return SDL_GetPerformanceFrequency();
}

std::string SdlCore::Option(const char* name)
{
    // A hint set in the program, or else the environment variable of the same name.
    const char* value = SDL_GetHint(name);
    return value ? value : "";
}

bool SdlCore::OpenWindow(int* width, int* height, bool fullscreen, WindowFacts* windowFacts)
{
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
    // After SDL_Init, whose handlers turn SIGINT and SIGTERM into its quit event.
    EndWatch::Install();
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
                         "be opened", driver, KitLog::Cut(display).c_str());
        else
            SDL_SetError("SDL found only its %s video driver; DISPLAY is not set", driver);
        return Fail("cannot open the window: no display available");
    }

    // The font is found and opened before the window appears, so that the window does
    // not stand empty meanwhile (fontconfig may first have to scan the fonts).
    textsReady = texts.GetRenderer().Open();

    // The window may take any size (the frame is shown scaled in it) and the display's
    // density; the whole screen is the desktop's own mode. Its windowed size is the
    // frame's, to which it comes back from the whole screen.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(GetKitProgram().title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, *width,
                              *height, flags);
    if (!window)
        return Fail("cannot open the window");
    SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
    WindowIcon::Apply(window);
    // The system's own events mark where the keys held at a focus change end.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    windowFacts->where = std::string("on SDL's ") + driver + " driver";
    if (std::strcmp(driver, "wayland") == 0)
    {
        hiddenWords = "window out of sight (no frame callback from the compositor for " +
                      std::to_string(FrameCallbackWatch::kSilenceMs) + " ms over " +
                      std::to_string(FrameCallbackWatch::kUnansweredFrames) +
                      " frames or more)";
        windowFacts->hiddenWords = hiddenWords.c_str();
        windowFacts->shownWords = "window in sight again (the compositor painted it)";
    }
    SDL_DisplayMode mode;
    windowFacts->refreshHz = SDL_GetWindowDisplayMode(window, &mode) == 0 ? mode.refresh_rate : 0;
    return true;
}

bool SdlCore::OpenFrames(const std::uint8_t*, FrameWay* way)
{
    // SDL's wayland driver has no window surface of its own. The kit's wl_shm buffers
    // on SDL's wl_surface show the frame there by its changed rectangles; without them
    // (no libwayland-client, no wl_shm) SDL's framebuffer acceleration (a texture of the
    // whole frame) makes a surface. Its hint is read at the first SDL_GetWindowSurface;
    // an environment variable that turns it off still wins, and the failure says why.
    const bool wayland = std::strcmp(SDL_GetCurrentVideoDriver(), "wayland") == 0;
    std::string whyNoShm;
    if (wayland && !shmSurface.Open(window, &whyNoShm))
    {
        KitLog::Info("the frames go through SDL's framebuffer acceleration: the kit's "
                     "Wayland buffers cannot be used (" + whyNoShm + ")");
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
        KitLog::Info("a minimised window is not told apart here: SDL's wayland driver tells "
                     "no minimise, and without the kit's Wayland buffers no frame callbacks "
                     "tell it either; the clock runs on while the window is out of sight");
    }
    SDL_ClearError();
    if (!shmSurface.IsOpen() && !SDL_GetWindowSurface(window))
        return FailWithoutSurface();
    *way = target.Open(SDL_GetCurrentVideoDriver(), &shmSurface);
    xInput.Open(window);
    serverCpu.Start(window);
    return true;
}

void SdlCore::PrepareText(const char* text, const KitColour& colour)
{
    // Blitted once onto the window surface (which the first frame then covers), so that
    // SDL has its blit mappings ready too.
    SDL_Surface* surface = textsReady ? texts.Get(text, colour) : nullptr;
    if (SDL_Surface* windowSurface = surface ? WindowSurface() : nullptr)
        SDL_BlitSurface(surface, nullptr, windowSurface, nullptr);
}

bool SdlCore::SetFullscreen(bool on)
{
    // Where the window manager moved the window by itself, SDL still takes it for where
    // it was and would do nothing: the window manager is asked instead.
    const bool sdlWhole = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    if (sdlWhole == on && X11WindowState::RequestFullscreen(window, on))
        return true;
    // SDL keeps the window's size and place from before and gives them back on leaving.
    return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

void SdlCore::FollowWindowState()
{
    // A window manager's own key or button may have put the window on the whole screen or
    // taken it off: the window manager says so where SDL does not.
    const X11WindowState::Whole state = X11WindowState::Fullscreen(window);
    const bool whole = state == X11WindowState::Whole::Unknown
                           ? (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0
                           : state == X11WindowState::Whole::On;
    FullscreenChanged(whole, "the window manager");
}

void SdlCore::CloseWindow()
{
    if (window)
        Figures().SetDisplayServer(serverCpu.Describe(Figures().FramesShown()));
    if (WatchingFrames())
        KitLog::Info("frame callbacks: " + std::to_string(shmSurface.FramesAnswered()) +
                     " answered, the window in sight waited at most " +
                     std::to_string(sightWatch.LongestWaitMs()) + " ms for one (out of sight "
                     "after " + std::to_string(FrameCallbackWatch::kSilenceMs) + " ms over " +
                     std::to_string(FrameCallbackWatch::kUnansweredFrames) + " frames)");
    texts.Release();
    texts.GetRenderer().Close();
    // SDL's surface goes first: the compositor may tell it of leaving an output in an
    // event that names the kit's own wl_output object for it, which SDL ignores unless
    // the kit destroyed it already.
    if (window)
        SDL_DestroyWindow(window);
    window = nullptr;
    shmSurface.Close();
    IMG_Quit();
    if (sdlStarted)
        SDL_Quit();
    sdlStarted = false;
}

void SdlCore::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_QUIT)
    {
        if (const char* signal = EndWatch::Received())
            KitLog::Info(std::string(signal) + " came: ending the run");
        EndRun();
        return;
    }
    if (event.type == SDL_SYSWMEVENT)
    {
        Keys().EventBoundary();
        systemHeldKeys.Handle(event.syswm.msg, Keys());
        return;
    }
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP)
    {
        const int virtualKey = KeyMap::VirtualKeyOf(event.key.keysym.scancode);
        if (virtualKey == 0)
            return;
        if (event.type == SDL_KEYDOWN)
            KeyPressed(static_cast<unsigned>(virtualKey), event.key.repeat != 0,
                       (event.key.keysym.mod & KMOD_ALT) != 0);
        else
            Keys().Released(static_cast<unsigned>(virtualKey));
        return;
    }
    if (event.type != SDL_WINDOWEVENT)
        return;
    // SDL may have answered the compositor on its surface (a configure acknowledged, a new
    // scale or viewport): the kit commits it with the next frame.
    if (WatchingFrames())
        shmSurface.CommitWindowNext();
    switch (event.window.event)
    {
    case SDL_WINDOWEVENT_CLOSE:
        EndRun();
        break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        // SDL reports the keys it finds held as presses of their own, queued right after
        // the focus event; the next system event ends that run of presses.
        Keys().FocusGained();
        Keys().HeldPressesFollow();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_HIDDEN:
        if (!WatchingFrames())
            WindowHidden(true);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // SDL may have given the window its surface of the new size already (the switch to
        // the whole screen changes the size at once, and the event follows).
        int pixelWidth = 0;
        int pixelHeight = 0;
        if (WatchingFrames())
            shmSurface.Wants(window, &pixelWidth, &pixelHeight);
        else
            SDL_GetWindowSizeInPixels(window, &pixelWidth, &pixelHeight);
        resizedWidth = pixelWidth;
        resizedHeight = pixelHeight;
        WindowResized(pixelWidth, pixelHeight);
        FollowWindowState();
        break;
    }
    case SDL_WINDOWEVENT_MAXIMIZED:
        FollowWindowState();
        break;
    case SDL_WINDOWEVENT_RESTORED:
        FollowWindowState();
        WindowExposed();
        if (!WatchingFrames())
            WindowHidden(false);
        break;
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
        // The window's picture may be gone: the next frame is shown whole.
        WindowExposed();
        if (!WatchingFrames())
            WindowHidden(false);
        break;
    default:
        break;
    }
}

void SdlCore::WatchFrames()
{
    // A failed connection is told by the next frame shown, or by the wait.
    if (!WatchingFrames() || !shmSurface.Dispatch())
        return;
    // A new scale for the window (another output, the user's setting) changes the
    // buffers' pixels but not the window's size, of which SDL tells nothing.
    int wantedWidth = 0;
    int wantedHeight = 0;
    if (shmSurface.Wants(window, &wantedWidth, &wantedHeight) &&
        (wantedWidth != resizedWidth || wantedHeight != resizedHeight))
    {
        resizedWidth = wantedWidth;
        resizedHeight = wantedHeight;
        WindowResized(wantedWidth, wantedHeight);
    }
    switch (sightWatch.Observe(ElapsedMs(Ticks()), shmSurface.FrameAwaited(),
                               shmSurface.FramesAnswered(), shmSurface.FramesOffered()))
    {
    case FrameCallbackWatch::Change::Hidden:
        WindowHidden(true);
        break;
    case FrameCallbackWatch::Change::Shown:
        WindowHidden(false);
        break;
    default:
        break;
    }
}

void SdlCore::PumpEvents()
{
    // One pump a frame at the most, then the queue read out: SDL_PollEvent pumps the
    // display's connection again for every event it returns, and once more to find none.
    // On SDL's x11 driver not even that where the display has nothing to read and no
    // ending signal came (SDL turns SIGINT and SIGTERM into its quit event at a pump).
    if (!xInput.IsOpen() || xInput.Waiting() || EndWatch::Received())
        SDL_PumpEvents();
    SDL_Event event;
    while (Running() &&
           SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        HandleEvent(event);
    WatchFrames();
}

bool SdlCore::WaitForEvent()
{
    SDL_Event event;
    if (!WatchingFrames())
    {
        if (!SDL_WaitEvent(&event))
            return false;
        HandleEvent(event);
        return true;
    }
    // SDL's own wait would not return for the kit's frame callback: the kit waits on the
    // compositor's connection itself, which brings SDL's events too.
    for (;;)
    {
        if (SDL_PollEvent(&event))
        {
            HandleEvent(event);
            return true;
        }
        WatchFrames();
        if (!sightWatch.Hidden())
            return true;
        if (!shmSurface.Wait(kHiddenWaitMs))
        {
            KitLog::Error("the Wayland compositor's connection failed while the window was "
                          "out of sight");
            return false;
        }
    }
}

void SdlCore::WaitForNextFrame(std::uint64_t sleepMs)
{
    // The window surface has no vsync: the rest of the display's frame is slept out
    // instead of spun.
    if (sleepMs > 0)
        SDL_Delay(static_cast<Uint32>(sleepMs));
}

SDL_Surface* SdlCore::WindowSurface()
{
    if (!shmSurface.IsOpen())
        return SDL_GetWindowSurface(window);
    // The kit's Wayland buffers follow the window's size and the compositor's scale.
    if (!shmSurface.Follow(window))
        return nullptr;
    const std::string note = shmSurface.TakeNote();
    if (!note.empty())
        KitLog::Info(note);
    return shmSurface.Target();
}

bool SdlCore::TargetPixels(PicturePixels* pixels, const char** whyWhole)
{
    SDL_Surface* surface = WindowSurface();
    return surface && target.Pixels(surface, pixels, whyWhole);
}

TextExtent SdlCore::MeasureText(const KitColour& colour, const char* text, double scale)
{
    if (!textsReady)
        return TextExtent{};
    // Texts are drawn at the frame's scale; those rendered at another are let go.
    if (texts.GetRenderer().SetScale(scale))
        texts.Release();
    const SDL_Surface* surface = texts.Get(text, colour);
    return surface ? TextExtent{surface->w, surface->h, 0} : TextExtent{};
}

void SdlCore::DrawText(const PicturePixels& onto, int x, int y, const DamageRect& clip,
                       const KitColour& colour, const char* text)
{
    if (SDL_Surface* surface = textsReady ? texts.Get(text, colour) : nullptr)
        target.Blit(surface, onto, x, y, clip);
}

bool SdlCore::SendFrame(const DamageRect* rects, int count)
{
    return target.Send(window, rects, count);
}

std::string SdlCore::LastError()
{
    return SDL_GetError();
}

bool SdlCore::HasFocus()
{
    return window && SDL_GetKeyboardFocus() == window;
}

bool SdlCore::ReadKeysDown(std::uint8_t state[256])
{
    int length = 0;
    const Uint8* sdlState = SDL_GetKeyboardState(&length);
    keyMap.Fill(sdlState, length, state, 0x80);
    return true;
}

int SdlCore::ShowMessageBox(const char* text, const char* title)
{
    const SDL_MessageBoxButtonData ok{SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                                      1, "OK"};
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, window, title, text, 1, &ok, nullptr};
    int pressed = 0;
    const ModalSignals signals;
    const bool shown = SDL_ShowMessageBox(&box, &pressed) == 0;
    if (signals.Received() != 0)
    {
        // The signal ended the box; the run ends as it would have at the next frame.
        // SIGHUP and SIGQUIT come to the box as SIGTERM.
        const char* name = EndWatch::Received()
                               ? EndWatch::Received()
                               : signals.Received() == SIGINT ? "SIGINT" : "SIGTERM";
        KitLog::Info(std::string(name) +
                     " while the message box \"" + title + "\" was up: ending the run");
        EndRun();
    }
    else if (!shown)
    {
        KitLog::Error(std::string("cannot show the message box \"") + title +
                      "\": " + SDL_GetError());
    }
    return pressed;
}
