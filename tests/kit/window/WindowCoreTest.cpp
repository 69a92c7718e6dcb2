// The window loop every core with a window runs on, over a scripted platform: what one
// Update does and in which order, the clock standing still while the window is out of
// sight or a box is up, the texts' queue, the keyboard, and how a run ends.

#include "kit/window/WindowCore.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
// A platform whose clock moves only when told (ticks are milliseconds) and whose calls
// are written down in order.
class ScriptedCore final : public WindowCore
{
public:
    ScriptedCore() : WindowCore("the scripted core") {}
    // Shutdown has to be called here and not left to the base: once this destructor has finished,
    // the language no longer sends virtual calls to the overrides below, and the members they use,
    // such as calls, are gone.
    ~ScriptedCore() override { Shutdown(); }

    std::vector<std::string> calls;
    // Starts away from zero, so a kit time counted from the open differs from the raw ticks: 250
    // ms after the open, now is 1250 and GetTime is expected to be 250.
    std::uint64_t now = 1000;
    std::map<std::string, std::string> options;
    // Run while the events are pumped or waited for, once each.
    std::vector<std::function<void(ScriptedCore&)>> pumped;
    // An action may push another one here while it runs; RunEach keeps that one for the next wait.
    std::vector<std::function<void(ScriptedCore&)>> waited;
    bool focus = true;
    // Makes TargetPixels fail after it has noted "begin", so a failed frame leaves its attempt in
    // calls but no "show".
    bool showFails = false;
    std::uint8_t keysDown[256] = {};

    // What the platform's events report.
    void Hide(bool hidden) { WindowHidden(hidden); }
    void CloseButton() { EndRun(); }
    KeyState& KeyEvents() { return Keys(); }
    // Carries the repeat and Alt flags along with the key, which the whole-screen switch depends
    // on; KeyEvents().Pressed takes a key alone.
    void KeyDown(unsigned virtualKey, bool repeat, bool altDown)
    {
        KeyPressed(virtualKey, repeat, altDown);
    }
    void PlatformFullscreen(bool on) { FullscreenChanged(on, "the platform"); }
    bool WholeScreen() const { return Fullscreen(); }
    // Makes SetFullscreen refuse in both directions; the attempt is still written to calls.
    bool fullscreenFails = false;

private:
    std::uint64_t Ticks() override { return now; }
    // With 1000 ticks a second a tick is one millisecond, so the sleeps and waits below can be
    // added to now unconverted.
    std::uint64_t TicksPerSecond() override { return 1000; }
    std::string Option(const char* name) override
    {
        const auto found = options.find(name);
        return found == options.end() ? "" : found->second;
    }
    bool OpenWindow(int*, int*, bool, WindowFacts* told) override
    {
        // At 1000 ticks a second, 50 Hz gives 1000 / 50 = 20 ms a frame, the "sleep 20" the paced
        // tests expect.
        told->refreshHz = 50;
        calls.push_back("open");
        return true;
    }
    bool OpenFrames(const std::uint8_t*, FrameWay* way) override
    {
        way->how = "(by rectangles)";
        return true;
    }
    void PrepareText(const char* text, const KitColour&) override
    {
        calls.push_back(std::string("prepare ") + text);
    }
    bool SetFullscreen(bool on) override
    {
        calls.push_back(on ? "whole screen" : "window");
        return !fullscreenFails;
    }
    void CloseWindow() override { calls.push_back("close"); }
    void PumpEvents() override
    {
        // Noted before the actions run, so whatever they cause is listed after "pump".
        calls.push_back("pump");
        RunEach(pumped);
    }
    bool WaitForEvent() override
    {
        calls.push_back("wait");
        // Time passes before the actions run, so an action that brings the window back does so at
        // the later tick, with the whole wait behind it.
        now += 500;
        RunEach(waited);
        return true;
    }
    void WaitForNextFrame(std::uint64_t sleepMs) override
    {
        calls.push_back("sleep " + std::to_string(sleepMs));
        // Sleeping is what moves the clock from frame to frame; without this the next frame would
        // find the same tick as the last.
        now += sleepMs;
    }
    bool TargetPixels(PicturePixels* target, const char**) override
    {
        calls.push_back("begin");
        // The window's pixels are the frame's size: texts stand where the frame puts them.
        pixels.resize(static_cast<std::size_t>(ScreenWidth() * ScreenHeight()) * 4);
        *target = PicturePixels{pixels.data(), static_cast<std::size_t>(ScreenWidth()) * 4,
                                ScreenWidth(), ScreenHeight()};
        return !showFails;
    }
    TextExtent MeasureText(const KitColour&, const char* text, double) override
    {
        // Six pixels a character and no margin make positions easy to work out: "FPS: " has five
        // characters, so the digit after it stands at x = 30.
        return TextExtent{6 * static_cast<int>(std::strlen(text)), 14, 0};
    }
    void DrawText(const PicturePixels&, int x, int y, const DamageRect&, const KitColour&,
                  const char* text) override
    {
        calls.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    bool SendFrame(const DamageRect*, int) override
    {
        calls.push_back("show");
        return true;
    }
    // Kept as a member because the target handed out by TargetPixels points into it and is used
    // after that call returns.
    std::vector<std::uint8_t> pixels;
    std::string LastError() override { return "the screen went away"; }
    bool HasFocus() override { return focus; }
    bool ReadKeysDown(std::uint8_t state[256]) override
    {
        // The size is taken from the member, a true array of 256 bytes; state is a pointer despite
        // its brackets, and its sizeof would be a pointer's.
        std::memcpy(state, keysDown, sizeof keysDown);
        return true;
    }
    int ShowMessageBox(const char*, const char* title) override
    {
        calls.push_back(std::string("box ") + title);
        // The box stays up for three seconds of platform time, which the kit's clock must leave
        // out.
        now += 3000;
        return 1;
    }

    void RunEach(std::vector<std::function<void(ScriptedCore&)>>& actions)
    {
        std::vector<std::function<void(ScriptedCore&)>> due;
        // The list is emptied before anything runs, so an action can add to it without disturbing
        // the loop, and what it adds waits for the next call instead of running in this one.
        due.swap(actions);
        for (auto& action : due)
            action(*this);
    }
};

// Each test gets a fresh core that is not yet opened, so options and sizes can be set before Open.
// The log is shared between tests and is cleared in SetUp.
class WindowCoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        LogRecorder::Clear();
        width = 80;
        height = 60;
    }

    // Passes width and height as they stand, so a test changes them first to open at another size.
    bool Open() { return core.Initialise(&width, &height, false, 3, 3, 3); }
    // The calls since the last look, which are then forgotten.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> got;
        got.swap(core.calls);
        return got;
    }
    bool Logged(const std::string& text) const
    {
        const auto& entries = LogRecorder::Entries();
        // Matches a whole log entry, not a part of one, so the wording in the tests must be exact.
        return std::find(entries.begin(), entries.end(), text) != entries.end();
    }

    ScriptedCore core;
    int width = 0;
    int height = 0;
};

TEST_F(WindowCoreTest, OpeningPreparesTheReadoutAndSaysHowFramesArePaced)
{
    ASSERT_TRUE(Open());
    const std::vector<std::string> expected = {
        "open",       "prepare FPS: ", "prepare 0", "prepare 1", "prepare 2", "prepare 3",
        "prepare 4",  "prepare 5",     "prepare 6", "prepare 7", "prepare 8", "prepare 9"};
    EXPECT_EQ(Calls(), expected);
    EXPECT_NE(core.GetScreenPointer(), nullptr);
    EXPECT_TRUE(Logged("window 80 x 60, paced to 50 Hz"));
}

TEST_F(WindowCoreTest, OneUpdateShowsTheFrameWithItsTextsThenHandlesEventsThenPaces)
{
    ASSERT_TRUE(Open());
    core.SetFPSDisplay(true, 0, 0);
    core.RenderText(0, 13, KitColour{255, 255, 255, 255}, "Press Esc to Exit");
    // Drops the calls made by the opening, so the comparison below starts at the frame's "begin".
    Calls();
    ASSERT_TRUE(core.Update());
    // The readout is its label and then each digit where the last one ended; the 50 Hz
    // display's frame is slept out from the open on.
    const std::vector<std::string> expected = {
        "begin", "text 0,0 FPS: ", "text 30,0 0", "text 0,13 Press Esc to Exit", "show",
        "pump",  "sleep 20"};
    EXPECT_EQ(Calls(), expected);

    // The queue is the last frame's no more; unpaced, nothing is slept.
    core.options["KIT_FRAME_PACING"] = "0";
    ASSERT_TRUE(core.Update());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "text 0,0 FPS: ", "text 30,0 0",
                                                 "show", "pump", "sleep 20"}));
}

TEST_F(WindowCoreTest, UnpacedRunsSleepNothing)
{
    // Set before Open because the opening already reports the choice in its log line.
    core.options["KIT_FRAME_PACING"] = "0";
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Logged("window 80 x 60, unpaced (KIT_FRAME_PACING is 0)"));
    Calls();
    ASSERT_TRUE(core.Update());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"begin", "show", "pump", "sleep 0"}));
}

TEST_F(WindowCoreTest, OutOfSightTheLoopWaitsForEventsAndTheClockStandsStill)
{
    core.options["KIT_FRAME_PACING"] = "0";
    ASSERT_TRUE(Open());
    // Moves the clock off zero, so a clock that was reset while hidden could not pass for one that
    // stood still.
    core.now += 250;
    const std::uint32_t before = core.GetTime();
    EXPECT_EQ(before, 250u);
    // Hiding from inside the pump makes the same Update go on to wait. The ticks run 1250, 1750,
    // 2250, and the window returns at the second wait, yet kit time stays 250; the 10 ms added
    // afterwards give 260.
    core.pumped.push_back([](ScriptedCore& c) { c.Hide(true); });
    // Two waits of 500 ms go by before the window comes back.
    core.waited.push_back([](ScriptedCore& c) { c.waited.push_back([](ScriptedCore& d) { d.Hide(false); }); });
    Calls();
    ASSERT_TRUE(core.Update());
    const std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "wait"), 2);
    EXPECT_EQ(core.GetTime(), before) << "expected the clock to stand still while out of sight";
    EXPECT_TRUE(Logged("window minimised at kit time 250 ms"));
    EXPECT_TRUE(Logged("window restored at kit time 250 ms"));
    core.now += 10;
    EXPECT_EQ(core.GetTime(), before + 10);
}

TEST_F(WindowCoreTest, TheMessageBoxStopsTheClockAndItsKeysAreNoInput)
{
    ASSERT_TRUE(Open());
    // Only the press event is given and keysDown stays 0, so without the box the key would read as
    // a tap, as key 32 does in the next test.
    core.KeyEvents().Pressed(27);
    const std::uint32_t before = core.GetTime();
    int answer = 0;
    core.UserMessage("text", "Texture Load Error", 0, &answer);
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(core.GetTime(), before);
    KeyboardData keyboard;
    core.GetKeyboardData(&keyboard);
    EXPECT_EQ(keyboard.keys[27], 0) << "expected the press before the box to be forgotten";
}

TEST_F(WindowCoreTest, KeysAreReadOnlyWithTheFocus)
{
    ASSERT_TRUE(Open());
    KeyboardData keyboard;
    // The platform marks a key that is down with 0x80, while the program is expected to read 1.
    core.keysDown[27] = 0x80;
    core.focus = false;
    core.GetKeyboardData(&keyboard);
    EXPECT_EQ(std::count(std::begin(keyboard.keys), std::end(keyboard.keys), 0), 256);
    core.focus = true;
    core.GetKeyboardData(&keyboard);
    EXPECT_EQ(keyboard.keys[27], 1);
    core.keysDown[27] = 0;
    core.KeyEvents().Pressed(32);
    core.GetKeyboardData(&keyboard);
    EXPECT_EQ(keyboard.keys[27], 0);
    EXPECT_EQ(keyboard.keys[32], 1) << "expected a tap between two reads to count once";
}

TEST_F(WindowCoreTest, TheRunEndsOnCloseOnTheWindowsCloseAndWhenShowingFails)
{
    struct Case
    {
        const char* name;
        // Applied after the opening and before the first Update, so that very Update must already
        // return false.
        std::function<void(ScriptedCore&)> end;
        // Decides whether the failure message is expected in the log: it must be there exactly
        // when this is false.
        bool frameShownFirst;
    };
    const Case cases[] = {
        {"Close", [](ScriptedCore& c) { c.Close(); }, true},
        {"the close button", [](ScriptedCore& c) { c.pumped.push_back([](ScriptedCore& d) { d.CloseButton(); }); }, true},
        {"a frame not shown", [](ScriptedCore& c) { c.showFails = true; }, false},
    };
    for (const Case& c : cases)
    {
        LogRecorder::Clear();
        // A core whose run has ended goes on returning false from Update, so each case needs its
        // own.
        ScriptedCore one;
        int w = 80;
        int h = 60;
        ASSERT_TRUE(one.Initialise(&w, &h, false, 3, 3, 3));
        c.end(one);
        const bool first = one.Update();
        EXPECT_EQ(first, false) << c.name << ": the Update after the end";
        EXPECT_FALSE(one.Update()) << c.name << ": every Update after it";
        const bool said = std::find(LogRecorder::Entries().begin(), LogRecorder::Entries().end(),
                                    "cannot show the frame: the screen went away") !=
                          LogRecorder::Entries().end();
        EXPECT_EQ(said, !c.frameShownFirst) << c.name;
    }
}

TEST_F(WindowCoreTest, AnEmptySizeOpensNothing)
{
    // The height stays 60 from SetUp, which is why the message reads 0 x 60.
    width = 0;
    EXPECT_FALSE(Open());
    EXPECT_TRUE(core.StartFailed());
    EXPECT_EQ(core.GetScreenPointer(), nullptr);
    EXPECT_FALSE(core.Update());
    EXPECT_TRUE(Logged("cannot open the window: its size (0 x 60) is empty"));
}
}

struct ToggleCase
{
    const char* what;
    unsigned key;
    bool repeat;
    bool altDown;
    // Whether the press flips the state, whichever state that is at the time.
    bool switches;
};

TEST_F(WindowCoreTest, F11OrAltEnterSwitchesToTheWholeScreenAfterTheEventsAndBack)
{
    // The order matters because one core runs through all the cases: F11 goes to the whole screen,
    // Alt+Enter comes back, and the last three must leave it in the window.
    const ToggleCase cases[] = {
        {"F11", 0x7A, false, false, true},
        {"Alt+Enter", VirtualKey::Return, false, true, true},
        {"Enter alone", VirtualKey::Return, false, false, false},
        {"F11 repeating", 0x7A, true, false, false},
        {"Alt+Escape", VirtualKey::Escape, false, true, false},
    };
    core.options["KIT_FRAME_PACING"] = "0";
    ASSERT_TRUE(Open());
    for (const ToggleCase& each : cases)
    {
        const bool wasWhole = core.WholeScreen();
        const ToggleCase* pressed = &each;
        core.pumped.push_back([pressed](ScriptedCore& c) {
            c.KeyDown(pressed->key, pressed->repeat, pressed->altDown);
        });
        Calls();
        ASSERT_TRUE(core.Update());
        const std::vector<std::string> calls = Calls();
        // A switch belongs between "pump" and "sleep 0": it is carried out once the events have
        // been handled, not from within the key event.
        std::vector<std::string> expected = {"begin", "show", "pump"};
        if (each.switches)
            expected.push_back(wasWhole ? "window" : "whole screen");
        expected.push_back("sleep 0");
        EXPECT_EQ(calls, expected) << each.what;
        // The inequality flips the old state exactly when a switch is due: from the whole screen,
        // true != true is false, the window; without a switch, false != false keeps the window.
        EXPECT_EQ(core.WholeScreen(), wasWhole != each.switches) << each.what;
    }
    // Kit time is still 0 because these updates sleep 0 ms and nothing else moves the clock.
    EXPECT_TRUE(Logged("whole screen at kit time 0 ms"));
    EXPECT_TRUE(Logged("back in the window at kit time 0 ms"));
    // The program sees the key as any other.
    KeyboardData keyboard;
    core.KeyDown(0x7A, false, false);
    core.GetKeyboardData(&keyboard);
    EXPECT_EQ(keyboard.keys[0x7A], 1);
}

TEST_F(WindowCoreTest, ASwitchThePlatformRefusesIsSaidAndTheStateStays)
{
    ASSERT_TRUE(core.Initialise(&width, &height, true, 3, 3, 3));
    EXPECT_TRUE(core.WholeScreen()) << "expected a run asked for the whole screen to start there";
    // Set after the opening, so the start on the whole screen is not affected and the refusal
    // meets the switch back.
    core.fullscreenFails = true;
    core.pumped.push_back([](ScriptedCore& c) { c.KeyDown(0x7A, false, false); });
    ASSERT_TRUE(core.Update());
    EXPECT_TRUE(core.WholeScreen());
    EXPECT_TRUE(Logged("cannot leave the whole screen: the screen went away"));
    // The window manager took it off the whole screen: the next F11 goes onto it.
    core.fullscreenFails = false;
    // The state changes by the platform's report alone. Had it stayed on the whole screen, the
    // next F11 would record "window" instead of "whole screen".
    core.PlatformFullscreen(false);
    core.pumped.push_back([](ScriptedCore& c) { c.KeyDown(0x7A, false, false); });
    Calls();
    ASSERT_TRUE(core.Update());
    const std::vector<std::string> calls = Calls();
    // Looks for the one call instead of comparing the whole list, since this run is paced and the
    // sleep is not what is tested.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "whole screen"), calls.end());
    EXPECT_TRUE(core.WholeScreen());
}
