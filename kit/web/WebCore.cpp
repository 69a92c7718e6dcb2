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
// The key that switches the page between the window and the whole screen.
constexpr int kWholeScreenKey = 'F';
// What the page tells the core between frames, as bits of Module.kitPageChanges: the
// layout changed (TextOverlay watches it), a request for the whole screen failed.
constexpr int kLayoutChanged = 1;
constexpr int kWholeScreenRefused = 2;

// The page's canvas (id "canvas") at the size asked for, its 2D context kept for every
// frame; false when the page has no canvas to draw on. The canvas keeps the frame's
// size: the page's style scales it to its displayed size (the browser scales it, by
// nearest neighbour, as the style says), so the frame goes to it at its own size.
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
    const overlay = document.getElementById('kit-texts');
    if (overlay)
        overlay.remove();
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
// B, A frame at frame, on a canvas of its own (the texts are the overlay's).
EM_JS(void, kit_check_read,
      (std::uint8_t* shown, std::uint8_t* whole, const std::uint8_t* frame, int width,
       int height), {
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
    HEAPU8.set(context.getImageData(0, 0, width, height).data, whole);
    HEAPU8.set(Module.kitContext.getImageData(0, 0, width, height).data, shown);
});

// The page's changes since the last call (the bits above), then none.
EM_JS(int, kit_page_changes, (), {
    const changes = Module.kitPageChanges || 0;
    Module.kitPageChanges = 0;
    return changes;
});

// Why the last request for the whole screen failed, into out (size bytes).
EM_JS(void, kit_whole_screen_refusal, (char* out, int size), {
    stringToUTF8(Module.kitFullscreenRefusal || 'the browser refused', out, size);
});

// Whether the page shows the whole screen.
EM_JS(int, kit_page_fullscreen, (), {
    return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
});

// Asks the browser for the whole screen for the canvas's container (on), or back. The
// browser grants it in answer to the user's key or click only: "" into out (size bytes)
// when asked, or why it cannot be; a request the browser refuses later sets bit 2 of
// Module.kitPageChanges, with its reason.
EM_JS(void, kit_ask_whole_screen, (int on, char* out, int size), {
    const refused = function(error) {
        Module.kitFullscreenRefusal = (on ? 'cannot go onto the whole screen: '
                                          : 'cannot leave the whole screen: ') +
                                      String(error && error.message || error);
        Module.kitPageChanges = (Module.kitPageChanges || 0) | 2;
    };
    let reason = "";
    const screen = Module.kitCanvas && Module.kitCanvas.parentElement;
    if (on) {
        const request = screen && (screen.requestFullscreen || screen.webkitRequestFullscreen);
        if (!request || !(document.fullscreenEnabled || document.webkitFullscreenEnabled))
            reason = 'the browser lets this page have no whole screen';
        else if (navigator.userActivation && !navigator.userActivation.isActive)
            reason = 'a page may take the whole screen only in answer to a key or a click';
        else {
            const asked = request.call(screen);
            if (asked && asked.catch)
                asked.catch(refused);
        }
    } else if (document.fullscreenElement || document.webkitFullscreenElement) {
        const left = (document.exitFullscreen || document.webkitExitFullscreen).call(document);
        if (left && left.catch)
            left.catch(refused);
    }
    stringToUTF8(reason, out, size);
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
    CoreOf(userData)->KeyDown(static_cast<int>(event->keyCode), event->repeat != 0,
                              event->altKey != 0, event->ctrlKey != 0 || event->metaKey != 0);
    return EM_FALSE;
}

EM_BOOL OnDoubleClick(int, const EmscriptenMouseEvent*, void* userData)
{
    CoreOf(userData)->ToggleWholeScreen();
    return EM_FALSE;
}

EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* event, void* userData)
{
    CoreOf(userData)->WholeScreenChanged(event->isFullscreen != 0);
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
    checkTexts.reserve(3 * TextOverlay::kMaxTexts);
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
    emscripten_set_dblclick_callback(window, this, EM_FALSE, OnDoubleClick);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_FALSE,
                                             OnFullscreenChange);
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
    const bool checked = PresentCheck::Wanted(OptionOrNull(PresentCheck::kOption, &checkValue));
    overlay.Open(ScreenWidth(), ScreenHeight(), checked);
    if (checked)
    {
        const std::size_t bytes =
            static_cast<std::size_t>(ScreenWidth()) * static_cast<std::size_t>(ScreenHeight()) * 4;
        checkWhole.assign(bytes, 0);
        checkShown.assign(bytes, 0);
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
    kit_check_read(checkShown.data(), checkWhole.data(), checkWhole.data(), ScreenWidth(),
                   ScreenHeight());
    check.SentWhole(checkShown.data(), stride);
    // R, G and B: the low three bytes of an R, G, B, A pixel read as a little-endian word.
    if (!check.Compare(checkWhole.data(), stride, 0x00FFFFFFu) && check.Differing() == 1)
        KitLog::Error("a frame shown differs from the whole frame: " + check.Figures());
    PlacedTexts(&checkTexts);
    const int differing =
        overlay.Check(checkTexts.data(), static_cast<int>(checkTexts.size() / 3));
    if (differing > 0 && ++textFramesDiffering == 1)
        KitLog::Error("the texts shown differ from the frame's texts drawn anew in " +
                      std::to_string(differing) + " pixels, at kit time " +
                      std::to_string(GetTime()) + " ms");
}

void WebCore::PlacedTexts(std::vector<int>* into)
{
    into->clear();
    for (int index = 0; index < PlacedCount() && index < TextOverlay::kMaxTexts; ++index)
    {
        const PlacedText& text = Placed(index);
        into->insert(into->end(), {texts.Get(text.text, text.colour).id, text.x, text.y});
    }
}

void WebCore::ShowTexts()
{
    // The presenter has a text drawn where it differs from the last frame's in its place
    // of the order (or where pixels under it changed): otherwise the overlay shows them.
    if (!textsPainted && !overlay.Relaid() && PlacedCount() == overlay.Count())
        return;
    overlay.Begin();
    for (int index = 0; index < PlacedCount(); ++index)
    {
        const PlacedText& text = Placed(index);
        overlay.Add(texts.Get(text.text, text.colour), text.x, text.y);
    }
    overlay.Show();
}

void WebCore::ReadPageChanges()
{
    const int changes = kit_page_changes();
    if ((changes & kLayoutChanged) != 0)
    {
        overlay.Relayout();
        // The texts are rendered anew for the overlay's new scale.
        if (overlay.Scale() != texts.GetRenderer().Scale())
        {
            texts.Release();
            texts.GetRenderer().SetScale(overlay.Scale());
        }
    }
    if ((changes & kWholeScreenRefused) != 0)
    {
        char reason[200];
        kit_whole_screen_refusal(reason, static_cast<int>(sizeof reason));
        KitLog::Error(reason);
        FullscreenChanged(kit_page_fullscreen() != 0);
    }
}

void WebCore::PrepareText(const char* text, const KitColour& colour)
{
    texts.Get(text, colour);
}

bool WebCore::SetFullscreen(bool on)
{
    // Asked after the round of events that brought the key: browsers still count that
    // as the user's answer for a while (transient activation); the page says when not.
    char reason[160];
    kit_ask_whole_screen(on ? 1 : 0, reason, static_cast<int>(sizeof reason));
    if (reason[0] == '\0')
        return true;
    lastError = reason;
    return false;
}

void WebCore::ToggleWholeScreen()
{
    if (boxShown || !canvasOpen)
        return;
    const bool on = kit_page_fullscreen() == 0;
    char reason[160];
    kit_ask_whole_screen(on ? 1 : 0, reason, static_cast<int>(sizeof reason));
    if (reason[0] != '\0')
        KitLog::Error(std::string(on ? "cannot go onto the whole screen: "
                                     : "cannot leave the whole screen: ") +
                      reason);
}

void WebCore::WholeScreenChanged(bool on)
{
    // A switch the kit asked for itself is logged already.
    if (on == Fullscreen())
        return;
    FullscreenChanged(on);
    KitLog::Info(std::string(on ? "whole screen" : "back in the window") + " at kit time " +
                 std::to_string(GetTime()) + " ms");
}

void WebCore::CloseWindow()
{
    if (check.On())
    {
        KitLog::Info(check.Figures());
        KitLog::Info("the texts checked against the frame's texts drawn anew: " +
                     std::to_string(check.Frames()) + " frames, " +
                     std::to_string(textFramesDiffering) + " differed");
    }
    overlay.Close();
    texts.Release();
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
    ReadPageChanges();
    textsPainted = false;
    presenter.Begin(frame);
    return true;
}

TextBox WebCore::MeasureText(int x, int y, const KitColour& colour, const char* text)
{
    const CanvasText rendering = texts.Get(text, colour);
    return TextBox{DamageRect{x, y, rendering.width, rendering.height}, rendering.width};
}

void WebCore::PaintText(int, int, const KitColour&, const char*)
{
    // The overlay draws the frame's texts once its pixels are put, if they changed.
    textsPainted = true;
}

bool WebCore::ShowFrame()
{
    presenter.Show(Frame());
    ShowTexts();
    if (check.On())
        CheckFrame();
    // What the page's scripts and tests read: the time to the first frame.
    if (Figures().FramesShown() == 0)
        kit_mark_first_frame(emscripten_get_now());
    return true;
}

std::string WebCore::LastError()
{
    return lastError;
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

void WebCore::KeyDown(int virtualKey, bool repeat, bool altDown, bool commandDown)
{
    // Keys that dismiss the box are the box's.
    if (boxShown || virtualKey <= 0 || virtualKey > 255)
        return;
    focused = true;
    // Escape on the whole screen only leaves it, as browsers do: the program does not
    // see it, and the run goes on.
    if (virtualKey == VirtualKey::Escape && kit_page_fullscreen())
    {
        if (!repeat)
            ToggleWholeScreen();
        return;
    }
    if (virtualKey == kWholeScreenKey && !repeat && !altDown && !commandDown)
        ToggleWholeScreen();
    keysDown[virtualKey] = kDown;
    KeyPressed(static_cast<unsigned>(virtualKey), repeat, altDown);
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
