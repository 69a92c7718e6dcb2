// ImageDecoder::Load on real files: what it refuses (and that it refuses a pipe or a
// huge image without waiting or allocating for it), and the project's own sprite.

#include "kit/image/ImageDecoder.h"
#include "kit/image/PngFile.h"
#include "tests/support/KitFixture.h"
#include "tests/support/PngBytes.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class ImageDecoderTest : public KitFixture
{
protected:
    std::string PathOf(const std::string& name) const { return folder.FilePath(name); }

    void WriteBytes(const std::string& path, const Bytes& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(out.good()) << path;
    }

    // A valid 16 x 16 RGBA PNG as bytes.
    Bytes GoodPng()
    {
        Bytes bgra(16 * 16 * 4);
        for (std::size_t i = 0; i < bgra.size(); ++i)
            bgra[i] = static_cast<std::uint8_t>(i * 37 + 11);
        const std::string path = PathOf("good.png");
        EXPECT_TRUE(PngWriter::WriteBgra(path, 16, 16, bgra));
        return PngBytes::ReadFile(path);
    }

    // Loads path and checks that it is refused with nothing handed over; returns the
    // reason given.
    std::string ExpectRefused(const std::string& path)
    {
        std::uint8_t* pixels = nullptr;
        int width = -1;
        int height = -1;
        std::string reason;
        EXPECT_FALSE(ImageDecoder::Load(path.c_str(), &pixels, &width, &height, &reason));
        EXPECT_EQ(pixels, nullptr) << "a refused image hands over no pixels";
        EXPECT_EQ(width, -1);
        EXPECT_EQ(height, -1);
        EXPECT_FALSE(reason.empty()) << "a refusal gives its reason";
        delete[] pixels;
        return reason;
    }

    // What a load hands over, owned; no pixels when it was refused.
    struct Loaded
    {
        std::unique_ptr<std::uint8_t[]> pixels;
        int width = 0;
        int height = 0;
    };

    // Loads path and checks that it loads.
    Loaded ExpectLoaded(const std::string& path)
    {
        std::uint8_t* pixels = nullptr;
        Loaded loaded;
        std::string reason;
        EXPECT_TRUE(ImageDecoder::Load(path.c_str(), &pixels, &loaded.width, &loaded.height, &reason))
            << path << ": " << reason;
        loaded.pixels.reset(pixels);
        return loaded;
    }

    TempFolder folder{"flock-image-decoder"};
};


TEST_F(ImageDecoderTest, DirectoryIsRefusedAsNotAFile)
{
    std::filesystem::create_directory(PathOf("images.png"));
    EXPECT_EQ(ExpectRefused(PathOf("images.png")), "not a regular file");
}

// Opening a pipe for reading waits for a writer. Should the decoder do that, a watchdog
// opens the writing end after a while, so that the test fails instead of hanging.
TEST_F(ImageDecoderTest, NamedPipeIsRefusedWithoutBlocking)
{
    const std::string pipe = PathOf("pipe.png");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    std::atomic<bool> finished{false};
    std::atomic<bool> hadToUnblock{false};
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!finished && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        while (!finished)
        {
            // Succeeds only once a reader waits on the pipe.
            const int end = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (end >= 0)
            {
                hadToUnblock = true;
                close(end);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    const std::string reason = ExpectRefused(pipe);
    finished = true;
    watchdog.join();
    EXPECT_FALSE(hadToUnblock) << "the decoder waited on the pipe";
    EXPECT_EQ(reason, "not a regular file");
}

TEST_F(ImageDecoderTest, FilesThatAreNoImageAreRefused)
{
    const Bytes good = GoodPng();

    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));

    // Image data that fails to inflate, in a chunk whose checksum is right.
    Bytes corrupt = good;
    const std::size_t idat = 8 + 25;  // signature, then the 25-byte IHDR chunk
    ASSERT_EQ(std::string(corrupt.begin() + idat + 4, corrupt.begin() + idat + 8), "IDAT");
    for (std::size_t i = idat + 8; i < idat + 20; ++i)
        corrupt[i] = static_cast<std::uint8_t>(corrupt[i] ^ 0xA5);
    PngBytes::FixChunkCrc(corrupt, idat);

    Bytes noise(4096);
    std::uint32_t state = 12345;
    for (auto& byte : noise)
    {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }

    const Bytes signatureOnly(good.begin(), good.begin() + 8);

    const struct
    {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"truncated", truncated},
        {"corrupt", corrupt},
        {"noise", noise},
        {"signature only", signatureOnly},
    };
    for (const auto& file : cases)
    {
        SCOPED_TRACE(file.name);
        const std::string path = PathOf(std::string(file.name) + ".png");
        WriteBytes(path, file.bytes);
        const std::string reason = ExpectRefused(path);
        EXPECT_EQ(reason.rfind("cannot decode", 0), 0u) << "reason: " << reason;
    }
    EXPECT_EQ(ExpectRefused(PathOf("missing.png")), "file not found");
}

// The header alone says how large an image is; a huge one is refused on that, before the
// decoder could allocate for it. The sizes include products that wrap in 32 bits.
TEST_F(ImageDecoderTest, HugeImageIsRefusedOnItsHeader)
{
    const struct
    {
        std::uint32_t width;
        std::uint32_t height;
        const char* stated;
    } cases[] = {
        {65535, 65535, "65535 x 65535"},
        {65536, 65536, "65536 x 65536"},
        {16385, 16384, "16385 x 16384"},
        {1, 268435457, "1 x 268435457"},
        {2147483647, 2, "2147483647 x 2"},
        // Beyond what a PNG may state, and a product beyond signed 64 bits.
        {4294967295u, 4294967295u, "4294967295 x 4294967295"},
    };
    const Bytes good = GoodPng();
    for (const auto& size : cases)
    {
        SCOPED_TRACE(size.stated);
        Bytes huge = good;
        PngBytes::PutBigEndian32(huge, 16, size.width);
        PngBytes::PutBigEndian32(huge, 20, size.height);
        PngBytes::FixChunkCrc(huge, 8);
        const std::string path = PathOf("huge.png");
        WriteBytes(path, huge);
        const std::string reason = ExpectRefused(path);
        EXPECT_NE(reason.find(size.stated), std::string::npos) << "reason: " << reason;
        EXPECT_NE(reason.find("larger than the kit accepts"), std::string::npos)
            << "reason: " << reason;
    }
}

TEST_F(ImageDecoderTest, ProjectSpriteIsSixteenSquareWithEveryAlphaClass)
{
    const std::string path = std::string(FLOCK_SOURCE_DIR) + "/assets/enemyBullet.png";
    const Loaded sprite = ExpectLoaded(path);
    ASSERT_NE(sprite.pixels, nullptr);
    ASSERT_EQ(sprite.width, 16);
    ASSERT_EQ(sprite.height, 16);
    const std::uint8_t* pixels = sprite.pixels.get();
    int transparent = 0;
    int opaque = 0;
    int partial = 0;
    for (int i = 0; i < 16 * 16; ++i)
    {
        const int alpha = pixels[i * 4 + 3];
        transparent += alpha == 0 ? 1 : 0;
        opaque += alpha == 255 ? 1 : 0;
        partial += alpha != 0 && alpha != 255 ? 1 : 0;
    }
    EXPECT_GT(transparent, 0);
    EXPECT_GT(opaque, 0);
    EXPECT_GT(partial, 0);
    // A round bullet: transparent corners, an opaque centre.
    EXPECT_EQ(pixels[3], 0) << "top left corner";
    EXPECT_EQ(pixels[(15 * 16 + 15) * 4 + 3], 0) << "bottom right corner";
    EXPECT_EQ(pixels[(8 * 16 + 8) * 4 + 3], 255) << "centre";
}

// What a file costs is bounded by its image: whatever follows IEND is never read, so a
// real image followed by more bytes than the kit would read of any file still loads.
TEST_F(ImageDecoderTest, BytesAfterTheImagesEndAreNeverRead)
{
    const Bytes good = GoodPng();
    const std::string path = PathOf("trailing.png");
    WriteBytes(path, good);
    // A sparse tail: past the most the kit reads of a file's chunks.
    ASSERT_EQ(truncate(path.c_str(),
                       static_cast<off_t>(good.size()) + ImageDecoder::kMaxFileBytes + 4096),
              0);
    const Loaded image = ExpectLoaded(path);
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 16);
    EXPECT_EQ(image.height, 16);
}

// Image data past what an image of the header's size can need is refused before it is
// read; ancillary chunks past their allowance are passed over, and the image loads.
TEST_F(ImageDecoderTest, ChunksBeyondWhatTheImageNeedsAreNotRead)
{
    const Bytes good = GoodPng();
    const std::size_t budget = PngFile::ImageDataBudget(16, 16, 8, 6);
    const std::size_t iend = PngBytes::FindChunk(good, "IEND");
    Bytes longData(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(iend));
    // A second image data chunk of budget bytes, then IEND.
    Bytes idat{0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    PngBytes::PutBigEndian32(idat, 0, static_cast<std::uint32_t>(budget));
    idat.resize(idat.size() + budget + 4, 0);
    const std::size_t at = longData.size();
    longData.insert(longData.end(), idat.begin(), idat.end());
    PngBytes::FixChunkCrc(longData, at);
    longData.insert(longData.end(), good.begin() + static_cast<std::ptrdiff_t>(iend), good.end());
    WriteBytes(PathOf("long_data.png"), longData);
    const std::string reason = ExpectRefused(PathOf("long_data.png"));
    EXPECT_NE(reason.find("the image data runs past " + std::to_string(budget) + " bytes"),
              std::string::npos)
        << reason;

    const Bytes text(PngFile::kAncillaryBytes + 1, 'x');
    WriteBytes(PathOf("big_text.png"), PngBytes::WithChunk(good, "tEXt", text));
    const Loaded image = ExpectLoaded(PathOf("big_text.png"));
    ASSERT_NE(image.pixels, nullptr);
    EXPECT_EQ(image.width, 16);
}

TEST(PngFile, ImageDataBudgetIsTwiceTheRawImageAndTheSlack)
{
    // 16 x 16 RGBA at 8 bits: 16 rows of a filter byte and 64 bytes, and 7 more a row.
    EXPECT_EQ(PngFile::ImageDataBudget(16, 16, 8, 6),
              (16 * 65 + 16 * 7) * 2 + PngFile::kImageDataSlack);
    // Grey at 1 bit: 2 bytes a row and the filter byte.
    EXPECT_EQ(PngFile::ImageDataBudget(16, 16, 1, 0),
              (16 * 3 + 16 * 7) * 2 + PngFile::kImageDataSlack);
    // A colour type the format lacks is counted as the widest, RGBA.
    EXPECT_EQ(PngFile::ImageDataBudget(16, 16, 8, 5), PngFile::ImageDataBudget(16, 16, 8, 6));
}
}
