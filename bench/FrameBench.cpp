// 1 and 2: clearing the frame buffer, and one frame's pixel work (the clear and the
// 20 agents' sprites), each against a plain memset of the buffer; and, for 5, the SDL
// core's search for what changed after such a frame, against the frame alone.

#include "app/C_World.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/PairedSamples.h"
#include "bench/RecordedRun.h"
#include "graphics/C_Graphics.h"
#include "kit/FrameDamage.h"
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

// One frame's pixel work followed by what the SDL core does with it on the window
// surface: find what changed, copy that, draw the two texts and tell the damage where;
// against the frame's pixel work alone. The difference of the two is the search's cost
// in the state the program leaves the caches in.
void DamageSearch(benchmark::State& state)
{
    const auto& frames = RecordedFrames();
    HeadlessCore core;
    SetKitCore(&core);
    C_Graphics::Create(kScreenWidth, kScreenHeight);
    C_Graphics* graphics = C_Graphics::GetInstance();
    std::uint8_t* screen = FrameBuffer().data();
    graphics->screen = screen;
    std::vector<std::uint8_t> shown(kScreenBytes, 0);
    const std::size_t stride = std::size_t{kScreenWidth} * 4;
    // Where the frame-rate readout and the exit hint stand.
    const DamageRect texts[] = {{0, 0, 120, 13}, {0, 13, 150, 13}};
    int sprite = 0;
    if (frames.empty() || frames.front().size() != kAgents ||
        !graphics->AddSprite(kSpriteFile, sprite, 0, 16, 16, true))
    {
        state.SkipWithError("the world did not run with its 20 agents and their sprite");
    }
    else
    {
        const C_Rect clip{0, kScreenWidth, 0, kScreenHeight};
        FrameDamage damage;
        std::size_t next = 0;
        auto frame = [&]() {
            graphics->ClearScreen(0, 0, 0);
            for (const DrawnPosition& at : frames[next])
            {
                int number = 0;
                graphics->DrawSprite(sprite, at.x, at.y, clip, number);
            }
            next = next + 1 == frames.size() ? 0 : next + 1;
        };
        auto search = [&]() {
            frame();
            damage.Find(screen, stride, shown.data(), stride, kScreenWidth, kScreenHeight);
            damage.CopyDamaged(screen, stride, shown.data(), stride);
            for (const DamageRect& text : texts)
            {
                for (int row = text.y; row < text.y + text.height; ++row)
                    std::memset(shown.data() + static_cast<std::size_t>(row) * stride, 0xFF,
                                static_cast<std::size_t>(text.width) * 4);
                damage.Spoil(text);
            }
            benchmark::DoNotOptimize(damage.Count());

        };
        RunPaired(state, search, frame, 1, 1.0, "frame_and_search_ns", "frame_ns");
        state.counters["search_ns"] =
            state.counters["frame_and_search_ns"] - state.counters["frame_ns"];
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
    benchmark::RegisterBenchmark("frame/damage_search_after_the_frame", DamageSearch)
        ->Unit(benchmark::kMicrosecond);
}
