/*
 * Saves a frame as a PNG picture or as a raw dump; both calls keep no state and report failure
 * only through their result.
 */
#include "tools/FrameFile.h"

#include <cstdio>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

bool FrameFile::WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels,
                         int width, int height)
{
    const std::size_t pixelCount =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // The signs are tested because a negative int becomes a huge size_t above. A 2 x 2 frame must
    // hold exactly 16 bytes.
    if (width <= 0 || height <= 0 || pixels.size() != pixelCount * 4)
        return false;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(pixelCount * 3);
    for (std::size_t i = 0; i < pixelCount; ++i)
    {
        rgb.push_back(pixels[i * 4 + 2]);
        rgb.push_back(pixels[i * 4 + 1]);
        rgb.push_back(pixels[i * 4]);
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

bool FrameFile::WriteRaw(const std::string& path, const std::vector<std::uint8_t>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(pixels.data(), 1, pixels.size(), file) == pixels.size();
    // fclose comes first so that the file is closed even after a short write.
    return std::fclose(file) == 0 && written;
}
