#include "kit/image/StbDecoder.h"

#include "kit/image/ImageDecoder.h"
#include "kit/image/PngCheck.h"
#include "kit/image/PngChunks.h"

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
#include <stb/stb_image.h>

namespace
{
struct StbFree
{
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

bool IsPrintableAscii(const char* text)
{
    for (; *text; ++text)
    {
        if (*text < 0x20 || *text > 0x7e)
            return false;
    }
    return true;
}

// stb_image's account of its last failure. It fails some files without one (an image
// data chunk whose length runs past the end) and names an unknown chunk by its type,
// which may be empty or any bytes; the kit's line then says what it knows in words.
std::string FailureReason()
{
    const char* said = stbi_failure_reason();
    if (!said || !*said)
        return "cannot decode: damaged PNG file (stb_image gives no reason)";
    if (!IsPrintableAscii(said))
        return "cannot decode: a critical chunk of unknown type";
    return std::string("cannot decode: ") + said;
}
}

bool StbDecoder::CheckChunks(const std::uint8_t* data, std::size_t size, std::string* reason)
{
    PngChunks chunks(data, size);
    PngChunks::Chunk chunk{};
    while (chunks.Next(&chunk))
    {
        // Upper case first letter: a critical chunk, which libpng will not do without.
        const bool critical = (chunk.type[0] & 0x20) == 0;
        if (critical && PngChunks::Crc(chunk) != chunk.storedCrc)
        {
            *reason = "cannot decode: CRC error in " + PngChunks::Named(chunk.type);
            return false;
        }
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
    // stb_image grows its buffer to an image data chunk's claimed length before it
    // reads the chunk: a length beyond the file would cost that much memory.
    if (!PngCheck::Check(data, size, reason) || !CheckChunks(data, size, reason))
        return false;
    int w = 0;
    int h = 0;
    int channels = 0;
    // No reason from an earlier file may stand for this one's.
    stbi__g_failure_reason = nullptr;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels))
    {
        *reason = FailureReason();
        return false;
    }
    if (w <= 0 || h <= 0 || std::int64_t{w} * h > ImageDecoder::kMaxPixels)
    {
        *reason = "image size out of range";
        return false;
    }
    std::unique_ptr<stbi_uc, StbFree> rgba(
        stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4));
    if (!rgba)
    {
        *reason = FailureReason();
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
    auto* out = new std::uint8_t[count * 4];
    const stbi_uc* in = rgba.get();
    for (std::size_t i = 0; i < count; ++i)
    {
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
