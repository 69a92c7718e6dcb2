// stb_image as the web core has it: StbDecoder::Decode on any bytes, whether or not
// the kit's check would let them through, then the page's whole path, ImageDecoder::
// Decode on the web core's codec.

#include "fuzz/FuzzChecks.h"
#include "kit/image/ImageDecoder.h"
#include "kit/image/StbDecoder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzChecks::Outcome alone;
    alone.ok = StbDecoder::Decode(data, size, &alone.pixels, &alone.width, &alone.height,
                                  &alone.reason);
    FuzzChecks::Expect(alone, "StbDecoder::Decode");
    FuzzChecks::Outcome page;
    page.ok = ImageDecoder::Decode(data, size, &page.pixels, &page.width, &page.height,
                                   &page.reason);
    FuzzChecks::Expect(page, "ImageDecoder::Decode on the web core's codec");
    return 0;
}
