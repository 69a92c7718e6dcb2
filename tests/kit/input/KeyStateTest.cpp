// The keyboard logic of every core: state bytes in the form of Windows' thread keyboard
// state, key events in between reads, and keys held from before the focus came, told
// each platform's way.

#include "kit/input/KeyState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
// Feeds KeyState with events and 256-byte state arrays and checks what comes out, with a fresh
// KeyState per test or table row. Fill turns a state array plus the presses remembered since the
// last read into a 0 or 1 per code; Down writes a state array from the events alone. Fill uses up
// the presses it reports, and the focus calls decide whether a press is new or held from before,
// so the order of calls matters.
struct Keys
{
    std::uint8_t state[256] = {};
    std::uint8_t out[256] = {};
};

TEST(KeyStateTest, HighBitIsDownLowBitIsOnlyTheToggle)
{
    struct Case
    {
        std::uint8_t stateByte;
        std::uint8_t expected;
    };
    // 0x01 is the toggle (Caps Lock on), never a key held down.
    const Case cases[] = {{0x00, 0}, {0x01, 0}, {0x80, 1}, {0x81, 1}, {0xff, 1}, {0x7f, 0}};
    for (const Case& c : cases)
    {
        KeyState keys;
        Keys data;
        // The same byte goes to Caps Lock (0x14) and to Escape (27), so a key that toggles and one
        // that doesn't must read alike.
        data.state[0x14] = c.stateByte;
        data.state[27] = c.stateByte;
        keys.Fill(data.state, data.out);
        EXPECT_EQ(data.out[0x14], c.expected) << "state byte 0x" << std::hex << int(c.stateByte);
        EXPECT_EQ(data.out[27], c.expected) << "state byte 0x" << std::hex << int(c.stateByte);
    }
}

TEST(KeyStateTest, EveryKeyCodeReadsItsOwnFlag)
{
    KeyState keys;
    Keys data;
    for (int key = 0; key < 256; ++key)
        data.state[key] = (key % 3 == 0) ? 0x80 : 0x00;
    keys.Fill(data.state, data.out);
    // Code 0x03 is missing here because it is a key, Cancel. Of the five listed only 0x06 is a
    // multiple of three, so it is the one whose high bit is set and whose flag must be 0 all the
    // same.
    const int mouseButtons[] = {0x01, 0x02, 0x04, 0x05, 0x06};
    for (int key = 0; key < 256; ++key)
    {
        bool mouse = false;
        for (int button : mouseButtons)
            mouse = mouse || button == key;
        const int expected = (!mouse && key % 3 == 0) ? 1 : 0;
        EXPECT_EQ(data.out[key], expected) << "virtual key " << key;
    }
}

TEST(KeyStateTest, MouseButtonsAreNoKeys)
{
    KeyState keys;
    Keys data;
    std::memset(data.state, 0x80, sizeof data.state);
    for (unsigned button : {0x01u, 0x02u, 0x04u, 0x05u, 0x06u})
        keys.Pressed(button);
    keys.Fill(data.state, data.out);
    for (int button : {0x01, 0x02, 0x04, 0x05, 0x06})
        EXPECT_EQ(data.out[button], 0) << "mouse button " << button;
    EXPECT_EQ(data.out[0x03], 1) << "Cancel (Ctrl+Break) is a key";
}

TEST(KeyStateTest, TapBetweenTwoReadsIsDownOnce)
{
    KeyState keys;
    Keys data;
    keys.Pressed(27);
    // The state array stays all zero, so the 1 can only come from the remembered press. This Fill
    // uses it up, and the next one gives 0.
    keys.Fill(data.state, data.out);
    EXPECT_EQ(data.out[27], 1) << "a press already released by the read";
    keys.Fill(data.state, data.out);
    EXPECT_EQ(data.out[27], 0) << "the same press read a second time";
}

TEST(KeyStateTest, FocusLostForgetsPressesAndCodesOutOfRangeAreIgnored)
{
    KeyState keys;
    Keys data;
    keys.Pressed(32);
    keys.Pressed(256);
    keys.Pressed(0xffffffffu);
    keys.Forget();
    keys.Fill(data.state, data.out);
    for (int key = 0; key < 256; ++key)
        EXPECT_EQ(data.out[key], 0) << "virtual key " << key;
}

// Escape as read with the platform's state of it down or up.
int ReadEscape(KeyState& keys, bool down)
{
    std::uint8_t state[256] = {};
    state[27] = down ? 0x80 : 0x00;
    std::uint8_t out[256];
    // A byte Fill failed to write would come back as 0xEE, 238, which is neither of the flags the
    // tests expect.
    std::memset(out, 0xEE, sizeof out);
    keys.Fill(state, out);
    return out[27];
}

TEST(KeyStateTest, KeyHeldWhenTheFocusCameIsNoPressUntilPressedAgain)
{
    // Each platform's account of Escape held as the focus comes.
    struct Case
    {
        const char* platform;
        void (*heldAtFocus)(KeyState&);
    };
    const Case cases[] = {
        {"SDL: a press replayed right after the focus event",
         [](KeyState& keys) {
             keys.FocusGained();
             // From here to EventBoundary a press counts as held from before the focus. The order
             // matters: the same press after the boundary would be a new one.
             keys.HeldPressesFollow();
             keys.Pressed(27);
             keys.EventBoundary();
         }},
        {"X11: the server's keymap marks the next press",
         [](KeyState& keys) {
             keys.FocusGained();
             keys.EventBoundary();
             // The boundary has passed, so the press below would count as new without this mark.
             keys.NextPressHeld();
             keys.Pressed(27);
         }},
        {"Windows and the browser: a repeat of a key never seen pressed",
         [](KeyState& keys) {
             keys.FocusGained();
             // The true says repeat. No plain press of 27 came first, so the key must have gone
             // down before the focus came.
             keys.Pressed(27, true);
         }},
        {"Windows: the key state taken when the focus came",
         [](KeyState& keys) {
             keys.FocusGained();
             keys.MarkHeld(27);
             keys.Pressed(27, true);
         }},
    };
    for (const Case& c : cases)
    {
        KeyState keys;
        c.heldAtFocus(keys);
        // The state byte says down, yet the flag must be 0: while the held mark lasts it outweighs
        // the high bit.
        EXPECT_EQ(ReadEscape(keys, true), 0) << c.platform << ": the first read";
        keys.Pressed(27, true);
        EXPECT_EQ(ReadEscape(keys, true), 0) << c.platform << ": a read after a repeat";
        // Let go, it is no press either; pressed anew, it counts.
        keys.Released(27);
        EXPECT_EQ(ReadEscape(keys, false), 0) << c.platform << ": after its release";
        keys.EventBoundary();
        keys.Pressed(27);
        EXPECT_EQ(ReadEscape(keys, true), 1) << c.platform << ": pressed anew";
    }
}

TEST(KeyStateTest, HeldKeyCountsAgainOnceTheStateShowsItUp)
{
    // The release came while another window had the keyboard: only the state tells.
    KeyState keys;
    keys.FocusGained();
    keys.MarkHeld(27);
    EXPECT_EQ(ReadEscape(keys, true), 0);
    // Released is never called here. Reading a state with the high bit clear is what ends the held
    // mark, so the next read with it set gives 1.
    EXPECT_EQ(ReadEscape(keys, false), 0);
    EXPECT_EQ(ReadEscape(keys, true), 1) << "down again after the state showed it up";
}

TEST(KeyStateTest, PressesAndRepeatsAfterTheFocusCameAreKeys)
{
    KeyState keys;
    keys.FocusGained();
    keys.HeldPressesFollow();
    keys.EventBoundary();
    keys.Pressed(27);
    EXPECT_EQ(ReadEscape(keys, false), 1) << "a tap after the focus events";
    keys.Pressed(27);
    // The same call as for a held key, but a plain press came first, so the repeat does not turn
    // the key into a held one.
    keys.Pressed(27, true);
    EXPECT_EQ(ReadEscape(keys, true), 1) << "a repeat of a key seen pressed";
}

TEST(KeyStateTest, SidedShiftCtrlAndAltPressTheirSharedCode)
{
    const unsigned sided[] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
    const unsigned shared[] = {0x10, 0x10, 0x11, 0x11, 0x12, 0x12};
    for (std::size_t i = 0; i < 6; ++i)
    {
        KeyState keys;
        Keys data;
        // One event must set two flags, the sided code and the shared one, with the state array
        // all zero. The tables pair by index: 0xA0 and 0xA1, left and right Shift, both go with
        // 0x10.
        keys.Pressed(sided[i]);
        keys.Fill(data.state, data.out);
        EXPECT_EQ(data.out[sided[i]], 1) << "virtual key " << sided[i];
        EXPECT_EQ(data.out[shared[i]], 1) << "shared code of virtual key " << sided[i];
    }
}

TEST(KeyStateTest, ForgetDropsPressesAndHeldKeys)
{
    KeyState keys;
    keys.FocusGained();
    keys.HeldPressesFollow();
    keys.Pressed(27);
    keys.EventBoundary();
    keys.Forget();
    keys.Pressed(27);
    keys.Forget();
    EXPECT_EQ(ReadEscape(keys, false), 0) << "a press before Forget";
    EXPECT_EQ(ReadEscape(keys, true), 1) << "a key held before Forget, down now";
}

TEST(KeyStateTest, DownIsThePressesSeenAndNotReleased)
{
    // The key state of a platform that tells none (the page): events in, state out.
    struct Case
    {
        const char* events;
        void (*happen)(KeyState&);
        std::initializer_list<unsigned> down;
    };
    const Case cases[] = {
        {"nothing pressed", [](KeyState&) {}, {}},
        {"two keys pressed",
         [](KeyState& keys) {
             keys.Pressed(27);
             keys.Pressed(32);
         },
         {27, 32}},
        {"two pressed, one released",
         [](KeyState& keys) {
             keys.Pressed(27);
             keys.Pressed(32);
             keys.Released(27);
         },
         {32}},
        {"a repeat of a key seen pressed",
         [](KeyState& keys) {
             keys.Pressed(70);
             keys.Pressed(70, true);
         },
         {70}},
        {"a repeat of a key held from before the focus came",
         [](KeyState& keys) {
             keys.FocusGained();
             keys.Pressed(70, true);
         },
         {}},
        {"pressed, then the focus lost",
         [](KeyState& keys) {
             keys.Pressed(27);
             keys.Forget();
         },
         {}},
        {"pressed, then the focus gained anew",
         [](KeyState& keys) {
             keys.Pressed(27);
             keys.FocusGained();
         },
         {}},
        {"both Shifts pressed, the left released",
         [](KeyState& keys) {
             // The shared code 0x10 stays down as long as either side does: after 0xA0 is
             // released, 0xA1 still holds it. Only when both sides are up, as in the next row,
             // does it clear.
             keys.Pressed(0xA0);
             keys.Pressed(0xA1);
             keys.Released(0xA0);
         },
         {0xA1, 0x10}},
        {"both Shifts pressed and released",
         [](KeyState& keys) {
             keys.Pressed(0xA0);
             keys.Pressed(0xA1);
             keys.Released(0xA1);
             keys.Released(0xA0);
         },
         {}},
    };
    for (const Case& c : cases)
    {
        KeyState keys;
        c.happen(keys);
        std::uint8_t state[256];
        // Down must write all 256 bytes: one it skipped would stay 0xEE and match neither 0x80 nor
        // 0x00.
        std::memset(state, 0xEE, sizeof state);
        keys.Down(state);
        for (unsigned key = 0; key < 256; ++key)
        {
            bool expected = false;
            for (unsigned down : c.down)
                expected = expected || down == key;
            EXPECT_EQ(state[key], expected ? 0x80 : 0x00) << c.events << ": virtual key " << key;
        }
    }
}

TEST(KeyStateTest, KeysReadFromTheirOwnDownState)
{
    // The page's way: Fill reads the state Down gives.
    KeyState keys;
    Keys data;
    keys.Pressed(37);
    keys.Down(data.state);
    keys.Fill(data.state, data.out);
    EXPECT_EQ(data.out[37], 1) << "held down, the first read";
    keys.Down(data.state);
    // The first read used up the press, so this time the 1 comes from the state byte, which Down
    // keeps at 0x80 until the release.
    keys.Fill(data.state, data.out);
    EXPECT_EQ(data.out[37], 1) << "held down, the second read";
    keys.Pressed(38);
    keys.Released(38);
    keys.Released(37);
    // Down now shows both keys up. For 38 the press is still unread, so Fill gives 1; that of 37
    // was reported by the first read, so it gives 0.
    keys.Down(data.state);
    keys.Fill(data.state, data.out);
    EXPECT_EQ(data.out[37], 0) << "released";
    EXPECT_EQ(data.out[38], 1) << "a tap between two reads";
}
}
