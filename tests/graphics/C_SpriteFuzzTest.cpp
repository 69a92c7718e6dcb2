// C_Sprite::Blit on random geometries, clips, positions and frame numbers over the
// whole 32-bit range, each draw checked byte by byte against a per-pixel model and
// against guard bands around the frame buffer. The seed is fixed, so a failure
// repeats; FLOCK_FUZZ_CASES raises the case count for a longer local run.

#include "graphics/C_Sprite.h"
#include "tests/support/KitFixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// splitmix64: the same sequence on every platform and standard library.
class Random
{
public:
    explicit Random(std::uint64_t seed) : state(seed) {}

    std::uint64_t Next()
    {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // Uniform between a and b, both included, in either order.
    std::int64_t Between(std::int64_t a, std::int64_t b)
    {
        const std::int64_t low = a < b ? a : b;
        const std::int64_t high = a < b ? b : a;
        return low + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(high - low + 1));
    }
    int Int(std::int64_t low, std::int64_t high) { return static_cast<int>(Between(low, high)); }
    std::uint8_t Byte() { return static_cast<std::uint8_t>(Next()); }
    bool OneIn(int n) { return Next() % static_cast<std::uint64_t>(n) == 0; }

private:
    std::uint64_t state;
};

int Clamp32(std::int64_t value)
{
    if (value < INT_MIN)
        return INT_MIN;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

// A coordinate from a mix of extremes, values around the clip edges that decide
// rejection and clipping, values over the buffer, and anything at all.
int Coordinate(Random& random, int low, int high, int frameSize, int bufferSize)
{
    switch (random.Int(0, 8))
    {
    case 0:
    {
        const int extremes[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, 0, -1};
        return extremes[random.Int(0, 5)];
    }
    case 1: return Clamp32(std::int64_t{low} - frameSize + random.Between(-2, 2));
    case 2: return Clamp32(std::int64_t{high} + random.Between(-2, 2));
    case 3: return Clamp32(std::int64_t{low} + random.Between(-2, 2));
    case 4: return static_cast<int>(static_cast<std::uint32_t>(random.Next()));
    case 5:
    case 6:
    case 7:
    {
        // Around the part of the buffer that the clip leaves visible.
        const std::int64_t visibleLow = low > 0 ? low : 0;
        const std::int64_t visibleHigh = high < bufferSize ? high : bufferSize;
        return random.Int(visibleLow - frameSize - 2, visibleHigh + 2);
    }
    default: return Clamp32(random.Between(std::int64_t{low} - 60, std::int64_t{high} + 60));
    }
}

int FrameNumber(Random& random, int frameCount)
{
    switch (random.Int(0, 3))
    {
    case 0:
    {
        const int extremes[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1, -1};
        return extremes[random.Int(0, 4)];
    }
    case 1: return static_cast<int>(static_cast<std::uint32_t>(random.Next()));
    default: return random.Int(-2, frameCount + 2);
    }
}

// A clip edge: mostly on or near the buffer, sometimes far beyond it, sometimes extreme.
int ClipEdge(Random& random, int size)
{
    switch (random.Int(0, 11))
    {
    case 0:
    {
        const int extremes[] = {INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX - 1};
        return extremes[random.Int(0, 3)];
    }
    case 1:
    case 2: return random.Int(-50, size + 50);
    default: return random.Int(-4, size + 4);
    }
}

// Two clip edges, mostly in order; now and then the wrong way round, an empty clip.
void ClipEdges(Random& random, int size, int& low, int& high)
{
    low = ClipEdge(random, size);
    high = ClipEdge(random, size);
    if (low > high && !random.OneIn(8))
        std::swap(low, high);
}

struct FuzzCase
{
    int frameCount;
    int frameWidth;
    int frameHeight;
    int textureWidth;
    int textureHeight;
    bool hasAlpha;
    int bufferWidth;
    int bufferHeight;
    C_Rect clip;
    int x;
    int y;
    int frame;
};

std::string Describe(int index, const FuzzCase& c)
{
    std::ostringstream out;
    out << "case " << index << ": " << c.frameCount << " frames of " << c.frameWidth << " x "
        << c.frameHeight << " in a " << c.textureWidth << " x " << c.textureHeight << " image, "
        << (c.hasAlpha ? "alpha" : "opaque") << ", buffer " << c.bufferWidth << " x "
        << c.bufferHeight << ", clip {" << c.clip.left << ", " << c.clip.right << ", "
        << c.clip.top << ", " << c.clip.bottom << "}, x " << c.x << ", y " << c.y << ", frame "
        << c.frame;
    return out.str();
}

// One destination pixel as the drawing contract states it.
void ModelPixel(bool hasAlpha, const std::uint8_t* s, std::uint8_t* d)
{
    if (!hasAlpha)
    {
        for (int channel = 0; channel < 4; ++channel)
            d[channel] = s[channel];
        return;
    }
    const int a = s[3];
    for (int channel = 0; channel < 3; ++channel)
    {
        if (a == 255)
            d[channel] = s[channel];
        else
            d[channel] = static_cast<std::uint8_t>((s[channel] * a + d[channel] * (256 - a)) / 256);
    }
}

constexpr std::size_t kGuardBytes = 256;
constexpr std::uint8_t kGuardByte = 0xC5;

class SpriteFuzzTest : public KitFixture
{
protected:
    // Runs cases drawn by makeClip and returns after the first wrong one.
    template <typename MakeClip>
    void Run(std::uint64_t seed, int cases, MakeClip makeClip)
    {
        Random random(seed);
        std::vector<std::uint8_t> got;
        std::vector<std::uint8_t> expected;
        int drawn = 0;
        int framesReset = 0;
        for (int index = 0; index < cases; ++index)
        {
            FuzzCase c{};
            c.frameCount = random.Int(0, 4);
            c.frameWidth = random.Int(1, 40);
            c.frameHeight = random.Int(1, 40);
            // Often exactly as large as the frames need, so that any read past them
            // leaves the image's allocation.
            const int framesWide = c.frameCount > 0 ? c.frameCount : 1;
            c.textureWidth = framesWide * c.frameWidth + (random.OneIn(2) ? 0 : random.Int(1, 5));
            c.textureHeight = c.frameHeight + (random.OneIn(2) ? 0 : random.Int(1, 3));
            c.hasAlpha = random.OneIn(2);
            c.bufferWidth = random.Int(1, 64);
            c.bufferHeight = random.Int(1, 64);
            c.clip = makeClip(random, c.bufferWidth, c.bufferHeight);
            c.x = Coordinate(random, c.clip.left, c.clip.right, c.frameWidth, c.bufferWidth);
            c.y = Coordinate(random, c.clip.top, c.clip.bottom, c.frameHeight, c.bufferHeight);
            c.frame = FrameNumber(random, c.frameCount);

            C_Sprite sprite(c.frameCount, c.frameWidth, c.frameHeight, c.hasAlpha);
            sprite.textureWidth = c.textureWidth;
            sprite.textureHeight = c.textureHeight;
            const std::size_t imageBytes = static_cast<std::size_t>(c.textureWidth) *
                                           static_cast<std::size_t>(c.textureHeight) * 4;
            sprite.pixels = std::make_unique<std::uint8_t[]>(imageBytes);
            for (std::size_t i = 0; i < imageBytes; ++i)
                sprite.pixels[i] = random.Byte();
            // Alpha in every class: transparent, opaque and partial.
            for (std::size_t i = 3; i < imageBytes; i += 4)
            {
                const int kind = random.Int(0, 3);
                if (kind == 0)
                    sprite.pixels[i] = 0;
                else if (kind == 1)
                    sprite.pixels[i] = 255;
            }

            const std::size_t bufferBytes = static_cast<std::size_t>(c.bufferWidth) *
                                            static_cast<std::size_t>(c.bufferHeight) * 4;
            got.assign(bufferBytes + 2 * kGuardBytes, kGuardByte);
            for (std::size_t i = 0; i < bufferBytes; ++i)
                got[kGuardBytes + i] = random.Byte();
            expected = got;

            // The frame number left behind: unchanged when the frame lies beyond the clip
            // by a pixel or more (merely touching it does not count), else 0 when it
            // names no frame, else as it was.
            const std::int64_t left = c.x;
            const std::int64_t top = c.y;
            const bool outside = left > c.clip.right || left + c.frameWidth < c.clip.left ||
                                 top > c.clip.bottom || top + c.frameHeight < c.clip.top;
            int expectedFrame = c.frame;
            if (!outside && (c.frame < 0 || c.frame >= (c.frameCount > 0 ? c.frameCount : 1)))
                expectedFrame = 0;
            framesReset += expectedFrame != c.frame ? 1 : 0;

            // Every frame-buffer pixel inside the clip and under the frame gets its image
            // pixel; no other byte changes.
            const int drawnFrame = outside ? 0 : expectedFrame;
            bool anyDrawn = false;
            for (int row = 0; row < c.bufferHeight; ++row)
                for (int column = 0; column < c.bufferWidth; ++column)
                {
                    if (column < c.clip.left || column >= c.clip.right || row < c.clip.top ||
                        row >= c.clip.bottom)
                        continue;
                    const std::int64_t frameColumn = column - left;
                    const std::int64_t frameRow = row - top;
                    if (frameColumn < 0 || frameColumn >= c.frameWidth || frameRow < 0 ||
                        frameRow >= c.frameHeight)
                        continue;
                    const std::int64_t imageColumn =
                        std::int64_t{drawnFrame} * c.frameWidth + frameColumn;
                    const auto imageOffset = static_cast<std::size_t>(
                        (frameRow * c.textureWidth + imageColumn) * 4);
                    const auto bufferOffset = kGuardBytes + static_cast<std::size_t>(
                                                                row * c.bufferWidth + column) *
                                                                4;
                    ModelPixel(c.hasAlpha, &sprite.pixels[imageOffset], &expected[bufferOffset]);
                    anyDrawn = true;
                }
            drawn += anyDrawn ? 1 : 0;

            int frame = c.frame;
            sprite.Blit(got.data() + kGuardBytes, c.bufferWidth, c.bufferHeight, c.x, c.y, c.clip,
                        frame);

            ASSERT_EQ(frame, expectedFrame) << "frame number left behind, " << Describe(index, c);
            for (std::size_t i = 0; i < got.size(); ++i)
            {
                if (got[i] == expected[i])
                    continue;
                std::ostringstream where;
                if (i < kGuardBytes)
                    where << "guard byte " << kGuardBytes - i << " before the buffer";
                else if (i >= kGuardBytes + bufferBytes)
                    where << "guard byte " << i - kGuardBytes - bufferBytes << " after the buffer";
                else
                {
                    const std::size_t pixel = (i - kGuardBytes) / 4;
                    where << "pixel (" << pixel % static_cast<std::size_t>(c.bufferWidth) << ", "
                          << pixel / static_cast<std::size_t>(c.bufferWidth) << ") byte "
                          << (i - kGuardBytes) % 4;
                }
                FAIL() << where.str() << ": expected " << int{expected[i]} << ", got "
                       << int{got[i]} << "; " << Describe(index, c);
            }
        }
        // The mix must reach both sides of every decision, or the run proves little.
        EXPECT_GT(drawn, cases / 10) << "too few draws wrote pixels";
        EXPECT_GT(framesReset, cases / 20) << "too few draws reset the frame number";
    }

    static int CaseCount(int usual)
    {
        if (const char* value = std::getenv("FLOCK_FUZZ_CASES"))
        {
            const long wanted = std::strtol(value, nullptr, 10);
            if (wanted > 0 && wanted <= INT_MAX)
                return static_cast<int>(wanted);
        }
        return usual;
    }
};

TEST_F(SpriteFuzzTest, WholeBufferClipMatchesTheModel)
{
    Run(0x5EED0001u, CaseCount(12000), [](Random&, int width, int height) {
        return C_Rect{0, width, 0, height};
    });
}

TEST_F(SpriteFuzzTest, ArbitraryClipMatchesTheModelAndStaysInTheBuffer)
{
    Run(0x5EED0002u, CaseCount(8000), [](Random& random, int width, int height) {
        C_Rect clip{};
        ClipEdges(random, width, clip.left, clip.right);
        ClipEdges(random, height, clip.top, clip.bottom);
        return clip;
    });
}
}
