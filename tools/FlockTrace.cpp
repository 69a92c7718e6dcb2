// flock_trace: runs the real world, agents and graphics on the headless core with a
// scripted clock and prints one JSON line per simulation step (see TraceWriter.h).
//
//   flock_trace SPRITE TIMES_FILE [options]
//   flock_trace SPRITE --interval MS --count N [options]
//
// TIMES_FILE holds the kit time of each frame in milliseconds, one per line.
// Options: --png FILE and --raw FILE write the last frame buffer as an RGB PNG and as
// raw B, G, R, A bytes; --frames DIR writes every frame as DIR/frame_NNNNN.png.
// The step count, the frame count and the last frame buffer's FNV-1a 64 checksum go
// to standard error. No display is needed.

#include "kit/KitLog.h"
#include "tools/FrameFile.h"
#include "tools/TraceWriter.h"
#include "tools/TracingCore.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#endif

namespace
{
const char* const kUsage =
    "usage: flock_trace SPRITE (TIMES_FILE | --interval MS --count N)\n"
    "                   [--png FILE] [--raw FILE] [--frames DIR]\n";

struct Options
{
    std::string sprite;
    std::string timesFile;
    std::optional<std::uint32_t> interval;
    std::optional<std::uint32_t> count;
    std::string png;
    std::string raw;
    std::string framesDir;
};

std::optional<std::uint32_t> ParseCount(std::string_view text)
{
    std::uint32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool ParseArguments(int argc, char** argv, Options& options, std::string& problem)
{
    std::vector<std::string_view> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        const bool takesValue = argument == "--interval" || argument == "--count" ||
                                argument == "--png" || argument == "--raw" ||
                                argument == "--frames";
        if (!takesValue)
        {
            if (argument.starts_with("--"))
            {
                problem = "unknown option " + std::string(argument);
                return false;
            }
            positional.push_back(argument);
            continue;
        }
        if (i + 1 == argc)
        {
            problem = std::string(argument) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        if (argument == "--interval" || argument == "--count")
        {
            const auto number = ParseCount(value);
            if (!number)
            {
                problem =
                    std::string(argument) + " needs a whole number, not " + std::string(value);
                return false;
            }
            (argument == "--interval" ? options.interval : options.count) = number;
        }
        else if (argument == "--png")
            options.png = value;
        else if (argument == "--raw")
            options.raw = value;
        else
            options.framesDir = value;
    }

    const bool evenClock = options.interval || options.count;
    if (positional.size() != (evenClock ? 1u : 2u))
    {
        problem = "expected a sprite file and either a times file or --interval and --count";
        return false;
    }
    if (evenClock && !(options.interval && options.count))
    {
        problem = "--interval and --count go together";
        return false;
    }
    options.sprite = positional[0];
    if (!evenClock)
        options.timesFile = positional[1];
    return true;
}

bool ReadTimes(const std::string& path, std::vector<std::uint32_t>& times, std::string& problem)
{
    std::ifstream in(path);
    if (!in)
    {
        problem = "cannot read the times file " + path;
        return false;
    }
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line))
    {
        ++lineNumber;
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        const std::size_t last = line.find_last_not_of(" \t\r");
        const auto time = ParseCount(std::string_view(line).substr(first, last - first + 1));
        if (!time)
        {
            problem = path + ":" + std::to_string(lineNumber) + ": not a time in milliseconds";
            return false;
        }
        times.push_back(*time);
    }
    return true;
}

bool Readable(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}
}

int main(int argc, char** argv)
{
#if defined(_WIN32)
    // The lines are the same bytes on every platform: no carriage returns added.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    Options options;
    std::string problem;
    if (!ParseArguments(argc, argv, options, problem))
    {
        std::fprintf(stderr, "flock_trace: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }
    if (!Readable(options.sprite))
    {
        std::fprintf(stderr, "flock_trace: cannot read the sprite file %s\n",
                     options.sprite.c_str());
        return 2;
    }
    std::vector<std::uint32_t> times;
    if (options.interval)
        times = TracingCore::EvenFrameTimes(*options.interval, *options.count);
    else if (!ReadTimes(options.timesFile, times, problem))
    {
        std::fprintf(stderr, "flock_trace: %s\n", problem.c_str());
        return 2;
    }

    TracingCore core;
    core.SetImageFile(options.sprite);
    core.SetFrameTimes(times);
    core.SetRecordTexts(false);
    core.OnStep([](const TracingCore::Step& step) {
        const std::string line = TraceWriter::StepLine(step) + "\n";
        std::fwrite(line.data(), 1, line.size(), stdout);
    });
    bool framesWritten = true;
    if (!options.framesDir.empty())
    {
        core.OnFrame([&](int frame, const std::vector<std::uint8_t>& pixels) {
            char name[32];
            std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
            if (framesWritten && !FrameFile::WritePng(options.framesDir + name, pixels,
                                                      core.ScreenWidth(), core.ScreenHeight()))
            {
                std::fprintf(stderr, "flock_trace: cannot write %s%s\n",
                             options.framesDir.c_str(), name);
                framesWritten = false;
            }
        });
    }

    // What the kit logs, kept to tell why a run went wrong.
    std::vector<std::string> logEntries;
    KitLog::SetEcho(
        [](void* context, const char*, const std::string& text) {
            static_cast<std::vector<std::string>*>(context)->push_back(text);
        },
        &logEntries);
    const int status = RunKit(core);
    KitLog::SetEcho(nullptr);
    std::fflush(stdout);
    // The kit's log says why an image was refused; the message box only names the file
    // the program asked for, which the tracing core replaced by the sprite file.
    if (!core.MessageCalls().empty())
    {
        for (const std::string& entry : logEntries)
            std::fprintf(stderr, "flock_trace: %s\n", entry.c_str());
        std::fprintf(stderr,
                     "flock_trace: the program showed a \"%s\" box and ran without agents\n",
                     core.MessageCalls()[0].title.c_str());
    }
    if (status != 0)
    {
        std::fprintf(stderr, "flock_trace: the program could not open its screen\n");
        return status;
    }

    const std::vector<std::uint8_t>& pixels = core.FrameBuffer();
    std::fprintf(stderr,
                 "flock_trace: %d frames, %d steps, last frame buffer FNV-1a 64 0x%016llx\n",
                 core.FramesRun(), core.StepsRun(),
                 static_cast<unsigned long long>(TracingCore::Checksum(pixels)));
    bool ok = framesWritten && core.MessageCalls().empty();
    if (!options.png.empty() &&
        !FrameFile::WritePng(options.png, pixels, core.ScreenWidth(), core.ScreenHeight()))
    {
        std::fprintf(stderr, "flock_trace: cannot write %s\n", options.png.c_str());
        ok = false;
    }
    if (!options.raw.empty() && !FrameFile::WriteRaw(options.raw, pixels))
    {
        std::fprintf(stderr, "flock_trace: cannot write %s\n", options.raw.c_str());
        ok = false;
    }
    return ok ? 0 : 1;
}
