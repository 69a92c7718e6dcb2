// The web platform's decoder: stb_image inside the module. The browser's own decoders
// premultiply alpha and apply gamma, so they do not give the image's bytes.

#include "kit/image/ImageCodec.h"

#include "kit/image/StbDecoder.h"

bool ImageCodec::Decode(const std::uint8_t* data, std::size_t size, std::uint8_t** pixels,
                        int* width, int* height, std::string* reason)
{
    return StbDecoder::Decode(data, size, pixels, width, height, reason);
}
