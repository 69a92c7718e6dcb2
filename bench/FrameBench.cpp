// 1 and 2: clearing the frame buffer, and one frame's pixel work (the clear and the
// 20 agents' sprites), each against a plain memset of the buffer.

#include "app/C_World.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/PairedSamples.h"
#include "bench/RecordedRun.h"
#include "graphics/C_Graphics.h"
#include "kit/headless/HeadlessCore.h"
#include "kit/KitCore.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
constexpr const char* kSpriteFile = "enemyBullet.png";

// ClearScreen(0, 0, 0) alone, or with the 20 agents' sprites of a recorded frame (the
// next one on every call), against a memset of the same bytes.
void FrameAgainstMemset(benchmark::State& state, bool withSprites)
{
    const auto& frames = RecordedFrames();
    HeadlessCore core;
    SetKitCore(&core);
    C_Graphics::Create(kScreenWidth, kScreenHeight);
    C_Graphics* graphics = C_Graphics::GetInstance();
    std::uint8_t* screen = FrameBuffer().data();
    graphics->screen = screen;
    int sprite = 0;
    if (withSprites && (frames.empty() || frames.front().size() != kAgents ||
                        !graphics->AddSprite(kSpriteFile, sprite, 0, 16, 16, true)))
    {
        state.SkipWithError("the world did not run with its 20 agents and their sprite");
    }
    else
    {
        const C_Rect clip{0, kScreenWidth, 0, kScreenHeight};
        std::size_t next = 0;
        auto frame = [&]() {
            graphics->ClearScreen(0, 0, 0);
            if (!withSprites)
                return;
            for (const DrawnPosition& at : frames[next])
            {
                int number = 0;
                graphics->DrawSprite(sprite, at.x, at.y, clip, number);
            }
            next = next + 1 == frames.size() ? 0 : next + 1;
        };
        auto floor = [screen]() {
            benchmark::DoNotOptimize(screen);
            std::memset(screen, 0, kScreenBytes);
        };
        RunPaired(state, frame, floor, 1, 1.0, withSprites ? "frame_ns" : "clear_ns", "memset_ns");
    }
    C_Graphics::Destroy();
    SetKitCore(nullptr);
}
}

void RegisterFrameBenchmarks()
{
    benchmark::RegisterBenchmark("clear/ClearScreen_vs_memset", FrameAgainstMemset, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("frame/clear_and_20_sprites_vs_memset", FrameAgainstMemset, true)
        ->Unit(benchmark::kMicrosecond);
}
