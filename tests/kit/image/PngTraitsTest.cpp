// Which PNG files the Win32 core hands to the Windows Imaging Component and the SDL
// core to SDL_image, and which to stb_image: decided on the chunks before the image data.

#include "kit/image/PngTraits.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

void AppendBigEndian32(Bytes& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// A chunk with a dummy CRC: only the layout is read.
void AppendChunk(Bytes& out, const char* type, const Bytes& body)
{
    AppendBigEndian32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), body.begin(), body.end());
    AppendBigEndian32(out, 0);
}

Bytes Png(std::uint8_t bitDepth, std::uint8_t colourType, const std::vector<std::string>& before,
          const std::vector<std::string>& after = {})
{
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Bytes header;
    AppendBigEndian32(header, 16);
    AppendBigEndian32(header, 16);
    header.insert(header.end(), {bitDepth, colourType, 0, 0, 0});
    AppendChunk(out, "IHDR", header);
    for (const std::string& type : before)
        AppendChunk(out, type.c_str(), Bytes(4, 0));
    AppendChunk(out, "IDAT", Bytes(10, 0));
    for (const std::string& type : after)
        AppendChunk(out, type.c_str(), Bytes(4, 0));
    AppendChunk(out, "IEND", {});
    return out;
}

TEST(PngTraitsTest, KindsForWicAndForStb)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool wic;
    };
    const Case cases[] = {
        {"8-bit RGBA", Png(8, 6, {}), true},
        {"8-bit palette with tRNS", Png(8, 3, {"PLTE", "tRNS"}), true},
        {"1-bit grey", Png(1, 0, {}), true},
        {"16-bit RGBA", Png(16, 6, {}), false},
        {"16-bit grey", Png(16, 0, {}), false},
        {"gamma", Png(8, 6, {"gAMA"}), false},
        {"chromaticities", Png(8, 2, {"cHRM"}), false},
        {"colour profile", Png(8, 6, {"iCCP"}), false},
        {"sRGB", Png(8, 6, {"tEXt", "sRGB"}), false},
        // After the image data a gamma chunk cannot change how the image is decoded.
        {"gamma after the data", Png(8, 6, {}, {"gAMA"}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PngTraits::DecodedExactlyByWic(c.file.data(), c.file.size()), c.wic) << c.name;
}

TEST(PngTraitsTest, KindsForSdlImageAndForStb)
{
    struct Case
    {
        const char* name;
        Bytes file;
        bool sdlImage;
    };
    const Case cases[] = {
        {"8-bit grey with tRNS", Png(8, 0, {"tRNS"}), false},
        {"1-bit grey with tRNS", Png(1, 0, {"tRNS"}), false},
        {"16-bit grey with tRNS", Png(16, 0, {"tRNS"}), false},
        {"8-bit grey", Png(8, 0, {}), true},
        {"8-bit grey and alpha", Png(8, 4, {}), true},
        {"8-bit RGB with tRNS", Png(8, 2, {"tRNS"}), true},
        {"8-bit palette with tRNS", Png(8, 3, {"PLTE", "tRNS"}), true},
        {"16-bit RGBA with gamma", Png(16, 6, {"gAMA"}), true},
        // After the image data a tRNS chunk is no part of the image.
        {"8-bit grey, tRNS after the data", Png(8, 0, {}, {"tRNS"}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PngTraits::DecodedExactlyBySdlImage(c.file.data(), c.file.size()), c.sdlImage)
            << c.name;
}

TEST(PngTraitsTest, DataThatIsNoWholePngIsLeftToWic)
{
    const Bytes text = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(PngTraits::DecodedExactlyByWic(text.data(), text.size())) << "not a PNG";
    EXPECT_TRUE(PngTraits::DecodedExactlyByWic(text.data(), 0)) << "empty";
    Bytes cut = Png(16, 6, {});
    cut.resize(20);
    EXPECT_TRUE(PngTraits::DecodedExactlyByWic(cut.data(), cut.size()))
        << "cut inside its header: WIC refuses it";
    Bytes lying = Png(8, 6, {"gAMA"});
    // The first chunk claims more bytes than the file holds.
    lying[8 + 3] = 0xff;
    EXPECT_TRUE(PngTraits::DecodedExactlyByWic(lying.data(), lying.size())) << "chunk too long";
}
}
