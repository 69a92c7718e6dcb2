// Whole runs through the kit's entry on the headless core: the loop calls the
// kit's Update once before the first frame and after every frame, Escape ends
// the run after its frame, and a screen that cannot be opened ends it at once.

#include "app/C_World.h"
#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"

#include <cstdint>
#include <vector>

namespace
{
using AppMainTest = KitFixture;

// The frame numbers (kit Update calls before it) at which the hint was asked for.
std::vector<int> HintFrames(const HeadlessCore& kit)
{
    std::vector<int> frames;
    for (const HeadlessCore::TextCall& call : kit.TextCalls())
    {
        if (call.text == "Press Esc to Exit")
            frames.push_back(call.frame);
    }
    return frames;
}

TEST_F(AppMainTest, RunsOneFramePerUpdateUntilTheKitEndsTheRun)
{
    kit.SetFrameTimes({10, 20, 30, 40});
    EXPECT_EQ(RunKit(kit), 0);

    // Four frames, each after an Update; the fifth Update ends the run.
    EXPECT_EQ(kit.UpdateCount(), 5);
    EXPECT_EQ(HintFrames(kit), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(kit.FPSDisplayOn());
    EXPECT_EQ(C_World::GetInstance(), nullptr);
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
}

TEST_F(AppMainTest, EscapeEndsTheRunAfterItsFrame)
{
    kit.SetFrameTimes({10, 20, 30, 40});
    kit.SetKey(VirtualKey::Escape, true);
    EXPECT_EQ(RunKit(kit), 0);

    EXPECT_TRUE(kit.CloseRequested());
    EXPECT_EQ(kit.UpdateCount(), 2);
    EXPECT_EQ(HintFrames(kit), (std::vector<int>{1}));
    EXPECT_EQ(C_World::GetInstance(), nullptr);
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
}

TEST_F(AppMainTest, ScreenThatCannotBeOpenedEndsTheRunWithAFailureStatus)
{
    kit.FailInitialise(true);
    kit.SetFrameTimes({10, 20, 30});
    EXPECT_EQ(RunKit(kit), 1);

    // No loop and no population: the kit is not updated and no texture is asked for.
    EXPECT_EQ(kit.UpdateCount(), 0);
    EXPECT_TRUE(kit.TextCalls().empty());
    EXPECT_TRUE(kit.MessageCalls().empty());
    EXPECT_EQ(C_World::GetInstance(), nullptr);
    EXPECT_EQ(C_Graphics::GetInstance(), nullptr);
}

TEST_F(AppMainTest, KitEntryRemovesItsCoreAfterTheRun)
{
    kit.SetFrameTimes({});
    EXPECT_EQ(RunKit(kit), 0);
    EXPECT_EQ(kit.UpdateCount(), 1);
    EXPECT_EQ(GetKitCore(), nullptr);
}
}
