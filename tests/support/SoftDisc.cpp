/*
 * Sets each pixel's alpha from its distance to the image's centre, and its colours from its column
 * and row alone.
 */
#include "tests/support/SoftDisc.h"

#include <cmath>
#include <cstddef>

std::vector<std::uint8_t> SoftDisc::Make(int size)
{
    const std::size_t side = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> pixels(side * side * 4);
    const float centre = static_cast<float>(size) / 2.0f;
    const float outer = centre;
    const float core = outer * 0.45f;
    for (int row = 0; row < size; ++row)
    {
        for (int column = 0; column < size; ++column)
        {
            // The added 0.5 measures from the middle of the pixel, which keeps the disc symmetric.
            const float dx = static_cast<float>(column) + 0.5f - centre;
            const float dy = static_cast<float>(row) + 0.5f - centre;
            const float distance = std::sqrt(dx * dx + dy * dy);
            int alpha = 0;
            if (distance <= core)
                alpha = 255;
            else if (distance < outer)
                alpha = 1 + static_cast<int>(253.0f * (outer - distance) / (outer - core));
            std::uint8_t* p =
                &pixels[(static_cast<std::size_t>(row) * side + static_cast<std::size_t>(column)) * 4];
            p[0] = static_cast<std::uint8_t>(column * 255 / size);
            p[1] = static_cast<std::uint8_t>(row * 255 / size);
            // column + row stays below 2 * size, so at most 253 is taken off and the value fits a
            // byte.
            p[2] = static_cast<std::uint8_t>(255 - (column + row) * 127 / size);
            p[3] = static_cast<std::uint8_t>(alpha);
        }
    }
    return pixels;
}
