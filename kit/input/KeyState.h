#pragma once
// kit/input/: the keyboard as every core reports it.
//
// The keys the kit reports, by Windows virtual-key code, from the platform's state of
// the keys down and the presses its events bring; the cores only write into it (minifb's
// way). A key reads as down while the platform says so, and once more after a press that
// came and went between two reads, so that a tap shorter than a frame is not lost.
// A key already held when the window gained the focus is no new press: it counts only
// after it has been released and pressed again. Platforms tell such keys differently,
// and each core says what it knows: presses replayed right after the focus came (SDL),
// a repeat of a key this window never saw pressed (Windows' and the browser's key
// repeats), or the system's own account (X11HeldKeys, Windows' key state).

#include <cstdint>

class KeyState
{
public:
    // A key-down event for virtualKey; repeat when the platform marks it as a repeat of a
    // key already down. A left or right Shift, Ctrl or Alt presses its shared code too.
    void Pressed(unsigned virtualKey, bool repeat = false);
    // A key-up event.
    void Released(unsigned virtualKey);
    // The window gained the focus: every key held from before is forgotten.
    void FocusGained();
    // The presses that follow, until the next EventBoundary, are of keys held before
    // the focus came (a platform that replays them as presses).
    void HeldPressesFollow();
    // The next press is of a key held since before the focus came.
    void NextPressHeld();
    // virtualKey was held down when the focus came.
    void MarkHeld(unsigned virtualKey);
    // A system event is about to be handled, or a round of events is over.
    void EventBoundary();
    // Without the focus: nothing pressed or held so far counts any more.
    void Forget();
    // keys[vk] becomes 1 for every key down in state (256 bytes in the form of Windows'
    // thread keyboard state: high bit down, low bit toggled) or pressed since the last
    // call, less those held from before the focus came, and 0 otherwise. Mouse buttons,
    // which share the code space, read 0.
    void Fill(const std::uint8_t state[256], std::uint8_t keys[256]);
    // state becomes, in the form Fill reads, the keys whose press was seen and whose
    // release was not (a key held from before the focus came is not among them): the key
    // state of a platform that tells none of its own (a web page), so that its core keeps
    // no key array beside this one.
    void Down(std::uint8_t state[256]) const;

private:
    void MarkOne(std::uint8_t* flags, unsigned virtualKey);

    std::uint8_t pressedSinceRead[256] = {};
    std::uint8_t held[256] = {};
    // The keys whose press this window saw and whose release it has not seen yet.
    std::uint8_t seenDown[256] = {};
    bool takingHeldKeys = false;
    bool nextPressHeld = false;
};
