#pragma once
// Image files into the kit's texture layout: B, G, R, A bytes, rows without gaps,
// in a new[] array. Used by both cores, so tests decode real files too.

#include <cstdint>
#include <string>

class ImageDecoder
{
public:
    // Images with more pixels than this (64 MiB of texture) are refused, where the
    // file states its size before decoding.
    static constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;

    // On success stores a new[] array and the size, and returns true. On failure
    // hands over nothing, sets reason and returns false. Anything but a regular
    // file is refused without being opened, so a pipe or a device cannot block.
    static bool Load(const char* fileName, std::uint8_t** pixels, int* width, int* height,
                     std::string* reason);
};
