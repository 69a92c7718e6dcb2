#pragma once
// The platform's image decoder: an encoded file held in memory into the kit's texture
// layout. Each core's folder has its own; the build picks the platform's.

#include <cstddef>
#include <cstdint>
#include <string>

class ImageCodec
{
public:
    // On success stores a new[] array of B, G, R, A pixels (straight alpha, rows without
    // gaps) and the size, and returns true. On failure hands over nothing, sets reason
    // and returns false.
    static bool Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                       int* width, int* height, std::string* reason);
};
