// image_bytes: decodes an image file with the platform's decoder, as the kit's
// LoadTexture does, and writes what it delivers, so that the decoders of two platforms
// can be compared byte for byte.
//
//   image_bytes IMAGE OUTPUT
//
// OUTPUT gets a line "WIDTH HEIGHT" and then the B, G, R, A bytes. A refused image
// writes "refused: REASON" to standard error and exits with status 1.

#include "kit/image/ImageDecoder.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: image_bytes IMAGE OUTPUT\n");
        return 2;
    }
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    std::string reason;
    if (!ImageDecoder::Load(argv[1], &pixels, &width, &height, &reason))
    {
        std::fprintf(stderr, "refused: %s\n", reason.c_str());
        return 1;
    }
    const std::unique_ptr<std::uint8_t[]> owned(pixels);
    std::FILE* out = std::fopen(argv[2], "wb");
    if (!out)
    {
        std::fprintf(stderr, "image_bytes: cannot write %s\n", argv[2]);
        return 2;
    }
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    std::fprintf(out, "%d %d\n", width, height);
    const bool written = std::fwrite(owned.get(), 1, bytes, out) == bytes;
    if (std::fclose(out) != 0 || !written)
    {
        std::fprintf(stderr, "image_bytes: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
