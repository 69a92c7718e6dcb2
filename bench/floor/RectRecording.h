#pragma once
// The frames a run of the program showed, by what each one sent: the whole frame, or its
// changed rectangles, each with the frame's pixels inside it (B, G, R and 255 in memory:
// XRGB8888, opaque). Written by record_rects from a run on the headless core, read by
// the floors (bench/floor/), which show the same rectangles in the same order.
//
// The file: the magic line, then width, height and the frame count as 32-bit unsigned
// integers; per frame, its rectangle count as a 32-bit signed integer (-1: the whole
// frame, 0: nothing sent), each rectangle as four 32-bit signed integers (x, y, width,
// height), then the pixels of each rectangle in turn, row by row (of the whole frame,
// for -1). Integers are in the byte order of the machine that wrote them: a recording is
// made and replayed on one machine.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class RectRecording
{
public:
    struct Rect
    {
        int x;
        int y;
        int width;
        int height;
    };
    struct Frame
    {
        bool whole = false;
        std::vector<Rect> rects;
        // Each rectangle's pixels in turn, width * 4 bytes a row; all of them when whole.
        std::vector<std::uint8_t> pixels;
    };

    static constexpr char kMagic[] = "flock rectangles 1\n";

    int Width() const { return width; }
    int Height() const { return height; }
    const std::vector<Frame>& Frames() const { return frames; }

    // Starts an empty recording of width x height frames.
    void Start(int widthValue, int heightValue);
    // Adds a frame that sent shown whole or by rects[0 .. count - 1], taking their pixels
    // from shown (width x height, rows stride bytes apart); the fourth byte is stored as
    // 255. Rectangles are clipped to the frame.
    void Add(bool whole, const Rect* rects, int count, const std::uint8_t* shown,
             std::size_t stride);

    // Draws frame onto pixels (Width() x Height(), rows stride bytes apart).
    void Apply(const Frame& frame, std::uint8_t* pixels, std::size_t stride) const;
    // The pixels a frame sends in all.
    std::uint64_t PixelsOf(const Frame& frame) const;

    // False, with the reason in *problem, when the file cannot be written or read, or is
    // no recording.
    bool Write(const std::string& path, std::string* problem) const;
    bool Read(const std::string& path, std::string* problem);
    // What each floor program does first: reads the recording its one argument names; false,
    // with why in problem (its usage, the read's failure, or a recording of no frame).
    bool ReadArguments(int argc, char** argv, const char* program, std::string* problem);

private:
    int width = 0;
    int height = 0;
    std::vector<Frame> frames;
};
