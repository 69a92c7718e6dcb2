#pragma once
// Walks the chunks of a PNG file held in memory: length, type, data and stored CRC of
// each, in file order. The walk ends at IEND or at a chunk cut short; what follows is
// left to the decoder, which judges a file cut short.

#include <cstddef>
#include <cstdint>

class PngChunks
{
public:
    struct Chunk
    {
        const std::uint8_t* type;
        const std::uint8_t* data;
        std::uint32_t length;
        std::uint32_t storedCrc;
    };

    PngChunks(const std::uint8_t* data, std::size_t size);

    // Stores the next whole chunk and returns true; false once IEND has been given, or
    // when no whole chunk follows.
    bool Next(Chunk* chunk);

    static bool IsType(const Chunk& chunk, const char* type);
    // The CRC-32 of the chunk's type and data, to compare with its stored CRC.
    static std::uint32_t Crc(const Chunk& chunk);
    static std::uint32_t ReadBigEndian32(const std::uint8_t* bytes);

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 8;
    bool png = false;
    bool ended = false;
};
