#pragma once
// What a PNG file's chunks before its image data say about how it must be decoded to
// give the bytes as stored: 16-bit channels cut to their high byte, and colour as
// written, whatever gamma or colour profile the file states. Free of the Windows API.

#include <cstddef>
#include <cstdint>

class PngTraits
{
public:
    // True when the Windows Imaging Component gives the stored bytes: 8 bits or fewer a
    // channel, and no gamma, chromaticity, colour profile or sRGB chunk that a colour-
    // managing decoder could act on. Data that is not a PNG is true (WIC judges it).
    static bool DecodedExactlyByWic(const std::uint8_t* data, std::size_t size);
};
