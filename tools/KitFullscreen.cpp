// kit_fullscreen: the kit's window on the platform's core opened straight onto the whole
// screen (Initialise's fullscreen argument, which the program itself never passes),
// showing an 800 x 600 frame of one colour with the frame-rate readout until Escape. The
// tests run it where the program cannot show that way in.

#include "kit/KitCore.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
// Blue, green, red, unused: (51, 102, 153) on the screen.
constexpr std::uint8_t kColour[4] = {153, 102, 51, 0};
}

// It stands in for the program's window: the same name, title and state folder, so that
// the tests find its window and its log where they find the program's.
const KitProgram& AppProgram()
{
    static const KitProgram program{"flock", "Flock", "kit_fullscreen"};
    return program;
}

void AppMain()
{
    KitCore* kit = GetKitCore();
    if (!kit)
        return;
    int width = 800;
    int height = 600;
    if (!kit->Initialise(&width, &height, true, 3, 3, 3))
        return;
    std::uint8_t* frame = kit->GetScreenPointer();
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t pixel = 0; pixel < pixels; ++pixel)
        std::memcpy(frame + pixel * 4, kColour, 4);
    kit->SetFPSDisplay(true, 0, 0);
    KeyboardData keyboard{};
    while (kit->Update())
    {
        kit->GetKeyboardData(&keyboard);
        if (keyboard.keys[VirtualKey::Escape])
            kit->Close();
        // Nothing of the frame changes after the first.
        kit->FrameChanged(nullptr, 0);
    }
}
