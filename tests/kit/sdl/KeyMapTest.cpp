// SDL scancodes to Windows virtual-key codes, one key and the whole state.

#include "kit/sdl/KeyMap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// Checks the scancode mapping from two sides, with a table of named cases for either one. The
// first asks VirtualKeyOf about a single scancode; the second builds a whole SDL state array, lets
// Fill write 256 key bytes and compares the indexes that came out set. A last test gives Fill an
// array that ends early. The two sides differ for modifiers: VirtualKeyOf gives left Shift as
// 0xA0, while Fill sets the shared code 0x10 beside it.
struct KeyCase
{
    const char* name;
    SDL_Scancode scancode;
    // 0 is the answer for a scancode without a virtual key, such as SDL_SCANCODE_MUTE.
    int virtualKey;
};

// Test names carry the case name; the printed value is the same name.
void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyMapCode : public ::testing::TestWithParam<KeyCase>
{
};

TEST_P(KeyMapCode, IsTheWindowsVirtualKey)
{
    EXPECT_EQ(KeyMap::VirtualKeyOf(GetParam().scancode), GetParam().virtualKey);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMapCode,
    ::testing::Values(
        KeyCase{"Escape", SDL_SCANCODE_ESCAPE, 27}, KeyCase{"Return", SDL_SCANCODE_RETURN, 13},
        KeyCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, 13}, KeyCase{"Space", SDL_SCANCODE_SPACE, 32},
        KeyCase{"A", SDL_SCANCODE_A, 'A'}, KeyCase{"Z", SDL_SCANCODE_Z, 'Z'},
        KeyCase{"Digit0", SDL_SCANCODE_0, '0'}, KeyCase{"Digit1", SDL_SCANCODE_1, '1'},
        KeyCase{"Digit9", SDL_SCANCODE_9, '9'}, KeyCase{"F1", SDL_SCANCODE_F1, 0x70},
        KeyCase{"F12", SDL_SCANCODE_F12, 0x7B}, KeyCase{"Left", SDL_SCANCODE_LEFT, 0x25},
        KeyCase{"Up", SDL_SCANCODE_UP, 0x26}, KeyCase{"Right", SDL_SCANCODE_RIGHT, 0x27},
        KeyCase{"Down", SDL_SCANCODE_DOWN, 0x28}, KeyCase{"LeftShift", SDL_SCANCODE_LSHIFT, 0xA0},
        KeyCase{"RightShift", SDL_SCANCODE_RSHIFT, 0xA1},
        KeyCase{"LeftCtrl", SDL_SCANCODE_LCTRL, 0xA2}, KeyCase{"RightAlt", SDL_SCANCODE_RALT, 0xA5},
        KeyCase{"Unknown", SDL_SCANCODE_UNKNOWN, 0}, KeyCase{"NoCode", SDL_SCANCODE_MUTE, 0}),
    [](const ::testing::TestParamInfo<KeyCase>& testCase)
    { return std::string(testCase.param.name); });

struct FillCase
{
    const char* name;
    std::vector<SDL_Scancode> down;
    // Every virtual key that is 1 afterwards.
    std::vector<int> expected;
};

void PrintTo(const FillCase& c, std::ostream* out)
{
    *out << c.name;
}

class KeyMapFill : public ::testing::TestWithParam<FillCase>
{
};

TEST_P(KeyMapFill, SetsTheKeysDownAndClearsTheRest)
{
    std::vector<Uint8> state(SDL_NUM_SCANCODES, 0);
    for (SDL_Scancode scancode : GetParam().down)
        state[static_cast<std::size_t>(scancode)] = 1;
    std::uint8_t keys[256];
    // The bytes start as 0xFF, so an entry that Fill leaves alone fails the check for at most 1
    // and also turns up in got.
    std::memset(keys, 0xFF, sizeof keys);

    const KeyMap map;
    map.Fill(state.data(), static_cast<int>(state.size()), keys);

    // Filled from index 0 upwards, so the expected lists must be ascending too: SeveralKeys has
    // 0x26, then '0' (0x30), 'A' (0x41) and 0x70.
    std::vector<int> got;
    for (int key = 0; key < 256; ++key)
    {
        EXPECT_LE(keys[key], 1) << "key " << key;
        if (keys[key] != 0)
            got.push_back(key);
    }
    EXPECT_EQ(got, GetParam().expected);
}

// Return and keypad Enter share key 13, so the two together give one entry. The mute key has no
// virtual key and must not show up as index 0 either.
INSTANTIATE_TEST_SUITE_P(
    States, KeyMapFill,
    ::testing::Values(
        FillCase{"Nothing", {}, {}}, FillCase{"Escape", {SDL_SCANCODE_ESCAPE}, {27}},
        FillCase{"LeftShift", {SDL_SCANCODE_LSHIFT}, {0x10, 0xA0}},
        FillCase{"RightShift", {SDL_SCANCODE_RSHIFT}, {0x10, 0xA1}},
        FillCase{"BothShifts", {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT}, {0x10, 0xA0, 0xA1}},
        FillCase{"RightCtrl", {SDL_SCANCODE_RCTRL}, {0x11, 0xA3}},
        FillCase{"LeftAlt", {SDL_SCANCODE_LALT}, {0x12, 0xA4}},
        FillCase{"ReturnAndKeypadEnter", {SDL_SCANCODE_RETURN, SDL_SCANCODE_KP_ENTER}, {13}},
        FillCase{
            "SeveralKeys",
            {SDL_SCANCODE_A, SDL_SCANCODE_0, SDL_SCANCODE_UP, SDL_SCANCODE_F1, SDL_SCANCODE_MUTE},
            {0x26, '0', 'A', 0x70}}),
    [](const ::testing::TestParamInfo<FillCase>& testCase)
    { return std::string(testCase.param.name); });

TEST(KeyMap, ShortStateIsReadOnlyAsFarAsItGoes)
{
    // SDL's array may be shorter than the scancode range; nothing past it is read
    // (the sanitizer build sees a read beyond this heap array).
    const int length = SDL_SCANCODE_B + 1;
    std::vector<Uint8> state(static_cast<std::size_t>(length), 1);
    // Not initialised, so the zeros checked below have to be written by Fill, also for scancodes
    // past the end of the state.
    std::uint8_t keys[256];
    const KeyMap map;
    map.Fill(state.data(), length, keys);
    EXPECT_EQ(keys['A'], 1);
    EXPECT_EQ(keys['B'], 1);
    EXPECT_EQ(keys['C'], 0);
    EXPECT_EQ(keys[27], 0);
}
}
