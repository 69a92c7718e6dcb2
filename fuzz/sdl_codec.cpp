// A file's bytes as the SDL core loads them once they are read: ImageDecoder::Decode,
// the kit's check and then SDL_image's PNG reader (libpng) or stb_image.

#include "fuzz/FuzzChecks.h"
#include "kit/image/ImageDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzChecks::Outcome outcome;
    outcome.ok = ImageDecoder::Decode(data, size, &outcome.pixels, &outcome.width,
                                      &outcome.height, &outcome.reason);
    FuzzChecks::Expect(outcome, "ImageDecoder::Decode on the SDL core's codec");
    return 0;
}
