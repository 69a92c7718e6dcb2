#pragma once
// The keys the kit reports, from SDL's keyboard state and its key presses. A key
// pressed and released between two reads still counts as down once, so that a tap
// shorter than a frame is not lost. A key already held when the window gains the
// focus is no new press: it counts only after it has been released and pressed again.
//
// SDL reports the keys it finds held when it takes the focus as presses of their own,
// queued right after the focus event; the next system event (SDL queues each as
// SDL_SYSWMEVENT before handling it) ends that run of presses. The repeats of a held
// key that reach the window before then are told apart by the system's own account of
// the keys held at the focus change (X11HeldKeys).

#include "kit/sdl/KeyMap.h"

#include <SDL.h>

#include <cstdint>

class KeyboardTracker
{
public:
    // The window gained the keyboard focus: the presses that follow until the next
    // system event are of keys held before.
    void FocusGained();
    // A system event is about to be handled (or a round of events is over).
    void EventBoundary();
    // The system event being handled is a key held since before the focus came: the
    // press SDL makes of it is none.
    void NextPressHeld();
    // A key-down event.
    void Pressed(SDL_Scancode scancode);
    // A key-up event.
    void Released(SDL_Scancode scancode);
    // Sets keys to the virtual keys down in state or pressed since the last read, less
    // those still held from before the focus came; forgets the presses.
    void Read(const Uint8* state, int length, const KeyMap& keyMap, std::uint8_t keys[256]);
    // Without the focus: nothing is down and nothing is remembered.
    void Clear();

private:
    std::uint8_t pressed[SDL_NUM_SCANCODES] = {};
    std::uint8_t held[SDL_NUM_SCANCODES] = {};
    std::uint8_t down[SDL_NUM_SCANCODES] = {};
    bool takingHeldKeys = false;
    bool nextPressHeld = false;
};
