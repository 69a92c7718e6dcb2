#include "kit/web/WebCore.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace
{
constexpr std::size_t kQueuedTextCapacity = 64;
// Room for every text one frame can queue and the readout: the least recently used
// canvas the cache lets go is then never one this frame shows.
constexpr std::size_t kTextCacheSize = kQueuedTextCapacity + 1;
constexpr KitColour kWhite{255, 255, 255, 255};

// The page's canvas (id "canvas") at the size asked for, its 2D context kept for every
// frame; false when the page has no canvas to draw on.
EM_JS(int, kit_open_canvas, (int width, int height), {
    const canvas = Module.canvas || document.getElementById('canvas');
    if (!canvas || !canvas.getContext)
        return 0;
    canvas.width = width;
    canvas.height = height;
    const context = canvas.getContext('2d', {alpha: false});
    if (!context)
        return 0;
    Module.kitCanvas = canvas;
    Module.kitContext = context;
    Module.kitImage = null;
    return 1;
});

// The value of the page's option name (from the address's query), or "" when it has
// none, into out (size bytes).
EM_JS(void, kit_page_option, (const char* name, char* out, int size), {
    const value = new URLSearchParams(location.search).get(UTF8ToString(name));
    stringToUTF8(value === null ? "" : value, out, size);
});

// Waits for the browser's next animation frame; the browser runs its events meanwhile.
// A hidden page has no animation frames, so this waits until it is shown again.
EM_ASYNC_JS(void, kit_wait_for_frame, (), {
    await new Promise(function(resolve) { requestAnimationFrame(resolve); });
});

// A modal <dialog> with the title, the text (line breaks kept) and an OK button;
// returns once the user has dismissed it (OK, Enter or Escape).
EM_ASYNC_JS(void, kit_show_box, (const char* title, const char* text), {
    const box = document.createElement('dialog');
    box.id = 'kit-box';
    const heading = document.createElement('h2');
    heading.textContent = UTF8ToString(title);
    const body = document.createElement('p');
    body.style.whiteSpace = 'pre-line';
    body.textContent = UTF8ToString(text);
    const form = document.createElement('form');
    form.method = 'dialog';
    const ok = document.createElement('button');
    ok.id = 'kit-box-ok';
    ok.textContent = 'OK';
    form.appendChild(ok);
    box.append(heading, body, form);
    document.body.appendChild(box);
    box.showModal();
    ok.focus();
    await new Promise(function(resolve) { box.addEventListener('close', resolve, {once: true}); });
    box.remove();
});

// Puts words in place of the canvas, so that the page tells what happened.
EM_JS(void, kit_replace_canvas, (const char* text), {
    const note = document.createElement('p');
    note.id = 'kit-ended';
    note.textContent = UTF8ToString(text);
    const canvas = Module.kitCanvas || document.getElementById('canvas');
    if (canvas && canvas.parentNode)
        canvas.parentNode.replaceChild(note, canvas);
    else
        document.body.appendChild(note);
    const status = document.getElementById('kit-status');
    if (status)
        status.remove();
});

EM_JS(int, kit_page_has_focus, (), {
    return document.hasFocus() ? 1 : 0;
});

EM_JS(int, kit_page_hidden, (), {
    return document.hidden ? 1 : 0;
});

// What the page's scripts and tests read: the time from the start of the page's load
// to the first frame, in milliseconds of performance.now().
EM_JS(void, kit_mark_first_frame, (double ms), {
    Module.kitFirstFrameMs = ms;
});

EM_JS(void, kit_console, (int error, const char* text), {
    const line = 'flock kit log: ' + UTF8ToString(text);
    if (error)
        console.error(line);
    else
        console.info(line);
});

std::string PageOption(const char* name)
{
    char value[64];
    kit_page_option(name, value, static_cast<int>(sizeof value));
    return value;
}

WebCore* CoreOf(void* userData)
{
    return static_cast<WebCore*>(userData);
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* userData)
{
    CoreOf(userData)->KeyDown(static_cast<int>(event->keyCode));
    return EM_FALSE;
}

EM_BOOL OnKeyUp(int, const EmscriptenKeyboardEvent* event, void* userData)
{
    CoreOf(userData)->KeyUp(static_cast<int>(event->keyCode));
    return EM_FALSE;
}

EM_BOOL OnFocus(int eventType, const EmscriptenFocusEvent*, void* userData)
{
    CoreOf(userData)->FocusChanged(eventType == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* userData)
{
    CoreOf(userData)->VisibilityChanged(event->hidden != 0);
    return EM_FALSE;
}

std::uint64_t NowMicroseconds()
{
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}
}

WebCore::WebCore() : texts(kTextCacheSize)
{
    queuedTexts.reserve(kQueuedTextCapacity);
}

WebCore::~WebCore()
{
    Shutdown();
}

void WebCore::EchoToConsole(const char* kind, const std::string& text)
{
    kit_console(std::strcmp(kind, "error") == 0 ? 1 : 0, text.c_str());
}

bool WebCore::Initialise(int* width, int* height, bool, int, int, int)
{
    if (opened)
        return true;
    runClock.Start(NowMicroseconds());
    if (*width <= 0 || *height <= 0 || !kit_open_canvas(*width, *height))
    {
        KitLog::Error("cannot open the window: the page has no canvas to draw on");
        startFailed = true;
        return false;
    }
    screenWidth = *width;
    screenHeight = *height;
    const std::size_t bytes =
        static_cast<std::size_t>(screenWidth) * static_cast<std::size_t>(screenHeight) * 4;
    frameBuffer.assign(bytes, 0);
    const std::string partial = PageOption(DamagePresenter::kPartialOption);
    presenter.Open(screenWidth, screenHeight,
                   DamagePresenter::PartialAllowed(partial.empty() ? nullptr : partial.c_str()));
    if (steppedClock.Configure(PageOption(SteppedClock::kOption).c_str()))
        KitLog::Info(steppedClock.Describe());

    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, EM_FALSE, OnKeyDown);
    emscripten_set_keyup_callback(window, this, EM_FALSE, OnKeyUp);
    emscripten_set_focus_callback(window, this, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(window, this, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    focused = kit_page_has_focus() != 0;
    if (kit_page_hidden())
        VisibilityChanged(true);

    figures.Start(1000000);
    opened = true;
    running = true;
    KitLog::Info("canvas " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                 ", paced by the browser's animation frames");
    return true;
}

std::uint8_t* WebCore::GetScreenPointer()
{
    return opened ? frameBuffer.data() : nullptr;
}

bool WebCore::SetFPSDisplay(bool show, int x, int y)
{
    frameRate.Show(show, x, y);
    return true;
}

bool WebCore::RenderText(int x, int y, const KitColour& colour, const char* text)
{
    if (!opened || !text)
        return false;
    if (queuedTexts.size() == queuedTexts.capacity())
        return false;
    queuedTexts.push_back(QueuedText{x, y, texts.Get(text, colour)});
    return true;
}

void WebCore::Present()
{
    presenter.Begin(frameBuffer.data());
    CanvasText readout{};
    if (frameRate.Shown())
    {
        readout = texts.Get(frameRate.Text(), kWhite);
        presenter.AddText(DamageRect{frameRate.X(), frameRate.Y(), readout.width, readout.height},
                          readout.id);
    }
    for (const QueuedText& text : queuedTexts)
        presenter.AddText(
            DamageRect{text.x, text.y, text.rendering.width, text.rendering.height},
            text.rendering.id);
    presenter.Show(frameBuffer.data());

    int index = 0;
    if (frameRate.Shown() && presenter.TextDrawn(index++))
        CanvasTextRenderer::Draw(readout, frameRate.X(), frameRate.Y());
    for (const QueuedText& text : queuedTexts)
        if (presenter.TextDrawn(index++))
            CanvasTextRenderer::Draw(text.rendering, text.x, text.y);
    steppedClock.FrameShown();

    const std::uint64_t now = NowMicroseconds();
    if (figures.FrameShown((now - runClock.StartedAt()) / 1000u))
        kit_mark_first_frame(static_cast<double>(now) / 1000.0);
}

bool WebCore::Update()
{
    if (!opened)
        return false;
    figures.EnterUpdate(NowMicroseconds());
    if (running)
        Present();
    queuedTexts.clear();
    if (running)
        frameRate.CountFrame(steppedClock.On() ? steppedClock.Now()
                                               : static_cast<std::uint64_t>(emscripten_get_now()));
    figures.LeaveUpdate(NowMicroseconds(), 0);
    if (!running)
        return false;
    kit_wait_for_frame();
    figures.ReturnToProgram(NowMicroseconds());
    return running;
}

std::uint32_t WebCore::GetTime()
{
    if (!opened)
        return 0;
    if (steppedClock.On())
        return steppedClock.Now();
    return static_cast<std::uint32_t>(runClock.Elapsed(NowMicroseconds()) / 1000u);
}

void WebCore::Pause()
{
    runClock.Pause(NowMicroseconds());
}

void WebCore::Resume()
{
    runClock.Resume(NowMicroseconds());
}

void WebCore::KeyDown(int virtualKey)
{
    // Keys that dismiss the box are the box's.
    if (boxShown || virtualKey <= 0 || virtualKey > 255)
        return;
    focused = true;
    keysDown[virtualKey] = kDown;
    keyState.Pressed(static_cast<unsigned>(virtualKey));
}

void WebCore::KeyUp(int virtualKey)
{
    if (virtualKey > 0 && virtualKey <= 255)
        keysDown[virtualKey] = 0;
}

void WebCore::FocusChanged(bool hasFocus)
{
    focused = hasFocus;
    if (!focused)
        std::memset(keysDown, 0, sizeof keysDown);
}

void WebCore::VisibilityChanged(bool nowHidden)
{
    if (nowHidden == hidden)
        return;
    hidden = nowHidden;
    if (hidden)
    {
        Pause();
        // The kit time in both entries shows that the clock stood still meanwhile.
        KitLog::Info("page hidden at kit time " + std::to_string(GetTime()) + " ms");
    }
    else
    {
        Resume();
        KitLog::Info("page shown again at kit time " + std::to_string(GetTime()) + " ms");
    }
}

bool WebCore::GetKeyboardData(KeyboardData* keyboard)
{
    if (!opened || !focused)
    {
        std::memset(keyboard->keys, 0, sizeof keyboard->keys);
        keyState.Forget();
        return true;
    }
    keyState.Fill(keysDown, keyboard->keys);
    return true;
}

bool WebCore::Close()
{
    running = false;
    return true;
}

bool WebCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width, int* height)
{
    return ImageDecoder::LoadTexture(fileName, pixels, width, height,
                                     ImageDecoder::Report::StderrAndLog);
}

void WebCore::UserMessage(const char* text, const char* title, int, int* answer)
{
    // The clock stands still and keys go to the box while it waits for the user.
    Pause();
    boxShown = true;
    kit_show_box(title, text);
    boxShown = false;
    std::memset(keysDown, 0, sizeof keysDown);
    keyState.Forget();
    Resume();
    if (answer)
        *answer = 1;
}

void WebCore::Shutdown()
{
    if (shutDown)
        return;
    shutDown = true;
    const std::uint64_t started = runClock.StartedAt();
    const std::uint64_t runMs = opened ? (NowMicroseconds() - started) / 1000u : 0u;
    texts.Release();
    queuedTexts.clear();
    if (opened)
    {
        emscripten_html5_remove_all_event_listeners();
        kit_replace_canvas(startFailed ? "Flock could not start here: this page has no canvas."
                                       : "The run has ended (Escape). Reload the page to start "
                                         "again.");
    }
    if (opened)
        KitLog::Info(presenter.Figures());
    KitLog::Close(figures.Summary(runMs, "the page"));
}
