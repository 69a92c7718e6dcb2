// The keyboard logic of the Win32 and web cores: state bytes in the form of Windows'
// thread keyboard state, and key-down events in between reads.

#include "kit/input/KeyState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace
{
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
}
