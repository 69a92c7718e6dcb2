#pragma once
// Walks the chunks of a PNG file held in memory: length, type, data and stored CRC of
// each, in file order. The walk ends at IEND or at a chunk cut short, and tells which
// (PngCheck refuses a file that does not end in IEND).

#include <cstddef>
#include <cstdint>
#include <string>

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

    // Why the walk stopped, once Next has returned false.
    enum class Stop
    {
        NotPng,
        Iend,
        // The file ends where the next chunk would begin.
        EndsBetweenChunks,
        // The file ends inside the next chunk's length and type.
        EndsInChunkHeader,
        // The next chunk claims more bytes than the file holds after its header.
        LengthBeyondFile
    };

    PngChunks(const std::uint8_t* data, std::size_t size);

    // Stores the next whole chunk and returns true; false once IEND has been given, or
    // when no whole chunk follows.
    bool Next(Chunk* chunk);
    Stop Stopped() const { return stop; }
    // The chunk that claims more than the file holds: its type and claimed length; the
    // type is null for any other stop.
    const std::uint8_t* CutType() const { return cutType; }
    std::uint32_t CutLength() const { return cutLength; }
    // Where the next chunk begins, or the cut one began.
    std::size_t Offset() const { return at; }

    static bool IsType(const Chunk& chunk, const char* type);
    // True when the four bytes at type are ASCII letters, as the format requires.
    static bool HasLetterType(const std::uint8_t* type);
    // "chunk IDAT" for a chunk whose type is letters, "a chunk" for any other, so that
    // no byte from the file reaches a message unless it is a letter.
    static std::string Named(const std::uint8_t* type);
    // The CRC-32 of the chunk's type and data, to compare with its stored CRC.
    static std::uint32_t Crc(const Chunk& chunk);
    static std::uint32_t ReadBigEndian32(const std::uint8_t* bytes);

private:
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 8;
    bool png = false;
    bool ended = false;
    Stop stop = Stop::NotPng;
    const std::uint8_t* cutType = nullptr;
    std::uint32_t cutLength = 0;
};
