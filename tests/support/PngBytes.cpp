/*
 * Edits PNG data in place by offsets that point at a chunk's length field, with the type at +4,
 * the data at +8 and the CRC right after the data.
 */
#include "tests/support/PngBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>

PngBytes::Bytes PngBytes::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Needs four bytes from at onwards. Each byte is widened before the shift, so a high bit moved up
// by 24 stays unsigned.
std::uint32_t PngBytes::ReadBigEndian32(const Bytes& bytes, std::size_t at)
{
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

void PngBytes::PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
}

std::size_t PngBytes::FindChunk(const Bytes& png, const char* type)
{
    std::size_t at = 8;
    while (at + 8 <= png.size())
    {
        if (std::equal(type, type + 4, png.begin() + std::ptrdiff_t(at + 4)))
            return at;
        // The 12 bytes are the length, type and CRC fields: from IHDR at 8 with 13 bytes of data,
        // the next chunk starts at 8 + 13 + 12 = 33.
        at += ReadBigEndian32(png, at) + 12;
    }
    ADD_FAILURE() << "expected a " << type << " chunk, got none";
    return 8;
}

void PngBytes::FixChunkCrc(Bytes& png, std::size_t at)
{
    const std::uint32_t length = ReadBigEndian32(png, at);
    // The CRC covers the type and the data but not the length field, hence the start at +4 and the
    // 4 extra bytes.
    const uLong crc = crc32(0, png.data() + at + 4, static_cast<uInt>(length + 4));
    PutBigEndian32(png, at + 8 + length, static_cast<std::uint32_t>(crc));
}

PngBytes::Bytes PngBytes::WithChunk(const Bytes& png, const char* type, const Bytes& body)
{
    Bytes chunk(12 + body.size());
    PutBigEndian32(chunk, 0, static_cast<std::uint32_t>(body.size()));
    std::copy(type, type + 4, chunk.begin() + 4);
    std::copy(body.begin(), body.end(), chunk.begin() + 8);
    FixChunkCrc(chunk, 0);
    // The signature and the 25-byte IHDR chunk come first.
    Bytes out = png;
    out.insert(out.begin() + 33, chunk.begin(), chunk.end());
    return out;
}
