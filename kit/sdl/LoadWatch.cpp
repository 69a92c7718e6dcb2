#include "kit/sdl/LoadWatch.h"

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>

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

// What the loading thread owns; it may outlive the call that made it.
struct Job
{
    std::function<bool()> load;
    std::shared_ptr<Progress> progress;
};

// An SDL thread rather than a standard one: SDL frees what it keeps for a thread of its
// own (its error text) when the thread ends.
int RunJob(void* data)
{
    const std::unique_ptr<Job> job(static_cast<Job*>(data));
    const bool result = job->load();
    const std::lock_guard<std::mutex> hold(job->progress->lock);
    job->progress->result = result;
    job->progress->done = true;
    job->progress->over.notify_one();
    return 0;
}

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
    const auto progress = std::make_shared<Progress>();
    auto job = std::make_unique<Job>(Job{load, progress});
    SDL_Thread* loader = SDL_CreateThread(RunJob, "image load", job.get());
    if (!loader)
    {
        KitLog::Info(std::string("cannot start a thread for the image load (") + SDL_GetError() +
                     "): loading without the watch");
        return load();
    }
    job.release();
    for (;;)
    {
        {
            std::unique_lock<std::mutex> hold(progress->lock);
            if (progress->over.wait_for(hold, kLookEvery, [&] { return progress->done; }))
                break;
        }
        if (const char* why = EndRequested())
        {
            ImageDecoder::EndedWhileLoading(why, fileName);
            SDL_DetachThread(loader);
            std::_Exit(0);
        }
    }
    SDL_WaitThread(loader, nullptr);
    return progress->result;
}
