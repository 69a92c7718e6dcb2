#pragma once
// Reads a PNG file chunk by chunk, so that what a file costs is bounded by the image
// its header states, not by the file's length. The signature first: a file that is no
// PNG is read no further. Then each chunk's length and type before its data: a chunk
// that claims more than the file holds is not read, the header's size is checked as
// soon as it is read, the image data may not run past what an image of that size
// needs, and the reading stops at IEND: whatever follows it is never read. Ancillary
// chunks past kAncillaryBytes in all are passed over unread and left out.
//
// What it stops on short (no PNG, a chunk cut, a header beyond the limit) it hands
// over as read, for PngCheck to tell in its words; the limits of its own it tells
// itself.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class PngFile
{
public:
    // The most the ancillary chunks (text, colour profiles, time) may hold in all.
    static constexpr std::uint64_t kAncillaryBytes = std::uint64_t{8} * 1024 * 1024;
    // Room for the image data beyond twice its raw size: a zlib stream's own framing.
    static constexpr std::uint64_t kImageDataSlack = 64 * 1024;

    // Reads file (fileSize bytes long, as its status said) into bytes. False with
    // reason set when the file breaks a limit of this reading, or cannot be read.
    static bool Read(std::FILE* file, std::int64_t fileSize, std::vector<std::uint8_t>* bytes,
                     std::string* reason);

    // The most image data (IDAT) a width x height image of that bit depth and colour
    // type can need, with the slack.
    static std::uint64_t ImageDataBudget(std::uint32_t width, std::uint32_t height,
                                         std::uint8_t bitDepth, std::uint8_t colourType);
};
