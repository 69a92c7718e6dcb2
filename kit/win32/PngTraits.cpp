/*
 * Walks the chunks after the signature and stops at the first one that settles the answer.
 * Lengths, types and the header's bit depth are read, but no CRC is checked. Data that runs out,
 * or a chunk cut short, counts as true.
 */
#include "kit/win32/PngTraits.h"

#include <cstring>

namespace
{
std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

bool IsColourChunk(const std::uint8_t* type)
{
    return std::memcmp(type, "gAMA", 4) == 0 || std::memcmp(type, "cHRM", 4) == 0 ||
           std::memcmp(type, "iCCP", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0;
}
}

bool PngTraits::DecodedExactlyByWic(const std::uint8_t* data, std::size_t size)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (size < 8 || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return true;
    std::size_t at = 8;
    // Each chunk: length, type, data, CRC. The header's bit depth is its ninth byte.
    while (at + 12 <= size)
    {
        const std::uint64_t length = ReadBigEndian32(data + at);
        // The loop condition keeps this subtraction from wrapping; at + length could wrap where
        // size_t has 32 bits.
        if (length > size - at - 12)
            return true;
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IHDR", 4) == 0 && length >= 13 && type[4 + 8] > 8)
            return false;
        if (IsColourChunk(type))
            return false;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            return true;
        // From 8, a 13-byte IHDR leads to 8 + 13 + 12 = 33.
        at += static_cast<std::size_t>(length) + 12;
    }
    return true;
}
