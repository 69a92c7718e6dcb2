/*
 * Swaps descriptor 2 for the write end of a non-blocking pipe, keeps a duplicate of the old one,
 * and on Finish restores it and drains the pipe into a string.
 */
#include "kit/posix/StderrCapture.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace
{
void CloseOnExec(int descriptor)
{
    fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}
}

StderrCapture::StderrCapture()
{
    // Text buffered before the diversion still goes to the old stderr.
    std::fflush(stderr);
    int ends[2];
    if (pipe(ends) != 0)
        return;
    CloseOnExec(ends[0]);
    CloseOnExec(ends[1]);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    fcntl(ends[1], F_SETFL, O_NONBLOCK);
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
    // Descriptor 2 is now this process's only write end, so restoring stderr in Finish closes the
    // pipe for writing.
    close(ends[1]);
    readEnd = ends[0];
}

StderrCapture::~StderrCapture()
{
    Finish();
}

std::string StderrCapture::Finish()
{
    std::string text;
    // Nothing was diverted, or Finish has already run, as when the destructor follows it.
    if (readEnd < 0)
        return text;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    saved = -1;
    // A write that found the pipe full marked stderr as failed; it works again now.
    std::clearerr(stderr);
    bool more = false;
    char chunk[512];
    for (;;)
    {
        const ssize_t got = read(readEnd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        const std::size_t count = static_cast<std::size_t>(got);
        // With 4000 bytes kept, a chunk of 512 finds room for 96; the rest is read but only noted.
        const std::size_t room = kKeptBytes - text.size();
        text.append(chunk, count < room ? count : room);
        more = more || count > room;
    }
    close(readEnd);
    readEnd = -1;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (more)
        text += "\n(more not kept)";
    return text;
}
