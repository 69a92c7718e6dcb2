// 1 and 2: clearing the frame buffer, and one frame's pixel work (the clear and the
// 20 agents' sprites), each against a plain memset of the buffer; and, for 5, the SDL
// core's search for what changed after such a frame, against the frame alone.

#include "app/C_World.h"
#include "bench/BenchNames.h"
#include "bench/BenchRegistry.h"
#include "bench/BenchScreen.h"
#include "bench/PairedSamples.h"
#include "bench/RecordedRun.h"
#include "graphics/C_Graphics.h"
#include "kit/KitCore.h"
#include "kit/headless/HeadlessCore.h"
#include "kit/present/FrameDamage.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace
{
// The graphics object on a headless core, drawing into the shared frame buffer the
// recorded frames of a real run, the next one on every call of Draw.
class RecordedScene
{
public:
    RecordedScene() : frames(RecordedFrames())
    {
        SetKitCore(&core);
        C_Graphics::Create(kScreenWidth, kScreenHeight);
        graphics = C_Graphics::GetInstance();
        graphics->screen = FrameBuffer().data();
    }
    RecordedScene(const RecordedScene&) = delete;
    RecordedScene& operator=(const RecordedScene&) = delete;
    ~RecordedScene()
    {
        C_Graphics::Destroy();
        SetKitCore(nullptr);
    }

    // Loads the agents' sprite; false when the world did not run with its agents.
    bool LoadSprite()
    {
        return !frames.empty() && frames.front().size() == kAgents &&
               graphics->AddSprite(kSpriteFile, sprite, 0, 16, 16, true);
    }

    // Clears the frame, and draws the next recorded frame's sprites if asked to.
    void Draw(bool withSprites)
    {
        graphics->ClearScreen(0, 0, 0);
        if (!withSprites)
            return;
        const C_Rect clip{0, kScreenWidth, 0, kScreenHeight};
        for (const DrawnPosition& at : frames[next])
        {
            int number = 0;
            graphics->DrawSprite(sprite, at.x, at.y, clip, number);
        }
        next = next + 1 == frames.size() ? 0 : next + 1;
    }

    std::uint8_t* Screen() const { return graphics->screen; }

private:
    const std::vector<std::vector<DrawnPosition>>& frames;
    HeadlessCore core;
    C_Graphics* graphics = nullptr;
    int sprite = 0;
    std::size_t next = 0;
};

constexpr const char* kNoSprites = "the world did not run with its 20 agents and their sprite";

// ClearScreen(0, 0, 0) alone, or with the 20 agents' sprites of a recorded frame (the
// next one on every call), against a memset of the same bytes.
void FrameAgainstMemset(benchmark::State& state, bool withSprites)
{
    RecordedScene scene;
    if (withSprites && !scene.LoadSprite())
    {
        state.SkipWithError(kNoSprites);
        return;
    }
    std::uint8_t* screen = scene.Screen();
    auto frame = [&]() { scene.Draw(withSprites); };
    auto floor = [screen]() {
        benchmark::DoNotOptimize(screen);
        std::memset(screen, 0, kScreenBytes);
    };
    RunPaired(state, frame, floor, 1, 1.0, withSprites ? "frame_ns" : "clear_ns", "memset_ns");
}

// One frame's pixel work followed by what the SDL core does with it on the window
// surface: find what changed, copy that, draw the two texts and tell the damage where;
// against the frame's pixel work alone. The difference of the two is the search's cost
// in the state the program leaves the caches in.
void DamageSearch(benchmark::State& state)
{
    RecordedScene scene;
    if (!scene.LoadSprite())
    {
        state.SkipWithError(kNoSprites);
        return;
    }
    std::uint8_t* screen = scene.Screen();
    std::vector<std::uint8_t> shown(kScreenBytes, 0);
    const std::size_t stride = std::size_t{kScreenWidth} * 4;
    // Where the frame-rate readout and the exit hint stand.
    const DamageRect texts[] = {{0, 0, 120, 13}, {0, 13, 150, 13}};
    FrameDamage damage;
    auto frame = [&]() { scene.Draw(true); };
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
}

void RegisterFrameBenchmarks()
{
    benchmark::RegisterBenchmark(BenchNames::kClear, FrameAgainstMemset, false)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchNames::kFrame, FrameAgainstMemset, true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(BenchNames::kDamageSearch, DamageSearch)
        ->Unit(benchmark::kMicrosecond);
}
