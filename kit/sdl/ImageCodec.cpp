// The SDL platform's decoder: SDL_image's PNG reader (libpng), and stb_image for the
// one kind SDL_image gets wrong. Only PNG files reach it (PngCheck), and it calls the
// PNG reader alone: SDL_image's other readers, which it would pick by the file's
// content, never run.

#include "kit/image/ImageCodec.h"

#include "kit/KitLog.h"
#include "kit/image/PngTraits.h"
#include "kit/image/StbDecoder.h"
#include "kit/posix/StderrCapture.h"
#include "kit/sdl/MemoryStream.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

namespace
{
struct SurfaceDeleter
{
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// libpng prints its own account of a broken file ("libpng error: IDAT: CRC error") on
// stderr before SDL_image gives up; one line per complaint, joined for the log.
std::string OneLine(const std::string& text)
{
    std::string line;
    for (const char c : text)
    {
        if (c == '\r')
            continue;
        if (c == '\n')
            line += "; ";
        else
            line += c;
    }
    return line;
}
}

bool ImageCodec::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                        int* width, int* height, std::string* reason)
{
    if (size > static_cast<std::size_t>(INT32_MAX))
    {
        *reason = "file too large to decode";
        return false;
    }
    // A grey image with a transparent grey level comes out of SDL_image in made-up
    // colours, fully opaque; stb_image gives the stored levels with alpha 0 on the key.
    if (!PngTraits::DecodedExactlyBySdlImage(data, size))
        return StbDecoder::Decode(data, size, pixels, width, height, reason);
    const MemoryStream memory(data, size);
    if (!memory.Ops())
    {
        *reason = std::string("cannot read: ") + SDL_GetError();
        return false;
    }
    StderrCapture decoderOutput;
    SDL_ClearError();
    SurfacePtr loaded(IMG_LoadPNG_RW(memory.Ops()));
    const std::string printed = OneLine(decoderOutput.Finish());
    if (memory.ReadShort())
    {
        *reason = "cannot decode: the decoder read past the end of the file";
        if (!printed.empty())
            *reason += " (" + printed + ")";
        return false;
    }
    if (!loaded)
    {
        const char* said = IMG_GetError();
        *reason = std::string("cannot decode: ") +
                  (said && *said ? said : "damaged PNG file (SDL_image gives no reason)");
        if (!printed.empty())
            *reason += " (" + printed + ")";
        return false;
    }
    if (!printed.empty())
        KitLog::Info("written to stderr while decoding an image: " + printed);
    if (loaded->w <= 0 || loaded->h <= 0)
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
    // Two copies of a large image at the most, not three: the decoded one goes first.
    loaded.reset();
    const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 4;
    const std::size_t rows = static_cast<std::size_t>(converted->h);
    auto* out = new std::uint8_t[rowBytes * rows];
    const auto* source = static_cast<const std::uint8_t*>(converted->pixels);
    for (std::size_t row = 0; row < rows; ++row)
        std::memcpy(out + row * rowBytes,
                    source + row * static_cast<std::size_t>(converted->pitch), rowBytes);
    *pixels = out;
    *width = converted->w;
    *height = converted->h;
    return true;
}
