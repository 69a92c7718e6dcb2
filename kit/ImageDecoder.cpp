/*
 * Turns an image file into a tightly packed pixel array in stages, each of which can refuse it
 * with a reason. The path is checked first, then a PNG's stated size, then the decoded size, which
 * also covers formats whose header is not examined. The result is converted to one byte order and
 * copied out. The caller's pixel pointer and sizes are written only after the last step that
 * reports a failure.
 */
#include "kit/ImageDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace
{
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

std::uint32_t ReadBigEndian32(const unsigned char* bytes)
{
    // Widening before the shift matters: a plain byte would become a signed int, which a shift by
    // 24 can overflow. Bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// A PNG states its size in its header: refuse huge images before the decoder
// allocates for them. Returns false with reason set when the header asks too much.
bool CheckPngHeader(SDL_RWops* file, std::string* reason)
{
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[24];
    const std::size_t got = SDL_RWread(file, header, 1, sizeof header);
    // The decoder reads from the current position, so the file goes back to its start whatever the
    // header held.
    SDL_RWseek(file, 0, RW_SEEK_SET);
    // Anything that does not look like a PNG passes here and is left to the decoder and the size
    // check after it.
    if (got < sizeof header || std::memcmp(header, kSignature, sizeof kSignature) != 0 ||
        std::memcmp(header + 12, "IHDR", 4) != 0)
        return true;
    // Both sizes are below 2^32, so their product fits 64 unsigned bits (not signed).
    const std::uint64_t width = ReadBigEndian32(header + 16);
    const std::uint64_t height = ReadBigEndian32(header + 20);
    if (width * height > static_cast<std::uint64_t>(ImageDecoder::kMaxPixels))
    {
        *reason = "image of " + std::to_string(width) + " x " + std::to_string(height) +
                  " pixels is larger than the kit accepts";
        return false;
    }
    return true;
}
}

bool ImageDecoder::Load(const char* fileName, std::uint8_t** pixels, int* width, int* height,
                        std::string* reason)
{
    struct stat info;
    if (stat(fileName, &info) != 0)
    {
        *reason = "file not found";
        return false;
    }
    if (!S_ISREG(info.st_mode))
    {
        *reason = "not a regular file";
        return false;
    }
    SDL_RWops* file = SDL_RWFromFile(fileName, "rb");
    if (!file)
    {
        *reason = std::string("cannot open: ") + SDL_GetError();
        return false;
    }
    if (!CheckPngHeader(file, reason))
    {
        SDL_RWclose(file);
        return false;
    }
    // The 1 makes SDL_image close the file, on failure too, so closing it again below would be an
    // error.
    SurfacePtr loaded(IMG_Load_RW(file, 1));
    if (!loaded)
    {
        *reason = std::string("cannot decode: ") + IMG_GetError();
        return false;
    }
    if (std::int64_t{loaded->w} * loaded->h > kMaxPixels || loaded->w <= 0 || loaded->h <= 0)
    {
        *reason = "image size out of range";
        return false;
    }
    // BGRA32 is the byte order B, G, R, A whatever the machine's endianness.
    SurfacePtr converted(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_BGRA32, 0));
    if (!converted)
    {
        *reason = std::string("cannot convert: ") + SDL_GetError();
        return false;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 4;
    const std::size_t rows = static_cast<std::size_t>(converted->h);
    auto* out = new std::uint8_t[rowBytes * rows];
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    // Rows are copied one at a time because a surface's pitch may exceed width * 4; the padding is
    // left behind.
    for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(out + row * rowBytes,
                    source + row * static_cast<std::size_t>(converted->pitch), rowBytes);
    *pixels = out;
    *width = converted->w;
    *height = converted->h;
    return true;
}
