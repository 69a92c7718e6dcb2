#include "kit/KitLog.h"

#include "kit/KitCore.h"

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

bool IsContinuation(unsigned char byte)
{
    return (byte & 0xc0u) == 0x80u;
}

// The length of the well-formed, printable UTF-8 character at text[at]: 1 for a
// printable ASCII byte, 2 to 4 for a longer one (not overlong, no surrogate, at most
// U+10FFFF, no C1 control), 0 for a control byte or a byte that starts no such
// character.
std::size_t Utf8Length(const std::string& text, std::size_t at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80u)
        return lead >= 0x20u && lead != 0x7fu ? 1 : 0;
    std::size_t length = 0;
    unsigned char low = 0x80u;
    unsigned char high = 0xbfu;
    if (lead >= 0xc2u && lead <= 0xdfu)
    {
        length = 2;
        // U+0080 to U+009F are controls too (0x9b starts a terminal's command).
        low = lead == 0xc2u ? 0xa0u : 0x80u;
    }
    else if (lead >= 0xe0u && lead <= 0xefu)
    {
        length = 3;
        low = lead == 0xe0u ? 0xa0u : 0x80u;
        high = lead == 0xedu ? 0x9fu : 0xbfu;
    }
    else if (lead >= 0xf0u && lead <= 0xf4u)
    {
        length = 4;
        low = lead == 0xf0u ? 0x90u : 0x80u;
        high = lead == 0xf4u ? 0x8fu : 0xbfu;
    }
    else
        return 0;
    if (text.size() - at < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
    {
        if (!IsContinuation(static_cast<unsigned char>(text[at + i])))
            return 0;
    }
    return length;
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
        std::fprintf(stderr, "%s: cannot write the log file %s; running without it\n",
                     GetKitProgram().name, path.c_str());
        return;
    }
    // The first line names the program and its version, for whoever opens the file.
    const std::string heading =
        Escape(std::string(GetKitProgram().title) + " " + GetKitProgram().version + ": kit log");
    std::fprintf(state.file,
                 "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>%s"
                 "</title></head>\n<body>\n<h1>%s</h1>\n<ul>\n",
                 heading.c_str(), heading.c_str());
    std::fflush(state.file);
}

void KitLog::OpenInStateFolder()
{
    const std::string folder = StateFolder::ForThisUser();
    if (folder.empty())
    {
#ifdef _WIN32
        std::fprintf(stderr, "%s: LOCALAPPDATA names no folder for the log; running without it\n",
                     GetKitProgram().name);
#else
        std::fprintf(stderr,
                     "%s: neither XDG_STATE_HOME nor HOME names a folder for the log; running "
                     "without it\n",
                     GetKitProgram().name);
#endif
        return;
    }
    std::string why;
    if (!StateFolder::Make(folder, why))
    {
        std::fprintf(stderr, "%s: cannot make the log's folder %s (%s); running without it\n",
                     GetKitProgram().name, folder.c_str(), why.c_str());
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
    std::fprintf(stderr, "%s: %s\n", GetKitProgram().name, Printable(text).c_str());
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

std::string KitLog::Printable(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size;)
    {
        const std::size_t length = Utf8Length(text, i);
        if (length > 0)
        {
            out.append(text, i, length);
            i += length;
            continue;
        }
        static const char kDigits[] = "0123456789abcdef";
        const auto byte = static_cast<unsigned char>(text[i]);
        out += "\\x";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xfu];
        ++i;
    }
    return out;
}

std::string KitLog::Escape(const std::string& text)
{
    const std::string printable = Printable(text);
    std::string out;
    out.reserve(printable.size());
    for (char c : printable)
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
        state.echo(state.echoContext, kind, Printable(text));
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
