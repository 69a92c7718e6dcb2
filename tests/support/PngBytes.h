#pragma once
// Reading and mending PNG files as bytes, for tests that break them on purpose: a file
// read whole, big-endian fields, chunks found, their CRCs recomputed, chunks inserted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class PngBytes
{
public:
    using Bytes = std::vector<std::uint8_t>;

    // The whole file; empty when it cannot be read.
    static Bytes ReadFile(const std::string& path);

    static std::uint32_t ReadBigEndian32(const Bytes& bytes, std::size_t at);
    static void PutBigEndian32(Bytes& bytes, std::size_t at, std::uint32_t value);

    // The offset of the first chunk of this type (its length field); a test failure and
    // the first chunk's offset when there is none.
    static std::size_t FindChunk(const Bytes& png, const char* type);
    // Recomputes the CRC of the chunk whose length field starts at `at`.
    static void FixChunkCrc(Bytes& png, std::size_t at);
    // png with a chunk of this type and body, with its right CRC, inserted after IHDR.
    static Bytes WithChunk(const Bytes& png, const char* type, const Bytes& body);
};
