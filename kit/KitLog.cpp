#include "kit/KitLog.h"

#include "kit/StateFolder.h"
#include "kit/Utf8File.h"

#include <chrono>

namespace
{
struct LogState
{
    std::FILE* file = nullptr;
    KitLog::Echo echo = nullptr;
    void* echoContext = nullptr;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

LogState& State()
{
    static LogState state;
    return state;
}
}

void KitLog::Open(const std::string& path)
{
    LogState& state = State();
    if (state.file)
        return;
    state.start = std::chrono::steady_clock::now();
    state.file = Utf8File::Open(path, "w");
    if (!state.file)
    {
        std::fprintf(stderr, "flock: cannot write the log file %s; running without it\n",
                     path.c_str());
        return;
    }
    // The first line names the program and its version, for whoever opens the file.
    std::fputs("<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>"
               "Flock " FLOCK_VERSION ": kit log</title></head>\n<body>\n<h1>Flock " FLOCK_VERSION
               ": kit log</h1>\n<ul>\n",
               state.file);
    std::fflush(state.file);
}

void KitLog::OpenInStateFolder()
{
    const std::string folder = StateFolder::ForThisUser();
    if (folder.empty())
    {
#ifdef _WIN32
        std::fputs("flock: LOCALAPPDATA names no folder for the log; running without it\n",
                   stderr);
#else
        std::fputs("flock: neither XDG_STATE_HOME nor HOME names a folder for the log; running "
                   "without it\n",
                   stderr);
#endif
        return;
    }
    std::string why;
    if (!StateFolder::Make(folder, why))
    {
        std::fprintf(stderr, "flock: cannot make the log's folder %s (%s); running without it\n",
                     folder.c_str(), why.c_str());
        return;
    }
    Open(Utf8File::Join(folder, kFileName));
}

void KitLog::Close(const std::string& summary)
{
    LogState& state = State();
    Write("summary", summary);
    if (!state.file)
        return;
    std::fputs("</ul>\n</body>\n</html>\n", state.file);
    std::fclose(state.file);
    state.file = nullptr;
}

void KitLog::Error(const std::string& text)
{
    std::fprintf(stderr, "flock: %s\n", text.c_str());
    Write("error", text);
}

void KitLog::Info(const std::string& text)
{
    Write("info", text);
}

void KitLog::SetEcho(Echo echo, void* context)
{
    State().echo = echo;
    State().echoContext = context;
}

std::string KitLog::Escape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        switch (c)
        {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void KitLog::Write(const char* kind, const std::string& text)
{
    LogState& state = State();
    if (state.echo)
        state.echo(state.echoContext, kind, text);
    if (!state.file)
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - state.start)
                        .count();
    std::fprintf(state.file, "<li class=\"%s\"><time>%lld ms</time> %s</li>\n", kind,
                 static_cast<long long>(ms), Escape(text).c_str());
    // Flushed entry by entry so that a run that dies still leaves its account on disk.
    std::fflush(state.file);
}
