/*
 * Keeps one frame buffer, built on the first call and returned by reference after that, and paints
 * a test picture into memory of that size.
 */
#include "bench/BenchScreen.h"

std::vector<std::uint8_t>& FrameBuffer()
{
    static std::vector<std::uint8_t> buffer(kScreenBytes, 0);
    return buffer;
}

void FillPattern(std::uint8_t* pixels)
{
    for (int row = 0; row < kScreenHeight; ++row)
    {
        for (int column = 0; column < kScreenWidth; ++column)
        {
            std::uint8_t* p = pixels + (static_cast<std::size_t>(row) * kScreenWidth +
                                        static_cast<std::size_t>(column)) * 4;
            // The casts keep the low eight bits, so column 300 gives 44.
            p[0] = static_cast<std::uint8_t>(column);
            p[1] = static_cast<std::uint8_t>(row);
            p[2] = static_cast<std::uint8_t>(column + row);
            p[3] = 0;
        }
    }
}
