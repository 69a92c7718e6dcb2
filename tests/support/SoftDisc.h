#pragma once
// A sprite image for tests and benchmarks of the blended path: a soft disc with
// transparent corners, an opaque core and a rim whose alpha falls from 254 to 1, in
// colours that change across the image.

#include <cstdint>
#include <vector>

class SoftDisc
{
public:
    // size x size pixels, B, G, R, A.
    static std::vector<std::uint8_t> Make(int size);
};
