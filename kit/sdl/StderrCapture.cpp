/*
 * Points the stderr descriptor at a pipe that a thread empties until Finish puts the saved
 * descriptor back. kept and dropped belong to the thread while it runs; Finish touches them only
 * after the join, so they need no lock.
 */
#include "kit/sdl/StderrCapture.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace
{
// How long the reader waits for more before it looks whether it should stop.
constexpr int kPollMs = 10;

void CloseOnExec(int descriptor)
{
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}
}

StderrCapture::StderrCapture()
{
    // Text buffered earlier must still reach the old stderr.
    std::fflush(stderr);
    int ends[2];
    if (pipe(ends) != 0)
        return;
    CloseOnExec(ends[0]);
    CloseOnExec(ends[1]);
    saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved < 0 || dup2(ends[1], STDERR_FILENO) < 0)
    {
        if (saved >= 0)
            close(saved);
        saved = -1;
        close(ends[0]);
        close(ends[1]);
        return;
    }
    // The stderr descriptor now holds the write end, so this one is spare.
    close(ends[1]);
    readEnd = ends[0];
    reader = std::thread([this] { Drain(); });
}

StderrCapture::~StderrCapture()
{
    Finish();
}

void StderrCapture::Drain()
{
    char chunk[512];
    for (;;)
    {
        pollfd wait{readEnd, POLLIN, 0};
        const int ready = poll(&wait, 1, kPollMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (ready <= 0)
        {
            // Nothing left in the pipe once stderr is back: whatever was written came.
            if (finishing)
                return;
            continue;
        }
        const ssize_t got = read(readEnd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        const std::size_t count = static_cast<std::size_t>(got);
        // kept never exceeds kKeptBytes, so this cannot wrap: with 4000 bytes kept, a read of 512
        // adds 96 and counts 416 as dropped.
        const std::size_t room = kKeptBytes - kept.size();
        const std::size_t taken = count < room ? count : room;
        kept.append(chunk, taken);
        dropped += count - taken;
    }
}

std::string StderrCapture::Finish()
{
    std::string text;
    // No thread means the diversion never began or has already ended.
    if (!reader.joinable())
        return text;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    saved = -1;
    // Set only once stderr is back, because the thread leaves at an empty poll when it sees this.
    finishing = true;
    reader.join();
    close(readEnd);
    readEnd = -1;
    text.swap(kept);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (dropped > 0)
        text += "\n(" + std::to_string(dropped) + " more bytes not kept)";
    dropped = 0;
    return text;
}
