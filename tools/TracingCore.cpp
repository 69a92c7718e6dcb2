/*
 * Observes the program from within its own Update call: the frame and step just finished are
 * reported first, then HeadlessCore carries on. The counters advance even when no handler is set,
 * and handlers run inside the call, so the program waits for them.
 */
#include "tools/TracingCore.h"

#include "app/C_World.h"

std::vector<std::uint32_t> TracingCore::EvenFrameTimes(std::uint32_t interval, std::size_t count)
{
    std::vector<std::uint32_t> times;
    times.reserve(count);
    // Counting starts at 1, so an interval of 16 and a count of 3 give 16, 32, 48.
    for (std::size_t i = 1; i <= count; ++i)
        times.push_back(static_cast<std::uint32_t>(i * interval));
    return times;
}

std::uint64_t TracingCore::Checksum(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (std::uint8_t byte : bytes)
    {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

bool TracingCore::Update()
{
    // The first Update comes before any frame; every later one follows a frame.
    if (UpdateCount() > 0)
    {
        ++frames;
        if (frameHandler)
            frameHandler(frames, FrameBuffer());
    }
    const C_World* world = C_World::GetInstance();
    if (world && world->lastUpdateTime != lastStepTime)
    {
        lastStepTime = world->lastUpdateTime;
        ++steps;
        if (stepHandler)
        {
            // frames was raised above, so the record carries the number of the frame the step ran
            // in.
            Step record{steps, frames, lastStepTime, {}};
            record.agents.reserve(world->entities.size());
            // The vectors are copied, so a handler may keep the record after the agents move on.
            for (C_WorldEntity* entity : world->entities)
                record.agents.push_back(AgentState{*entity->position, *entity->previousPosition,
                                                   *entity->GetVelocity()});
            stepHandler(record);
        }
    }
    return HeadlessCore::Update();
}

bool TracingCore::LoadTexture(const char* fileName, std::uint8_t** pixels, int* width,
                              int* height)
{
    const char* name = imageFile.empty() ? fileName : imageFile.c_str();
    return HeadlessCore::LoadTexture(name, pixels, width, height);
}
