#include "kit/web/WebCore.h"

#include "kit/KitLog.h"
#include "kit/web/PageCalls.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

namespace
{
// The key that switches the page between the window and the whole screen.
constexpr int kWholeScreenKey = 'F';
// What the page tells the core between frames, as bits of Module.kitPageChanges: the
// layout changed (TextOverlay watches it), a request for the whole screen failed.
constexpr int kLayoutChanged = 1;
constexpr int kWholeScreenRefused = 2;
// Who switched the whole screen when the core did not ask for it.
constexpr const char* kBrowser = "the browser";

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

WebCore::WebCore() : WindowCore("the page"), texts(WindowCore::kTextCacheSize)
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
    windowFacts->where = "on the page";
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

bool WebCore::OpenFrames(const std::uint8_t*, FrameWay* way)
{
    presenter.Open(ScreenWidth(), ScreenHeight());
    way->how = CanvasPresenter::kWay;
    // When the loop checks every frame, the overlay is read back every frame too: its
    // context is made for that from the start.
    overlay.Open(ScreenWidth(), ScreenHeight(), CheckWanted());
    return true;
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
    // The loop has a text drawn where it differs from the last frame's in its place of the
    // order (or where pixels under it changed): otherwise the overlay shows them.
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
        switchAsked = false;
        FullscreenChanged(kit_page_fullscreen() != 0, kBrowser);
    }
}

void WebCore::PrepareText(const char* text, const KitColour& colour)
{
    texts.Get(text, colour);
}

std::string WebCore::AskWholeScreen(bool on)
{
    char reason[160];
    kit_ask_whole_screen(on ? 1 : 0, reason, static_cast<int>(sizeof reason));
    return reason;
}

bool WebCore::SetFullscreen(bool on)
{
    // Asked after the round of events that brought the key: browsers still count that
    // as the user's answer for a while (transient activation); the page says when not.
    const std::string reason = AskWholeScreen(on);
    if (reason.empty())
        return true;
    lastError = reason;
    return false;
}

void WebCore::ToggleWholeScreen()
{
    if (boxShown || !canvasOpen)
        return;
    const bool on = kit_page_fullscreen() == 0;
    const std::string reason = AskWholeScreen(on);
    if (reason.empty())
        switchAsked = true;
    else
        KitLog::Error(std::string(on ? "cannot go onto the whole screen: "
                                     : "cannot leave the whole screen: ") +
                      reason);
}

void WebCore::WholeScreenChanged(bool on)
{
    // A switch the loop asked for itself is known to it already, and not said again.
    const char* by = switchAsked ? nullptr : kBrowser;
    switchAsked = false;
    FullscreenChanged(on, by);
}

void WebCore::CloseWindow()
{
    if (textFramesChecked > 0)
        KitLog::Info("the texts checked against the frame's texts drawn anew: " +
                     std::to_string(textFramesChecked) + " frames, " +
                     std::to_string(textFramesDiffering) + " differed");
    overlay.Close();
    texts.Release();
    if (!canvasOpen)
        return;
    canvasOpen = false;
    emscripten_html5_remove_all_event_listeners();
    kit_replace_canvas(startFailed ? "The program could not start here: this page has no canvas."
                                   : "The run has ended. Reload the page to start again.");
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

bool WebCore::TargetPixels(PicturePixels* frameTarget, const char** whyWhole)
{
    ReadPageChanges();
    textsPainted = false;
    target = presenter.Target(whyWhole);
    *frameTarget = target;
    return true;
}

TextExtent WebCore::MeasureText(const KitColour& colour, const char* text, double)
{
    // The canvas keeps the frame's size: its pixels are the frame's, at scale 1, and the
    // renderings are measured in them.
    const CanvasText rendering = texts.Get(text, colour);
    return TextExtent{rendering.width, rendering.height, 0};
}

void WebCore::DrawText(const PicturePixels& onto, int, int, const DamageRect&, const KitColour&,
                       const char*)
{
    // The texts are the overlay's, which draws this frame's once its pixels are sent, if
    // one of them is drawn; none goes onto pixels.
    if (onto.pixels == target.pixels)
        textsPainted = true;
}

bool WebCore::SendFrame(const DamageRect* rects, int count)
{
    presenter.Send(rects, count);
    ShowTexts();
    // What the page's scripts and tests read: the time to the first frame.
    if (Figures().FramesShown() == 0)
        kit_mark_first_frame(emscripten_get_now());
    return true;
}

PicturePixels WebCore::ReadScreen()
{
    PlacedTexts(&checkTexts);
    const int differing =
        overlay.Check(checkTexts.data(), static_cast<int>(checkTexts.size() / 3));
    ++textFramesChecked;
    if (differing > 0 && ++textFramesDiffering == 1)
        KitLog::Error("the texts shown differ from the frame's texts drawn anew in " +
                      std::to_string(differing) + " pixels, at kit time " +
                      std::to_string(GetTime()) + " ms");
    return presenter.ReadBack();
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
    // The page tells no key state of its own: the keys down are those whose press the
    // core reported and whose release it has not.
    Keys().Down(state);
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
    KeyPressed(static_cast<unsigned>(virtualKey), repeat, altDown);
}

void WebCore::KeyUp(int virtualKey)
{
    if (virtualKey <= 0 || virtualKey > 255)
        return;
    Keys().Released(static_cast<unsigned>(virtualKey));
}

void WebCore::FocusChanged(bool hasFocus)
{
    focused = hasFocus;
    if (focused)
        Keys().FocusGained();
    else
        Keys().Forget();
}

void WebCore::VisibilityChanged(bool nowHidden)
{
    WindowHidden(nowHidden);
}

int WebCore::ShowMessageBox(const char* text, const char* title)
{
    // Keys go to the box while it waits for the user; the loop forgets them after it.
    boxShown = true;
    kit_show_box(title, text);
    boxShown = false;
    return 1;
}
