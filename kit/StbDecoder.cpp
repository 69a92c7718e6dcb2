/*
 * Decodes a PNG held in memory into a new buffer of four-byte pixels, blue first, with stb_image
 * compiled in as static code. Decode first has CheckChunks walk the chunks and compare the CRCs of
 * the critical ones, which stb_image itself skips. It then reads the header alone to judge the
 * size, and only after that decodes and swaps the colours. Each refusal puts its cause in reason
 * and leaves pixels, width and height untouched.
 */
#include "kit/StbDecoder.h"

#include "kit/ImageDecoder.h"

#include <array>
#include <cstring>
#include <memory>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ASSERT(x) ((void)0)
#define STBI_MAX_DIMENSIONS 65536
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
#pragma GCC diagnostic ignored "-Wsign-conversion"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace
{
// The buffer has to go back through stbi_image_free, since the plain delete of a default
// unique_ptr does not match how stb_image allocates.
struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

std::uint32_t ReadBigEndian32(const std::uint8_t* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    // The eight shift steps for each byte value, worked out ahead: 128 shifts down to 1 in seven
    // steps, and the eighth turns it into 0xedb88320.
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

std::uint32_t Crc32(const std::uint8_t* bytes, std::size_t length)
{
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < length; ++i)
        c = kCrcTable[(c ^ bytes[i]) & 0xffu] ^ (c >> 8);
    return c ^ 0xffffffffu;
}
}

bool StbDecoder::CheckChunks(const std::uint8_t* data, std::size_t size, std::string* reason)
{
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Data without the PNG signature passes here, so that stb_image is the one to judge it.
    if (size < 8 || std::memcmp(data, kSignature, sizeof kSignature) != 0)
        return true;
    std::size_t at = 8;
    // Each chunk: length, type, data, CRC over type and data. A chunk cut short is left
    // to the decoder, which refuses a file without its image data.
    while (at + 12 <= size)
    {
        const std::uint64_t length = ReadBigEndian32(data + at);
        // The loop condition guarantees 12 bytes from at on, so the subtraction cannot wrap below
        // zero.
        if (length > size - at - 12)
            return true;
        const std::uint8_t* type = data + at + 4;
        const std::uint32_t stored = ReadBigEndian32(type + 4 + length);
        // Upper case first letter: a critical chunk, which libpng will not do without.
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && Crc32(type, static_cast<std::size_t>(length) + 4) != stored)
        {
            *reason = "cannot decode: CRC error in chunk " + std::string(type, type + 4);
            return false;
        }
        if (std::memcmp(type, "IEND", 4) == 0)
            return true;
        // A first chunk with 13 data bytes moves at from 8 to 33.
        at += static_cast<std::size_t>(length) + 12;
    }
    return true;
}

bool StbDecoder::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                        int* width, int* height, std::string* reason)
{
    if (size > static_cast<std::size_t>(INT32_MAX))
    {
        *reason = "file too large to decode";
        return false;
    }
    if (!CheckChunks(data, size, reason))
        return false;
    int w = 0;
    int h = 0;
    int channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels))
    {
        *reason = std::string("cannot decode: ") + stbi_failure_reason();
        return false;
    }
    // Widened before multiplying, because 65536 by 65536 does not fit an int.
    if (w <= 0 || h <= 0 || std::int64_t{w} * h > ImageDecoder::kMaxPixels)
    {
        *reason = "image size out of range";
        return false;
    }
    // Asking for four channels gives four bytes a pixel whatever the file holds, which the copy
    // below relies on.
    std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4));
    if (!rgba)
    {
        *reason = std::string("cannot decode: ") + stbi_failure_reason();
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    // The caller owns this array on success and releases it with delete[].
    auto* out = new std::uint8_t[count * 4];
    const stbi_uc* in = rgba.get();
    for (std::size_t i = 0; i < count; ++i)
    {
        // Red and blue change places: 10, 20, 30, 255 becomes 30, 20, 10, 255.
        out[i * 4 + 0] = in[i * 4 + 2];
        out[i * 4 + 1] = in[i * 4 + 1];
        out[i * 4 + 2] = in[i * 4 + 0];
        out[i * 4 + 3] = in[i * 4 + 3];
    }
    *pixels = out;
    *width = w;
    *height = h;
    return true;
}
