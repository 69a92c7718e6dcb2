/*
 * Steps through a PNG in memory without copying it: the chunks handed out point into the caller's
 * buffer, which must outlive them. The constructor tests the signature, and Next measures each
 * chunk against the bytes left before moving on, noting why when it stops. CRCs are handed out
 * uncompared; Crc computes the value to hold against them.
 */
#include "kit/image/PngChunks.h"

#include <array>
#include <cstring>

namespace
{
// One entry per byte value: eight steps of the reflected CRC-32 polynomial, so entry 128 is the
// polynomial itself.
constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n)
    {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

// Takes and returns the raw register; Crc does the inversion at both ends.
std::uint32_t Crc32(std::uint32_t c, const std::uint8_t* bytes, std::size_t length)
{
    for (std::size_t i = 0; i < length; ++i)
        c = kCrcTable[(c ^ bytes[i]) & 0xffu] ^ (c >> 8);
    return c;
}
}

PngChunks::PngChunks(const std::uint8_t* data, std::size_t sizeValue) : bytes(data), size(sizeValue)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    png = size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool PngChunks::Next(Chunk* chunk)
{
    if (!png || ended)
        return false;
    // at never passes size once the signature has matched, so the subtractions below cannot wrap.
    if (at == size)
    {
        stop = Stop::EndsBetweenChunks;
        return false;
    }
    if (size - at < 8)
    {
        stop = Stop::EndsInChunkHeader;
        return false;
    }
    const std::uint64_t length = ReadBigEndian32(bytes + at);
    // The first test keeps the second from wrapping. With 20 bytes left, a length of 8 fits and 9
    // does not.
    if (size - at < 12 || length > size - at - 12)
    {
        stop = Stop::LengthBeyondFile;
        cutType = bytes + at + 4;
        cutLength = static_cast<std::uint32_t>(length);
        return false;
    }
    chunk->length = static_cast<std::uint32_t>(length);
    chunk->type = bytes + at + 4;
    chunk->data = bytes + at + 8;
    chunk->storedCrc = ReadBigEndian32(chunk->data + length);
    // IEND itself is still handed out; the next call returns false.
    ended = IsType(*chunk, "IEND");
    if (ended)
        stop = Stop::Iend;
    at += static_cast<std::size_t>(length) + 12;
    return true;
}

bool PngChunks::IsType(const Chunk& chunk, const char* type)
{
    return std::memcmp(chunk.type, type, 4) == 0;
}

bool PngChunks::HasLetterType(const std::uint8_t* type)
{
    for (int i = 0; i < 4; ++i)
    {
        const std::uint8_t byte = type[i];
        if (!((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')))
            return false;
    }
    return true;
}

std::string PngChunks::Named(const std::uint8_t* type)
{
    return HasLetterType(type) ? "chunk " + std::string(type, type + 4) : "a chunk";
}

std::uint32_t PngChunks::Crc(const Chunk& chunk)
{
    // The type's four bytes and the data follow each other in the file.
    return Crc32(0xffffffffu, chunk.type, std::size_t{chunk.length} + 4) ^ 0xffffffffu;
}

std::uint32_t PngChunks::ReadBigEndian32(const std::uint8_t* b)
{
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           std::uint32_t{b[3]};
}
