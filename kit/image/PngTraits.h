#pragma once
// What a PNG file's chunks before its image data say about which decoder gives the
// bytes as stored: 16-bit channels cut to their high byte, colour as written whatever
// gamma or colour profile the file states, a transparent colour as alpha 0. Each core
// asks it before handing a file to its platform's decoder.

#include <cstddef>
#include <cstdint>

class PngTraits
{
public:
    // True when the Windows Imaging Component gives the stored bytes: 8 bits or fewer a
    // channel, and no gamma, chromaticity, colour profile or sRGB chunk that a colour-
    // managing decoder could act on. Data that is not a PNG is true (WIC judges it).
    static bool DecodedExactlyByWic(const std::uint8_t* data, std::size_t size);
    // False for a grey image with a transparent grey level (tRNS), which SDL_image
    // delivers in made-up colours, fully opaque. Data that is not a PNG is true.
    static bool DecodedExactlyBySdlImage(const std::uint8_t* data, std::size_t size);
};
