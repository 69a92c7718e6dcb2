#include "bench/RecordedRun.h"

#include "app/C_World.h"
#include "bench/BenchWorld.h"
#include "kit/headless/HeadlessCore.h"
#include "kit/KitCore.h"

#include <cstdint>
#include <utility>

const std::vector<std::vector<DrawnPosition>>& RecordedFrames()
{
    static std::vector<std::vector<DrawnPosition>> frames;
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
            core.SetTime(static_cast<std::uint32_t>(frame * 1000 / 60));
            world->RunFrame();
            // The position C_FlockingEntity::Draw hands to the blitter.
            const float fraction = (world->currentTime - world->lastUpdateTime) / world->updateInterval;
            std::vector<DrawnPosition> drawn;
            for (C_WorldEntity* entity : world->entities)
            {
                C_Vector2 at = *entity->previousPosition;
                if (*entity->position != *entity->previousPosition)
                {
                    at = (*entity->position - *entity->previousPosition) * fraction;
                    at += *entity->previousPosition;
                }
                drawn.push_back(DrawnPosition{static_cast<int>(at.x), static_cast<int>(at.y)});
            }
            frames.push_back(std::move(drawn));
        }
    }
    return frames;
}
