#include "kit/web/WebCore.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace
{
// Room for every text one frame can queue, and the readout's label and ten digits: the
// least recently used canvas the cache lets go is then never one this frame shows.
constexpr std::size_t kTextCacheSize = WindowCore::kQueuedTextCapacity + 11;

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

// Reads the page's canvas into shown, and the frame composed whole into whole: the R, G,
// B, A frame at frame with the texts (id, x, y triples) over it, on a canvas of its own.
EM_JS(void, kit_check_read,
      (std::uint8_t* shown, std::uint8_t* whole, const std::uint8_t* frame, const int* texts,
       int count, int width, int height), {
    let canvas = Module.kitCheckCanvas;
    if (!canvas) {
        canvas = document.createElement('canvas');
        canvas.width = width;
        canvas.height = height;
        Module.kitCheckCanvas = canvas;
        Module.kitCheckContext = canvas.getContext('2d', {alpha: false, willReadFrequently: true});
    }
    const context = Module.kitCheckContext;
    const bytes = width * height * 4;
    context.putImageData(new ImageData(new Uint8ClampedArray(HEAPU8.slice(frame, frame + bytes).buffer),
                                       width, height), 0, 0);
    for (let i = 0; i < count; ++i) {
        const text = Module.kitTexts && Module.kitTexts.get(HEAP32[(texts >> 2) + 3 * i]);
        if (text)
            context.drawImage(text, HEAP32[(texts >> 2) + 3 * i + 1], HEAP32[(texts >> 2) + 3 * i + 2]);
    }
    HEAPU8.set(context.getImageData(0, 0, width, height).data, whole);
    HEAPU8.set(Module.kitContext.getImageData(0, 0, width, height).data, shown);
});

EM_JS(void, kit_console, (int error, const char* text), {
    const line = 'flock kit log: ' + UTF8ToString(text);
    if (error)
        console.error(line);
    else
        console.info(line);
});

WebCore* CoreOf(void* userData)
{
    return static_cast<WebCore*>(userData);
}

EM_BOOL OnKeyDown(int, const EmscriptenKeyboardEvent* event, void* userData)
{
    CoreOf(userData)->KeyDown(static_cast<int>(event->keyCode), event->repeat != 0);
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

}

WebCore::WebCore() : WindowCore("the page"), presenter(Presenter()), texts(kTextCacheSize)
{
    pendingTexts.reserve(kTextCacheSize);
}

WebCore::~WebCore()
{
    Shutdown();
}

void WebCore::EchoToConsole(void*, const char* kind, const std::string& text)
{
    kit_console(std::strcmp(kind, "error") == 0 ? 1 : 0, text.c_str());
}

std::uint64_t WebCore::Ticks()
{
    // The page's monotonic clock, in microseconds.
    return static_cast<std::uint64_t>(emscripten_get_now() * 1000.0);
}

std::uint64_t WebCore::TicksPerSecond()
{
    return 1000000;
}

std::string WebCore::Option(const char* name)
{
    char value[64];
    kit_page_option(name, value, static_cast<int>(sizeof value));
    return value;
}

bool WebCore::OpenWindow(int* width, int* height, bool, WindowFacts* windowFacts)
{
    if (!kit_open_canvas(*width, *height))
    {
        KitLog::Error("cannot open the window: the page has no canvas to draw on");
        return false;
    }
    canvasOpen = true;
    windowFacts->name = "canvas";
    windowFacts->pacedBy = "the browser's animation frames";
    windowFacts->hiddenWords = "page hidden";
    windowFacts->shownWords = "page shown again";

    const char* window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, this, EM_FALSE, OnKeyDown);
    emscripten_set_keyup_callback(window, this, EM_FALSE, OnKeyUp);
    emscripten_set_focus_callback(window, this, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(window, this, EM_FALSE, OnFocus);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    focused = kit_page_has_focus() != 0;
    if (kit_page_hidden())
        VisibilityChanged(true);
    return true;
}

bool WebCore::OpenFrames(const std::uint8_t*)
{
    std::string partial;
    presenter.Open(ScreenWidth(), ScreenHeight(),
                   DamagePresenter::PartialAllowed(
                       OptionOrNull(DamagePresenter::kPartialOption, &partial)));
    std::string checkValue;
    if (PresentCheck::Wanted(OptionOrNull(PresentCheck::kOption, &checkValue)))
    {
        const std::size_t bytes =
            static_cast<std::size_t>(ScreenWidth()) * static_cast<std::size_t>(ScreenHeight()) * 4;
        checkWhole.assign(bytes, 0);
        checkShown.assign(bytes, 0);
        checkTexts.reserve(3 * DamagePresenter::kMaxTexts);
        check.Start(ScreenWidth(), ScreenHeight());
        KitLog::Info(std::string("every frame is checked against the whole frame (") +
                     PresentCheck::kOption + ")");
    }
    return true;
}

void WebCore::CheckFrame()
{
    const std::size_t stride = static_cast<std::size_t>(ScreenWidth()) * 4;
    CanvasPresenter::ToCanvasOrder(Frame(), checkWhole.data(), stride,
                                   DamageRect{0, 0, ScreenWidth(), ScreenHeight()});
    checkTexts.clear();
    for (int index = 0; index < PlacedCount(); ++index)
    {
        const PlacedText& text = Placed(index);
        checkTexts.insert(checkTexts.end(), {texts.Get(text.text, text.colour).id, text.x, text.y});
    }
    kit_check_read(checkShown.data(), checkWhole.data(), checkWhole.data(), checkTexts.data(),
                   static_cast<int>(checkTexts.size() / 3), ScreenWidth(), ScreenHeight());
    check.SentWhole(checkShown.data(), stride);
    // R, G and B: the low three bytes of an R, G, B, A pixel read as a little-endian word.
    if (!check.Compare(checkWhole.data(), stride, 0x00FFFFFFu) && check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
}

void WebCore::PrepareText(const char* text, const KitColour& colour)
{
    texts.Get(text, colour);
}

bool WebCore::SetFullscreen(bool)
{
    return false;
}

void WebCore::CloseWindow()
{
    if (check.On())
        KitLog::Info(check.Figures());
    texts.Release();
    pendingTexts.clear();
    if (!canvasOpen)
        return;
    canvasOpen = false;
    emscripten_html5_remove_all_event_listeners();
    kit_replace_canvas(startFailed ? "Flock could not start here: this page has no canvas."
                                   : "The run has ended (Escape). Reload the page to start "
                                     "again.");
}

void WebCore::PumpEvents()
{
    // The browser hands the page its events while the core waits for a frame.
}

bool WebCore::WaitForEvent()
{
    // A hidden page has no animation frames: this waits until it is shown again.
    kit_wait_for_frame();
    return true;
}

void WebCore::WaitForNextFrame(std::uint64_t)
{
    kit_wait_for_frame();
}

bool WebCore::BeginFrame(const std::uint8_t* frame)
{
    pendingTexts.clear();
    presenter.Begin(frame);
    return true;
}

TextBox WebCore::MeasureText(int x, int y, const KitColour& colour, const char* text)
{
    const CanvasText rendering = texts.Get(text, colour);
    return TextBox{DamageRect{x, y, rendering.width, rendering.height}, rendering.width};
}

void WebCore::PaintText(int x, int y, const KitColour& colour, const char* text)
{
    // Drawn over the canvas once its pixels are put.
    if (pendingTexts.size() < pendingTexts.capacity())
        pendingTexts.push_back(PendingText{x, y, texts.Get(text, colour)});
}

bool WebCore::ShowFrame()
{
    presenter.Show(Frame());
    for (const PendingText& text : pendingTexts)
        CanvasTextRenderer::Draw(text.rendering, text.x, text.y);
    if (check.On())
        CheckFrame();
    // What the page's scripts and tests read: the time to the first frame.
    if (Figures().FramesShown() == 0)
        kit_mark_first_frame(emscripten_get_now());
    return true;
}

std::string WebCore::LastError()
{
    return "the page cannot show its canvas";
}

bool WebCore::HasFocus()
{
    return focused;
}

bool WebCore::ReadKeysDown(std::uint8_t state[256])
{
    std::memcpy(state, keysDown, sizeof keysDown);
    return true;
}

void WebCore::KeyDown(int virtualKey, bool repeat)
{
    // Keys that dismiss the box are the box's.
    if (boxShown || virtualKey <= 0 || virtualKey > 255)
        return;
    focused = true;
    keysDown[virtualKey] = kDown;
    Keys().Pressed(static_cast<unsigned>(virtualKey), repeat);
}

void WebCore::KeyUp(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    keysDown[virtualKey] = 0;
    Keys().Released(static_cast<unsigned>(virtualKey));
}

void WebCore::FocusChanged(bool hasFocus)
{
    focused = hasFocus;
    if (focused)
        Keys().FocusGained();
    else
        std::memset(keysDown, 0, sizeof keysDown);
}

void WebCore::VisibilityChanged(bool nowHidden)
{
    WindowHidden(nowHidden);
}

int WebCore::ShowMessageBox(const char* text, const char* title)
{
    // Keys go to the box while it waits for the user.
    boxShown = true;
    kit_show_box(title, text);
    boxShown = false;
    std::memset(keysDown, 0, sizeof keysDown);
    return 1;
}
