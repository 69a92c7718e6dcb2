// The stb_image decoder that the web core uses against this platform's own decoder
// (SDL_image on libpng), byte for byte, on every PNG kind the image tests use and on
// broken files: both must give the same pixels, or both refuse.

#include "kit/image/ImageCodec.h"
#include "kit/image/ImageDecoder.h"
#include "kit/image/PngCheck.h"
#include "kit/image/StbDecoder.h"
#include "tests/support/PngBytes.h"
#include "tests/support/PngWriter.h"
#include "tests/support/SoftDisc.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;
using Type = PngWriter::ColourType;

// Runs the same PNG bytes through ImageCodec::Decode and StbDecoder::Decode and compares the two
// outcomes. Test images are written by PngWriter into a temporary folder and read back, and some
// are then altered byte by byte. DecodeWith turns each decoder's result into a Decoded, which
// ExpectSameBytes compares pixel by pixel and ExpectBothRefuse checks for failure. PngCheck runs
// ahead of both decoders, so a refusal may come from it and not from the decoder behind it.
struct Decoded
{
    bool ok = false;
    int width = 0;
    int height = 0;
    // Four bytes per pixel in the order B, G, R, A, rows without padding; stays empty after a
    // refusal.
    Bytes pixels;
    std::string reason;
};

// As ImageDecoder::Load decodes data once it is read: the kit's check, then
// the decoder.
template <typename Decoder>
Decoded DecodeWith(Decoder decode, const Bytes& data)
{
    Decoded result;
    std::uint8_t* pixels = nullptr;
    // On this return ok is still false and the size 0 x 0; only the reason is filled, and the
    // decoder is never called.
    if (!PngCheck::Check(data.data(), data.size(), &result.reason))
        return result;
    result.ok = decode(data.data(), data.size(), &pixels, &result.width, &result.height,
                       &result.reason);
    // Takes over the array the decoder allocated, so it is freed with delete[] once the copy below
    // is made; a null pointer after a refusal does no harm.
    const std::unique_ptr<std::uint8_t[]> owned(pixels);
    if (result.ok)
        result.pixels.assign(pixels, pixels + std::size_t(result.width) *
                                                  std::size_t(result.height) * 4);
    else
        EXPECT_EQ(pixels, nullptr) << "a refusal hands over no pixels";
    return result;
}


// Samples from a fixed pseudo-random sequence, so that 16-bit samples have low bytes
// of every kind.
Bytes Noise(std::size_t count, std::uint32_t seed)
{
    Bytes bytes(count);
    for (auto& byte : bytes)
    {
        // A linear congruential step that wraps modulo 2^32. The top byte is taken because the low
        // bits of such a sequence repeat after short periods. The same count and seed give the
        // same bytes in every run, so a failure can be repeated.
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

class StbDecoderTest : public ::testing::Test
{
protected:
    // The samples must already be laid out as PNG rows: packed and padded below 8 bits, two bytes
    // each at 16 bits. The name is also the file name, so reusing one within a test overwrites the
    // earlier file, though not the bytes already returned.
    Bytes Write(const std::string& name, int width, int height, Type type, int depth,
                const Bytes& samples, const Bytes& palette = {}, const Bytes& transparency = {})
    {
        const std::string path = folder.FilePath(name + ".png");
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(PngWriter::Write(path, width, height, type, depth, samples, palette,
                                     transparency))
            << name;
        return PngBytes::ReadFile(path);
    }

    // A failed ASSERT leaves this function only. The first differing byte ends the comparison of
    // one image, and the caller's loop goes on with the next.
    static void ExpectSameBytes(const Bytes& png)
    {
        const Decoded platform = DecodeWith(ImageCodec::Decode, png);
        const Decoded stb = DecodeWith(StbDecoder::Decode, png);
        ASSERT_TRUE(platform.ok) << "the platform's decoder: " << platform.reason;
        ASSERT_TRUE(stb.ok) << "stb_image: " << stb.reason;
        ASSERT_EQ(stb.width, platform.width);
        ASSERT_EQ(stb.height, platform.height);
        // Has to come before the loop, which indexes both vectors by the size of one. The int
        // casts below make the values print as numbers and not as characters.
        ASSERT_EQ(stb.pixels.size(), platform.pixels.size());
        for (std::size_t i = 0; i < stb.pixels.size(); ++i)
            ASSERT_EQ(int(stb.pixels[i]), int(platform.pixels[i]))
                << "byte " << i << " (pixel " << i / 4 << ", channel " << i % 4
                << " of B, G, R, A): expected the platform's " << int(platform.pixels[i])
                << ", got " << int(stb.pixels[i]);
    }

    // The two reasons are not compared, as the decoders may word a refusal differently;
    // stb_image's must merely not be empty.
    static void ExpectBothRefuse(const Bytes& png)
    {
        const Decoded platform = DecodeWith(ImageCodec::Decode, png);
        const Decoded stb = DecodeWith(StbDecoder::Decode, png);
        EXPECT_FALSE(platform.ok) << "the platform's decoder accepted it";
        EXPECT_FALSE(stb.ok) << "stb_image accepted it";
        EXPECT_FALSE(stb.reason.empty());
    }

    TempFolder folder{"flock-stb-decoder"};
};

TEST_F(StbDecoderTest, EveryPngKindGivesThePlatformDecodersBytes)
{
    // An odd width that is no multiple of 8 makes packed rows end in padding: 13 pixels take (13 +
    // 7) / 8 = 2 bytes at 1 bit, 33 / 8 = 4 at 2 bits and 59 / 8 = 7 at 4 bits. A decoder that ran
    // rows together would go wrong from the second row on.
    constexpr int w = 13;
    constexpr int h = 7;
    const std::size_t n = w * h;
    // Rows of 1-, 2- and 4-bit samples are padded to whole bytes.
    const auto packedRow = [](int bits) { return std::size_t((w * bits + 7) / 8); };
    // Sixteen entries cover every 4-bit index and 256 every 8-bit one, so noise used as samples
    // never points outside its palette.
    const Bytes palette = Noise(3 * 16, 7);
    const Bytes bigPalette = Noise(3 * 256, 8);
    Bytes partialAlpha = Noise(n * 4, 9);
    // Alpha runs 1, 127, 254, 1 and so on. These values expose a detour through premultiplied
    // colour: at alpha 1 a channel of 200 would shrink to 1 and come back as 255.
    for (std::size_t i = 0; i < n; ++i)
        partialAlpha[i * 4 + 3] = std::uint8_t(i % 3 == 0 ? 1 : i % 3 == 1 ? 127 : 254);
    // The bytes read 45000, as a gAMA chunk stores gamma times 100000.
    const Bytes gama = {0, 0, 0xAF, 0xC8};  // gamma 0.45
    const Bytes srgb = {0};
    const Bytes grey8 = Write("grey8", w, h, Type::Grey, 8, Noise(n, 2));

    // A transparency list may be shorter than its palette, and the entries beyond it are opaque.
    // In the transparent colour case every sample is 5 and the key is 5, 5, 5, written as two
    // bytes per channel even for 8-bit images, so every pixel matches it.
    const struct
    {
        const char* name;
        Bytes png;
    } cases[] = {
        {"grey 1-bit", Write("grey1", w, h, Type::Grey, 1, Noise(packedRow(1) * h, 1))},
        {"grey 2-bit", Write("grey2", w, h, Type::Grey, 2, Noise(packedRow(2) * h, 1))},
        {"grey 4-bit", Write("grey4", w, h, Type::Grey, 4, Noise(packedRow(4) * h, 1))},
        {"grey 8-bit", grey8},
        {"grey 16-bit", Write("grey16", w, h, Type::Grey, 16, Noise(n * 2, 3))},
        {"grey and alpha 8-bit", Write("greyalpha8", w, h, Type::GreyAlpha, 8, Noise(n * 2, 4))},
        {"grey and alpha 16-bit",
         Write("greyalpha16", w, h, Type::GreyAlpha, 16, Noise(n * 4, 5))},
        {"palette 8-bit without transparency",
         Write("palette8", w, h, Type::Palette, 8, Noise(n, 6), bigPalette)},
        {"palette 8-bit with partial transparency",
         Write("palette8trns", w, h, Type::Palette, 8, Noise(n, 6), bigPalette,
               {0, 1, 127, 254, 255, 3})},
        {"palette 4-bit", Write("palette4", w, h, Type::Palette, 4, Noise(packedRow(4) * h, 10),
                                palette)},
        {"palette 4-bit with transparency",
         Write("palette4trns", w, h, Type::Palette, 4, Noise(packedRow(4) * h, 10), palette,
               {0, 128, 1})},
        {"palette 1-bit", Write("palette1", w, h, Type::Palette, 1,
                                Noise(packedRow(1) * h, 11), {255, 0, 0, 0, 0, 255})},
        {"RGB 8-bit", Write("rgb8", w, h, Type::Rgb, 8, Noise(n * 3, 12))},
        {"RGB 16-bit", Write("rgb16", w, h, Type::Rgb, 16, Noise(n * 6, 13))},
        {"RGB 8-bit with a transparent colour",
         Write("rgbkey", w, h, Type::Rgb, 8, Bytes(n * 3, 5), {}, {0, 5, 0, 5, 0, 5})},
        {"RGBA 8-bit", Write("rgba8", w, h, Type::Rgba, 8, Noise(n * 4, 14))},
        {"RGBA 16-bit", Write("rgba16", w, h, Type::Rgba, 16, Noise(n * 8, 15))},
        {"RGBA 8-bit, alpha 1, 127 and 254", Write("partial", w, h, Type::Rgba, 8, partialAlpha)},
        {"RGBA 8-bit with a gAMA chunk",
         PngBytes::WithChunk(Write("gama", w, h, Type::Rgba, 8, partialAlpha), "gAMA", gama)},
        {"grey 8-bit with a gAMA chunk", PngBytes::WithChunk(grey8, "gAMA", gama)},
        {"RGBA 8-bit with an sRGB chunk",
         PngBytes::WithChunk(Write("srgb", w, h, Type::Rgba, 8, partialAlpha), "sRGB", srgb)},
        {"the soft disc", PngBytes::ReadFile([&] {
             // The lambda is called on the spot, so the file is written before ReadFile opens it.
             const std::string path = folder.FilePath("disc.png");
             EXPECT_TRUE(PngWriter::WriteBgra(path, 64, 64, SoftDisc::Make(64)));
             return path;
         }())},
        {"the project's sprite", PngBytes::ReadFile(std::string(FLOCK_SOURCE_DIR) + "/assets/enemyBullet.png")},
    };
    for (const auto& file : cases)
    {
        SCOPED_TRACE(file.name);
        ExpectSameBytes(file.png);
    }
}

TEST_F(StbDecoderTest, BrokenFilesAreRefusedByBoth)
{
    const Bytes good = Write("good", 16, 16, Type::Rgba, 8, Noise(16 * 16 * 4, 20));
    // The offset of the chunk's length field: the type follows at idat + 4 and the data at idat +
    // 8.
    const std::size_t idat = PngBytes::FindChunk(good, "IDAT");

    Bytes badCrc = good;
    // The CRC follows the data, so adding the data length to idat + 8 reaches its first byte. The
    // layout stays whole, and PngCheck accepts wrong CRCs, so it is the decoders that must notice.
    badCrc[idat + 8 + PngBytes::ReadBigEndian32(good, idat)] ^= 0x01;

    Bytes badHeaderCrc = good;
    // Signature 8, length and type 8, header data 13: byte 29 is the first of the header's CRC.
    badHeaderCrc[8 + 8 + 13] ^= 0x80;

    Bytes corrupt = good;
    // Changes the first twelve bytes of the compressed data. The CRC is computed anew afterwards,
    // so that the refusal rests on the data and not on the checksum.
    for (std::size_t i = idat + 8; i < idat + 20; ++i)
        corrupt[i] = static_cast<std::uint8_t>(corrupt[i] ^ 0xA5);
    PngBytes::FixChunkCrc(corrupt, idat);

    Bytes huge = good;
    // Width and height lie at bytes 16 and 20, just after the header chunk's length and type. With
    // the CRC put right, the size is the only thing wrong, and PngCheck refuses it before a
    // decoder could allocate.
    PngBytes::PutBigEndian32(huge, 16, 65535);
    PngBytes::PutBigEndian32(huge, 20, 65535);
    PngBytes::FixChunkCrc(huge, 8);

    Bytes noImageData = good;
    // Removes the chunk whole, its data and the 12 bytes of length, type and CRC around it, so the
    // chunks that remain still join up.
    noImageData.erase(noImageData.begin() + std::ptrdiff_t(idat),
                      noImageData.begin() + std::ptrdiff_t(idat + 12 + PngBytes::ReadBigEndian32(good, idat)));

    const struct
    {
        const char* name;
        Bytes png;
    } cases[] = {
        {"truncated in the image data", Bytes(good.begin(), good.begin() + std::ptrdiff_t(idat + 20))},
        {"truncated in the header", Bytes(good.begin(), good.begin() + 20)},
        {"image data with a bad CRC", badCrc},
        {"header with a bad CRC", badHeaderCrc},
        {"image data that does not inflate", corrupt},
        {"a header of 65535 x 65535", huge},
        {"no image data", noImageData},
        {"not a PNG", Noise(4096, 21)},
    };
    for (const auto& file : cases)
    {
        SCOPED_TRACE(file.name);
        ExpectBothRefuse(file.png);
    }
}

// A transparent grey level (tRNS on a grey image) becomes alpha 0 with its grey kept.
// SDL_image alone gives other colours here and alpha 255 (SDL2_image 2.6), so the
// platform's decoder must hand this kind to stb_image: both are checked against the
// values themselves.
TEST_F(StbDecoderTest, TransparentGreyBecomesAlphaZero)
{
    // The key {0, 77} is one grey level in two bytes, high byte first, and matches the first and
    // third pixels.
    const Bytes png = Write("greykey", 4, 1, Type::Grey, 8, {77, 10, 77, 200}, {}, {0, 77});
    // Fixed values are needed because comparing the decoders with each other proves nothing where
    // the platform's hands the image to stb_image.
    const Bytes expected = {77, 77, 77, 0, 10, 10, 10, 255, 77, 77, 77, 0, 200, 200, 200, 255};
    const Decoded stb = DecodeWith(StbDecoder::Decode, png);
    ASSERT_TRUE(stb.ok) << stb.reason;
    EXPECT_EQ(stb.pixels, expected) << "stb_image";
    const Decoded platform = DecodeWith(ImageCodec::Decode, png);
    ASSERT_TRUE(platform.ok) << platform.reason;
    EXPECT_EQ(platform.pixels, expected) << "the platform's decoder";
}

// libpng skips an ancillary chunk whose CRC is wrong and decodes the image; so must
// the stb path.
TEST_F(StbDecoderTest, AncillaryChunkWithABadCrcIsSkippedByBoth)
{
    const Bytes good = Write("good", 9, 5, Type::Rgba, 8, Noise(9 * 5 * 4, 30));
    Bytes png = PngBytes::WithChunk(good, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
    // The new chunk is expected right after the header, at byte 33. Its 8 bytes of length and type
    // and 9 of data put the first CRC byte at 50; changing a data byte instead would also break
    // the CRC, but alter the text.
    png[33 + 8 + 9] ^= 0x10;
    ExpectSameBytes(png);
}
}
