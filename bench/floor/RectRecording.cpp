/*
 * Keeps a run's frames as rectangles with tightly packed pixels and moves them between memory and
 * a file. Recording goes from Start through Add to Write; Read checks the file, calls Start itself
 * and rebuilds the same frames for Apply to draw. The pixels carry no offsets: the order of the
 * rectangles alone tells whose they are, so packing, drawing, writing and reading must all walk
 * them alike.
 */
#include "bench/floor/RectRecording.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace
{
// The largest frame side a recording may hold, so that a damaged file cannot ask for
// more memory than a screen's frames take.
constexpr std::uint32_t kMaxSide = 16384;

// The bytes go out as they lie in memory, so the argument's type sets the field's size in the
// file; callers cast for that reason.
template <typename Value>
void Put(std::ofstream& out, Value value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename Value>
bool Get(std::ifstream& in, Value* value)
{
    return static_cast<bool>(in.read(reinterpret_cast<char*>(value), sizeof *value));
}

std::size_t RowBytes(int width)
{
    return static_cast<std::size_t>(width) * 4;
}
}

void RectRecording::Start(int widthValue, int heightValue)
{
    width = widthValue;
    height = heightValue;
    frames.clear();
}

void RectRecording::Add(bool whole, const Rect* rects, int count, const std::uint8_t* shown,
                        std::size_t stride)
{
    Frame frame;
    frame.whole = whole;
    // A whole frame becomes one rectangle of full size, so the copying below and Apply need no
    // case for it; rects and count are then ignored.
    if (frame.whole)
        frame.rects.push_back(Rect{0, 0, width, height});
    else
        for (int index = 0; index < count; ++index)
        {
            // Clips by edges: in a frame 800 wide, x = -10 with width 30 gives left 0 and right
            // 20, so 20 columns stay. A rectangle wholly outside ends with left >= right and is
            // dropped.
            const int left = std::max(rects[index].x, 0);
            const int top = std::max(rects[index].y, 0);
            const int right = std::min(rects[index].x + rects[index].width, width);
            const int bottom = std::min(rects[index].y + rects[index].height, height);
            if (left < right && top < bottom)
                frame.rects.push_back(Rect{left, top, right - left, bottom - top});
        }
    // Sized once before copying, so out stays valid. Overlapping rectangles are counted and stored
    // once each, not merged.
    frame.pixels.resize(static_cast<std::size_t>(PixelsOf(frame)) * 4);
    std::uint8_t* out = frame.pixels.data();
    for (const Rect& rect : frame.rects)
        for (int row = rect.y; row < rect.y + rect.height; ++row)
        {
            const std::uint8_t* from = shown + static_cast<std::size_t>(row) * stride +
                                       static_cast<std::size_t>(rect.x) * 4;
            std::memcpy(out, from, RowBytes(rect.width));
            for (int column = 0; column < rect.width; ++column)
                out[static_cast<std::size_t>(column) * 4 + 3] = 255;
            out += RowBytes(rect.width);
        }
    frames.push_back(std::move(frame));
}

void RectRecording::Apply(const Frame& frame, std::uint8_t* pixels, std::size_t stride) const
{
    // Nothing is checked against the target, which must have the recording's size. Where
    // rectangles overlap, the later one wins.
    const std::uint8_t* from = frame.pixels.data();
    for (const Rect& rect : frame.rects)
        for (int row = rect.y; row < rect.y + rect.height; ++row)
        {
            std::memcpy(pixels + static_cast<std::size_t>(row) * stride +
                            static_cast<std::size_t>(rect.x) * 4,
                        from, RowBytes(rect.width));
            from += RowBytes(rect.width);
        }
}

std::uint64_t RectRecording::PixelsOf(const Frame& frame) const
{
    std::uint64_t pixels = 0;
    for (const Rect& rect : frame.rects)
        pixels += static_cast<std::uint64_t>(rect.width) * static_cast<std::uint64_t>(rect.height);
    return pixels;
}

bool RectRecording::Write(const std::string& path, std::string* problem) const
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out)
    {
        // Leaves out the string's closing zero; Read compares the same length.
        out.write(kMagic, sizeof kMagic - 1);
        Put(out, static_cast<std::uint32_t>(width));
        Put(out, static_cast<std::uint32_t>(height));
        Put(out, static_cast<std::uint32_t>(frames.size()));
        for (const Frame& frame : frames)
        {
            // A whole frame's rectangle is not written, since Read makes it again from the size.
            Put(out, frame.whole ? std::int32_t{-1} : static_cast<std::int32_t>(frame.rects.size()));
            if (!frame.whole)
                for (const Rect& rect : frame.rects)
                {
                    Put(out, static_cast<std::int32_t>(rect.x));
                    Put(out, static_cast<std::int32_t>(rect.y));
                    Put(out, static_cast<std::int32_t>(rect.width));
                    Put(out, static_cast<std::int32_t>(rect.height));
                }
            out.write(reinterpret_cast<const char*>(frame.pixels.data()),
                      static_cast<std::streamsize>(frame.pixels.size()));
        }
        // Pushes out buffered bytes now, so that a failed write shows in the stream's state tested
        // below; a failed open reaches the same test.
        out.flush();
    }
    if (!out)
        *problem = "cannot write " + path;
    return static_cast<bool>(out);
}

bool RectRecording::Read(const std::string& path, std::string* problem)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        *problem = "cannot read " + path;
        return false;
    }
    char magic[sizeof kMagic - 1] = {};
    std::uint32_t widthRead = 0;
    std::uint32_t heightRead = 0;
    std::uint32_t count = 0;
    // Limiting the sides here also keeps width * height below within an int: 16384 * 16384 =
    // 268435456.
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof magic) != 0 ||
        !Get(in, &widthRead) || !Get(in, &heightRead) || !Get(in, &count) || widthRead == 0 ||
        heightRead == 0 || widthRead > kMaxSide || heightRead > kMaxSide)
    {
        *problem = path + " is no recording of rectangles";
        return false;
    }
    Start(static_cast<int>(widthRead), static_cast<int>(heightRead));
    for (std::uint32_t index = 0; index < count; ++index)
    {
        Frame frame;
        std::int32_t rects = 0;
        if (!Get(in, &rects) || rects < -1 || rects > width * height)
        {
            *problem = path + ": frame " + std::to_string(index + 1) + " is cut short or damaged";
            return false;
        }
        frame.whole = rects < 0;
        if (frame.whole)
            frame.rects.push_back(Rect{0, 0, width, height});
        // Runs no time for a whole frame, whose count is -1.
        for (std::int32_t each = 0; each < rects; ++each)
        {
            std::int32_t bounds[4] = {};
            // A failed read becomes -1, which the check below refuses, so a cut file is reported
            // there.
            for (std::int32_t& value : bounds)
                if (!Get(in, &value))
                    value = -1;
            const Rect rect{bounds[0], bounds[1], bounds[2], bounds[3]};
            // Subtracting avoids the overflow that x + width could meet with damaged values. At
            // width 800, x = 790 with width 20 is refused, as 790 > 780.
            if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 ||
                rect.x > width - rect.width || rect.y > height - rect.height)
            {
                *problem = path + ": frame " + std::to_string(index + 1) +
                           " has a rectangle outside the frame";
                return false;
            }
            frame.rects.push_back(rect);
        }
        frame.pixels.resize(static_cast<std::size_t>(PixelsOf(frame)) * 4);
        // A frame without rectangles reads zero bytes here, which succeeds.
        if (!in.read(reinterpret_cast<char*>(frame.pixels.data()),
                     static_cast<std::streamsize>(frame.pixels.size())))
        {
            *problem = path + ": frame " + std::to_string(index + 1) + "'s pixels are cut short";
            return false;
        }
        frames.push_back(std::move(frame));
    }
    return true;
}

bool RectRecording::ReadArguments(int argc, char** argv, const char* program,
                                  std::string* problem)
{
    if (argc != 2)
    {
        *problem = std::string("usage: ") + program + " RECORDING";
        return false;
    }
    if (!Read(argv[1], problem))
        return false;
    // Callers index the first frame without looking, so an empty recording, which Read accepts, is
    // refused here.
    if (frames.empty())
    {
        *problem = "the recording has no frame";
        return false;
    }
    return true;
}
