#pragma once
// PNG decoding inside the program by stb_image, for platforms whose own decoders are
// not exact (straight alpha, no gamma or colour management, 16-bit channels cut to
// their high byte, as libpng gives them).

#include <cstddef>
#include <cstdint>
#include <string>

class StbDecoder
{
public:
    // On success stores a new[] array of B, G, R, A pixels and the size, and returns
    // true. On failure hands over nothing, sets reason and returns false.
    static bool Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                       int* width, int* height, std::string* reason);

    // False, with reason set, when a critical chunk of a PNG fails its CRC, as libpng
    // refuses such a file; stb_image does not check them. Data that is not a PNG passes.
    static bool CheckChunks(const std::uint8_t* data, std::size_t size, std::string* reason);
};
