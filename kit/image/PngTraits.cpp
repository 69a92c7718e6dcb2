/*
 * Reads the chunks ahead of the image data to tell whether a platform decoder would deliver the
 * stored values. Both methods stop at the first IDAT, and data without a PNG signature yields no
 * chunks and so gives true.
 */
#include "kit/image/PngTraits.h"

#include "kit/image/PngChunks.h"

namespace
{
bool IsColourChunk(const PngChunks::Chunk& chunk)
{
    return PngChunks::IsType(chunk, "gAMA") || PngChunks::IsType(chunk, "cHRM") ||
           PngChunks::IsType(chunk, "iCCP") || PngChunks::IsType(chunk, "sRGB");
}

constexpr std::uint8_t kGrey = 0;
}

bool PngTraits::DecodedExactlyByWic(const std::uint8_t* data, std::size_t size)
{
    PngChunks chunks(data, size);
    PngChunks::Chunk chunk{};
    while (chunks.Next(&chunk))
    {
        // The header's bit depth is its ninth byte.
        if (PngChunks::IsType(chunk, "IHDR") && chunk.length >= 13 && chunk.data[8] > 8)
            return false;
        if (IsColourChunk(chunk))
            return false;
        if (PngChunks::IsType(chunk, "IDAT"))
            return true;
    }
    return true;
}

bool PngTraits::DecodedExactlyBySdlImage(const std::uint8_t* data, std::size_t size)
{
    PngChunks chunks(data, size);
    PngChunks::Chunk chunk{};
    // Kept from the header, which comes before tRNS in a PNG.
    bool grey = false;
    while (chunks.Next(&chunk))
    {
        // The header's colour type is its tenth byte.
        if (PngChunks::IsType(chunk, "IHDR") && chunk.length >= 13)
            grey = chunk.data[9] == kGrey;
        // Settles the answer either way: tRNS counts against the file only when the header said
        // grey.
        if (PngChunks::IsType(chunk, "tRNS"))
            return !grey;
        if (PngChunks::IsType(chunk, "IDAT"))
            return true;
    }
    return true;
}
