#pragma once
// Writes a frame buffer (B, G, R, A bytes, rows without gaps) to a file.

#include <cstdint>
#include <string>
#include <vector>

class FrameFile
{
public:
    // An 8-bit RGB PNG. The frame buffer's fourth byte is not part of the picture (the
    // clear leaves it 0 and the blitter never writes it), so it is left out.
    static bool WritePng(const std::string& path, const std::vector<std::uint8_t>& pixels,
                         int width, int height);
    // The bytes exactly as they are.
    static bool WriteRaw(const std::string& path, const std::vector<std::uint8_t>& pixels);
};
