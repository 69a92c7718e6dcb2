/*
 * Runs the populated world once on a headless core and keeps each frame's sprite corners in a
 * function-local static, which later calls return by reference.
 */
#include "bench/RecordedRun.h"

#include "app/C_World.h"
#include "bench/BenchWorld.h"
#include "entities/C_FlockingEntity.h"
#include "kit/KitCore.h"
#include "kit/headless/HeadlessCore.h"

#include <cstdint>
#include <utility>

const std::vector<std::vector<DrawnPosition>>& RecordedFrames()
{
    static std::vector<std::vector<DrawnPosition>> frames;
    // Only a filled recording counts as done: after a world that did not open, the next call tries
    // again.
    if (!frames.empty())
        return frames;
    HeadlessCore core;
    core.SetRecordTexts(false);
    BenchWorld scene(core);
    if (scene.Opened())
    {
        C_World* world = scene.World();
        world->Populate();
        for (int frame = 1; frame <= 600; ++frame)
        {
            // Computed from the frame number, so rounding does not add up: 16, 33, 50 and, at
            // frame 600, 10000 ms.
            core.SetTime(static_cast<std::uint32_t>(frame * 1000 / 60));
            world->RunFrame();
            // Where each agent's Draw put its sprite in the frame just run; the
            // population holds agents only.
            const float fraction = world->Fraction();
            std::vector<DrawnPosition> drawn;
            for (C_WorldEntity* entity : world->entities)
            {
                DrawnPosition at{0, 0};
                static_cast<const C_FlockingEntity*>(entity)->DrawnCorner(fraction, at.x, at.y);
                drawn.push_back(at);
            }
            frames.push_back(std::move(drawn));
        }
    }
    return frames;
}
