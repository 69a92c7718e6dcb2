#pragma once
// Writes PNG files for tests, in colour types and bit depths the project's own
// sprite does not use, so that the real decoder is tried on each.

#include <cstdint>
#include <string>
#include <vector>

class PngWriter
{
public:
    enum class ColourType : std::uint8_t
    {
        Grey = 0,
        Rgb = 2,
        Palette = 3,
        GreyAlpha = 4,
        Rgba = 6,
    };

    // samples: the filtered-out image rows as the PNG stores them, row by row without
    // the filter byte (bitDepth 16 samples are big-endian byte pairs). palette: RGB
    // triples for ColourType::Palette; transparency: a tRNS chunk body, if any.
    static bool Write(const std::string& path, int width, int height, ColourType colourType,
                      int bitDepth, const std::vector<std::uint8_t>& samples,
                      const std::vector<std::uint8_t>& palette = {},
                      const std::vector<std::uint8_t>& transparency = {});

    // An 8-bit RGBA image from B, G, R, A pixels (the kit's layout).
    static bool WriteBgra(const std::string& path, int width, int height,
                          const std::vector<std::uint8_t>& bgra);
};
