// record_rects: runs the real program unchanged on the headless core, its frame of
// 800 x 600 shown by changed rectangles, with the clock stepped 1000/60 ms a frame as at
// 60 Hz, and writes what each frame sent with the pixels inside it (see
// floor/RectRecording.h), for the floors to show in the same order.
//
//   record_rects OUT_FILE [FRAMES] [--sprite FILE]
//
// FRAMES is 600 unless given; the sprite is the project's own unless given. Before it
// writes, it checks the recording: every frame's rectangles drawn in turn onto black
// must give the picture the headless screen shows at the end. A summary of the frames
// goes to standard error.

#include "bench/floor/RectRecording.h"
#include "kit/KitCore.h"
#include "kit/headless/HeadlessCore.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace
{
const char* const kUsage = "usage: record_rects OUT_FILE [FRAMES] [--sprite FILE]\n";

// The headless core, keeping what each frame sent.
class RecordingCore : public HeadlessCore
{
public:
    explicit RecordingCore(std::string spriteValue) : sprite(std::move(spriteValue)) {}

    const RectRecording& Recording() const { return recording; }

    bool LoadTexture(const char*, std::uint8_t** pixels, int* width, int* height) override
    {
        return HeadlessCore::LoadTexture(sprite.c_str(), pixels, width, height);
    }

protected:
    bool SendFrame(const DamageRect* rects, int count) override
    {
        if (!HeadlessCore::SendFrame(rects, count))
            return false;
        if (recording.Width() == 0)
            recording.Start(ScreenWidth(), ScreenHeight());
        std::vector<RectRecording::Rect> sent;
        for (int index = 0; rects && index < count; ++index)
            sent.push_back(RectRecording::Rect{rects[index].x, rects[index].y,
                                               rects[index].width, rects[index].height});
        recording.Add(rects == nullptr, sent.data(), static_cast<int>(sent.size()),
                      Screen().Shown().data(), static_cast<std::size_t>(ScreenWidth()) * 4);
        return true;
    }

private:
    std::string sprite;
    RectRecording recording;
};

// Whether the recording's frames, drawn in turn onto black, give shown (alpha aside).
bool Replays(const RectRecording& recording, const std::vector<std::uint8_t>& shown)
{
    const std::size_t stride = static_cast<std::size_t>(recording.Width()) * 4;
    std::vector<std::uint8_t> replayed(stride * static_cast<std::size_t>(recording.Height()), 0);
    for (const RectRecording::Frame& frame : recording.Frames())
        recording.Apply(frame, replayed.data(), stride);
    if (replayed.size() != shown.size())
        return false;
    for (std::size_t at = 0; at < shown.size(); ++at)
        if (at % 4 != 3 && replayed[at] != shown[at])
            return false;
    return true;
}

void Summarise(const RectRecording& recording, const std::string& path)
{
    int whole = 0;
    int empty = 0;
    std::size_t rects = 0;
    std::uint64_t pixels = 0;
    std::size_t bytes = 0;
    for (const RectRecording::Frame& frame : recording.Frames())
    {
        if (frame.whole)
        {
            ++whole;
            continue;
        }
        empty += frame.rects.empty() ? 1 : 0;
        rects += frame.rects.size();
        pixels += recording.PixelsOf(frame);
        bytes += frame.pixels.size();
    }
    const auto partial = static_cast<double>(recording.Frames().size()) - whole;
    const double area = static_cast<double>(recording.Width()) * recording.Height();
    std::fprintf(stderr,
                 "record_rects: %zu frames of %d x %d into %s: %d whole, %d that sent nothing; "
                 "the others %.2f rectangles and %.2f %% of the frame each on average "
                 "(%zu bytes of their pixels)\n",
                 recording.Frames().size(), recording.Width(), recording.Height(), path.c_str(),
                 whole, empty, partial > 0 ? static_cast<double>(rects) / partial : 0.0,
                 partial > 0 ? 100.0 * static_cast<double>(pixels) / partial / area : 0.0, bytes);
}
}

int main(int argc, char** argv)
{
    std::string out;
    std::string sprite = FLOCK_ASSET_DIR "/enemyBullet.png";
    unsigned frames = 600;
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument == "--sprite" && i + 1 < argc)
            sprite = argv[++i];
        else if (out.empty() && !argument.starts_with("--"))
            out = argument;
        else
        {
            const auto parsed = std::from_chars(argument.data(), argument.data() + argument.size(),
                                                frames);
            if (parsed.ec != std::errc() || parsed.ptr != argument.data() + argument.size() ||
                frames == 0)
            {
                std::fprintf(stderr, "record_rects: unexpected argument %s\n%s", argv[i], kUsage);
                return 2;
            }
        }
    }
    if (out.empty())
    {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }

    RecordingCore core(sprite);
    core.SetRecordTexts(false);
    core.SetShowFrames(true, false);
    // Frame k at k * 1000 / 60 ms, rounded to the headless clock's milliseconds.
    std::vector<std::uint32_t> times;
    for (unsigned frame = 1; frame <= frames; ++frame)
        times.push_back(static_cast<std::uint32_t>((frame * 1000u + 30u) / 60u));
    core.SetFrameTimes(times);
    SetKitProgram(AppProgram());
    const int status = RunKit(core);
    if (status != 0 || !core.MessageCalls().empty())
    {
        std::fprintf(stderr, "record_rects: the program %s\n",
                     status != 0 ? "could not open its screen"
                                 : ("showed the box \"" + core.MessageCalls()[0].title +
                                    "\" (is the sprite " + sprite + " there?)").c_str());
        return 1;
    }
    const RectRecording& recording = core.Recording();
    if (!Replays(recording, core.Screen().Shown()))
    {
        std::fprintf(stderr, "record_rects: the recorded rectangles do not give the frame "
                             "the screen shows at the end\n");
        return 1;
    }
    std::string problem;
    if (!recording.Write(out, &problem))
    {
        std::fprintf(stderr, "record_rects: %s\n", problem.c_str());
        return 1;
    }
    Summarise(recording, out);
    return 0;
}
