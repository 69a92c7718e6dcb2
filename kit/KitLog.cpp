#include "kit/KitLog.h"

#include "kit/KitCore.h"

#include "kit/LogFile.h"
#include "kit/StateFolder.h"
#include "kit/Utf8File.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace
{
struct LogState
{
    // Recursive: an echo may write an entry of its own.
    std::recursive_timed_mutex lock;
    std::FILE* file = nullptr;
    // The file's name, for the line that says it cannot be written.
    std::string path;
    // The bytes of the whole entries written, where a failed entry is cut back to.
    long written = 0;
    // The summary is written; a second closing (from a watch that ends the process)
    // writes nothing.
    std::atomic<bool> closed{false};
    KitLog::Echo echo = nullptr;
    void* echoContext = nullptr;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

// Never destroyed, so that a thread that ends the process may still use it while the
// process's exit runs.
LogState& State()
{
    static LogState* const state = new LogState;
    return *state;
}

void SayCannotWrite(const std::string& path, const std::string& why)
{
    std::fprintf(stderr, "%s: cannot write the log file %s: %s; running without it\n",
                 GetKitProgram().name, KitLog::Printable(KitLog::Cut(path)).c_str(),
                 KitLog::Printable(why).c_str());
}

// Writes text to the log's file in one go; when that fails, says so once, keeps the
// entries written whole before, and runs on without the file.
bool Put(LogState& state, const std::string& text)
{
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), state.file) == text.size() &&
        std::fflush(state.file) == 0)
    {
        const long at = std::ftell(state.file);
        if (at >= 0)
            state.written = at;
        return true;
    }
    const int error = errno != 0 ? errno : EIO;
    LogFile::CutBack(state.file, state.written);
    std::fclose(state.file);
    state.file = nullptr;
    SayCannotWrite(state.path, std::strerror(error));
    return false;
}

bool IsContinuation(unsigned char byte)
{
    // Continuation bytes have the bit pattern 10xxxxxx, 0x80 to 0xbf.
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
    // These bounds apply to the second byte alone, where the lead byte narrows its range. They
    // reject e0 80 (overlong), ed a0 (a surrogate) and f4 90 (above U+10FFFF); later bytes need
    // only be continuations.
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
    // A character cut off by the end of the text counts as malformed. The subtraction cannot wrap
    // as long as at lies inside the text, which Printable's loop ensures.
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
    const std::lock_guard<std::recursive_timed_mutex> hold(state.lock);
    if (state.file)
        return;
    state.start = std::chrono::steady_clock::now();
    state.closed = false;
    state.path = path;
    // The first line names the program and its version, for whoever opens the file.
    const std::string heading =
        Escape(std::string(GetKitProgram().title) + " " + GetKitProgram().version + ": kit log");
    const std::string top = "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                            heading + "</title></head>\n<body>\n<h1>" + heading + "</h1>\n<ul>\n";
    std::string why;
    std::string note;
    state.file = LogFile::Create(
        path,
        [&top](std::FILE* file) {
            return std::fwrite(top.data(), 1, top.size(), file) == top.size() &&
                   std::fflush(file) == 0;
        },
        &why, &note);
    if (!state.file)
    {
        SayCannotWrite(path, why);
        return;
    }
    state.written = std::ftell(state.file);
    if (!note.empty())
        Write("info", note);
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
    const std::string named = Printable(Cut(folder));
    std::string why;
    if (!StateFolder::Make(folder, why))
    {
        std::fprintf(stderr, "%s: cannot make the log's folder %s (%s); running without it\n",
                     GetKitProgram().name, named.c_str(), Printable(why).c_str());
        return;
    }
    if (Utf8File::IsLink(folder))
    {
#ifdef _WIN32
        const char* link = "a link (a reparse point)";
#else
        const char* link = "a symbolic link";
#endif
        std::fprintf(stderr,
                     "%s: the log's folder %s is %s, which the kit does not follow; running "
                     "without it\n",
                     GetKitProgram().name, named.c_str(), link);
        return;
    }
    Open(Utf8File::Join(folder, kFileName));
}

void KitLog::Close(const std::string& summary)
{
    const std::lock_guard<std::recursive_timed_mutex> hold(State().lock);
    CloseLocked(summary);
}

bool KitLog::Closed()
{
    return State().closed;
}

bool KitLog::CloseWithin(const std::string& note, const std::string& summary,
                         std::chrono::milliseconds wait)
{
    LogState& state = State();
    std::unique_lock<std::recursive_timed_mutex> hold(state.lock, std::defer_lock);
    if (!hold.try_lock_for(wait))
        return false;
    if (state.closed)
        return true;
    Write("info", note);
    CloseLocked(summary);
    return true;
}

void KitLog::CloseLocked(const std::string& summary)
{
    LogState& state = State();
    Write("summary", summary);
    state.closed = true;
    if (!state.file)
        return;
    static const std::string kEnd = "</ul>\n</body>\n</html>\n";
    if (!Put(state, kEnd))
        return;
    std::fclose(state.file);
    state.file = nullptr;
}

void KitLog::Error(const std::string& text)
{
    const std::lock_guard<std::recursive_timed_mutex> hold(State().lock);
    std::fprintf(stderr, "%s: %s\n", GetKitProgram().name, Printable(text).c_str());
    Write("error", text);
}

void KitLog::Info(const std::string& text)
{
    const std::lock_guard<std::recursive_timed_mutex> hold(State().lock);
    Write("info", text);
}

void KitLog::SetEcho(Echo echo, void* context)
{
    const std::lock_guard<std::recursive_timed_mutex> hold(State().lock);
    State().echo = echo;
    State().echoContext = context;
}

std::string KitLog::Cut(const std::string& value)
{
    if (value.size() <= kCutLength)
        return value;
    std::size_t end = kCutLength;
    while (end > 0 && IsContinuation(static_cast<unsigned char>(value[end])))
        --end;
    return value.substr(0, end) + "\xe2\x80\xa6 (" + std::to_string(value.size()) + " bytes)";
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
        // Just one byte is replaced before scanning resumes at the next, so a valid character
        // after a bad byte survives. The pair c2 9b becomes \xc2\x9b, since 9b cannot start a
        // character either.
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
    // Going byte by byte is enough: the bytes of a longer UTF-8 character are all 0x80 or above
    // and never match these ASCII cases.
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
    const std::lock_guard<std::recursive_timed_mutex> hold(state.lock);
    if (state.echo)
        state.echo(state.echoContext, kind, Printable(text));
    if (!state.file)
        return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - state.start)
                        .count();
    // Written through entry by entry so that a run that dies still leaves its account
    // on disk.
    Put(state, std::string("<li class=\"") + kind + "\"><time>" + std::to_string(ms) +
                   " ms</time> " + Escape(text) + "</li>\n");
}
