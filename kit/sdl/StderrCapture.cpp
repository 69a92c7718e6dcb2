#include "kit/sdl/StderrCapture.h"

#include <unistd.h>

StderrCapture::StderrCapture()
{
    std::fflush(stderr);
    capture = std::tmpfile();
    if (!capture)
        return;
    saved = dup(STDERR_FILENO);
    if (saved >= 0 && dup2(fileno(capture), STDERR_FILENO) >= 0)
        return;
    if (saved >= 0)
        close(saved);
    saved = -1;
    std::fclose(capture);
    capture = nullptr;
}

StderrCapture::~StderrCapture()
{
    Finish();
}

std::string StderrCapture::Finish()
{
    std::string text;
    if (!capture)
        return text;
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    saved = -1;
    char chunk[512];
    std::rewind(capture);
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, capture)) > 0;)
        text.append(chunk, got);
    std::fclose(capture);
    capture = nullptr;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}
