#include "kit/sdl/LoadWatch.h"

#include "kit/KitLog.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// How often the window's thread looks at the events while the load goes on.
constexpr std::chrono::milliseconds kLookEvery{20};

struct Progress
{
    std::mutex lock;
    std::condition_variable over;
    bool done = false;
    bool result = false;
};

// What ends the run, from the events waiting in SDL's queue (left there for the core's
// Update should the load finish first); null for nothing.
const char* EndRequested()
{
    SDL_PumpEvents();
    SDL_Event events[32];
    const int windowEvents =
        SDL_PeepEvents(events, 32, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < windowEvents; ++i)
    {
        if (events[i].window.event == SDL_WINDOWEVENT_CLOSE)
            return "the window was closed";
    }
    if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0)
        return "SIGTERM or SIGINT came";
    return nullptr;
}
}

bool LoadWatch::Run(const char* fileName, const std::function<bool()>& load)
{
    // Shared with the loading thread, which may outlive this call.
    const auto progress = std::make_shared<Progress>();
    std::thread loader([progress, load] {
        const bool result = load();
        const std::lock_guard<std::mutex> hold(progress->lock);
        progress->result = result;
        progress->done = true;
        progress->over.notify_one();
    });
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(progress->lock);
            if (progress->over.wait_for(hold, kLookEvery, [&] { return progress->done; }))
                break;
        }
        if (const char* why = EndRequested())
        {
            KitLog::Info(std::string(why) + " while the image " + fileName +
                         " was loading: ending the run without waiting for the decoder");
            KitLog::Close(std::string("run ended while loading the image ") + fileName);
            loader.detach();
            std::_Exit(0);
        }
    }
    loader.join();
    return progress->result;
}
