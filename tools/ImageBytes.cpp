// image_bytes: decodes an image file with the platform's decoder, as the kit's
// LoadTexture does, and writes what it delivers, so that the decoders of two platforms
// can be compared byte for byte.
//
//   image_bytes IMAGE OUTPUT
//   image_bytes --replay IMAGE...
//
// OUTPUT gets a line "WIDTH HEIGHT" and then the B, G, R, A bytes. A refused image
// writes "refused: REASON" to standard error and exits with status 1. With --replay,
// every IMAGE is decoded in turn and one line per image goes to standard output,
// "IMAGE: loaded WIDTH x HEIGHT" or "IMAGE: refused: REASON", then "replayed N"; so a
// fuzzer's corpus goes through one platform's decoder in one process.

#include "kit/KitLog.h"
#include "kit/image/ImageDecoder.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace
{
int Replay(int count, char** images)
{
    for (int i = 0; i < count; ++i)
    {
        std::uint8_t* pixels = nullptr;
        int width = 0;
        int height = 0;
        std::string reason;
        if (ImageDecoder::Load(images[i], &pixels, &width, &height, &reason))
            std::printf("%s: loaded %d x %d\n", images[i], width, height);
        else
            std::printf("%s: refused: %s\n", images[i], KitLog::Printable(reason).c_str());
        delete[] pixels;
        std::fflush(stdout);
    }
    std::printf("replayed %d\n", count);
    return 0;
}
}

int main(int argc, char** argv)
{
    if (argc >= 2 && std::string(argv[1]) == "--replay")
        return Replay(argc - 2, argv + 2);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: image_bytes IMAGE OUTPUT | --replay IMAGE...\n");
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
