// 1 and 2: clearing the frame buffer, and one frame's pixel work (the clear and the
// 20 agents' sprites), each against a plain memset of the buffer; and, for 5, the SDL
// core's search for what changed after such a frame, against the frame alone, and the
// scaling of what changed onto the whole screen, against a memcpy of as many pixels.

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
#include "kit/present/FrameScaler.h"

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

// The window pixels that show each recorded frame's changes on the whole 1920 x 1080
// screen (the frame at 1440 x 1080 between bars): its 20 sprites' squares and the last
// frame's, each scaled by the shared picture's scaler; against a memcpy of the same window
// rows unscaled, the least any copy of those pixels costs. Per window pixel.
void ScaleChanged(benchmark::State& state)
{
    const auto& frames = RecordedFrames();
    if (frames.size() < 2 || frames.front().size() != kAgents)
    {
        state.SkipWithError(kNoSprites);
        return;
    }
    constexpr int kWindowWidth = 1920;
    constexpr int kWindowHeight = 1080;
    constexpr int kSprite = 16;
    const std::size_t frameStride = std::size_t{kScreenWidth} * 4;
    const std::size_t windowStride = std::size_t{kWindowWidth} * 4;
    std::vector<std::uint8_t> frame(kScreenBytes, 0x5A);
    std::vector<std::uint8_t> window(windowStride * kWindowHeight, 0);
    FrameScaler scaler;
    scaler.Place(kScreenWidth, kScreenHeight, kWindowWidth, kWindowHeight);
    std::vector<std::vector<DamageRect>> changes;
    double windowPixels = 0;
    for (std::size_t index = 1; index < frames.size(); ++index)
    {
        std::vector<DamageRect> rects;
        for (const auto* drawn : {&frames[index - 1], &frames[index]})
            for (const DrawnPosition& at : *drawn)
            {
                const DamageRect to = scaler.ToWindow(DamageRect{at.x, at.y, kSprite, kSprite});
                if (to.width <= 0 || to.height <= 0)
                    continue;
                rects.push_back(DamageRect{at.x, at.y, kSprite, kSprite});
                windowPixels += double(to.width) * to.height;
            }
        changes.push_back(std::move(rects));
    }
    auto scale = [&]() {
        for (const auto& rects : changes)
            for (const DamageRect& rect : rects)
                scaler.Copy(frame.data(), frameStride, window.data(), windowStride, rect);
        benchmark::DoNotOptimize(window.data());
    };
    auto copy = [&]() {
        for (const auto& rects : changes)
            for (const DamageRect& rect : rects)
            {
                const DamageRect to = scaler.ToWindow(rect);
                const std::size_t rowBytes = static_cast<std::size_t>(to.width) * 4;
                for (int row = 0; row < to.height; ++row)
                    std::memcpy(window.data() + static_cast<std::size_t>(to.y + row) * windowStride +
                                    static_cast<std::size_t>(to.x) * 4,
                                frame.data() + static_cast<std::size_t>((to.y + row) % kScreenHeight) *
                                                   frameStride,
                                rowBytes);
            }
        benchmark::DoNotOptimize(window.data());
    };
    RunPaired(state, scale, copy, 1, windowPixels, "scale_ns_per_pixel", "memcpy_ns_per_pixel");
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
    benchmark::RegisterBenchmark(BenchNames::kScaleChanged, ScaleChanged)
        ->Unit(benchmark::kMicrosecond);
}
