// The whole program on the headless core with a scripted clock: the agents' state after
// 400 steps and the last frame buffer are recorded bit for bit, so any change in the
// order or the precision of the float operations, or in the drawing, shows here. The
// result must not depend on the build: Release, Debug and the sanitizer build give the
// same bits.

#include "app/C_World.h"
#include "kit/image/ImageDecoder.h"
#include "tests/support/KitFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/FrameFile.h"
#include "tools/TraceWriter.h"
#include "tools/TracingCore.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
struct RecordedAgent
{
    std::uint32_t position[2];
    std::uint32_t previousPosition[2];
    std::uint32_t velocity[2];
};

// Frames every 16 ms. A step needs more than 50 ms since the last one, so one comes on
// every fourth frame (64 ms): step 400 runs on frame 1600 at 25600 ms. Two more frames
// draw the last frame buffer at fraction 32 / 50, between two steps.
constexpr std::uint32_t kFrameInterval = 16;
constexpr std::size_t kFrameCount = 1602;
constexpr int kSteps = 400;

// Recorded once with the trace tool on the project's assets/enemyBullet.png:
//   flock_trace assets/enemyBullet.png --interval 16 --count 1602
// The line of step 400 gives the bit patterns (position, previousPosition, velocity;
// x then y), and the summary on standard error the frame buffer's FNV-1a 64.
constexpr RecordedAgent kAfterStep400[20] = {
    {{0x420fa3b2, 0x43065bd1}, {0x421533ee, 0x4307293f}, {0xbe8e6c67, 0xbe2457ec}},
    {{0x4227d550, 0x43504410}, {0x422315d9, 0x434f4d09}, {0x3e7317ce, 0x3e459f94}},
    {{0xc1077960, 0x4353cbfc}, {0x41600372, 0x4348d56d}, {0xc08fcb87, 0x400c53fa}},
    {{0x423a0e36, 0x43811f7a}, {0x423e8878, 0x4381c72f}, {0xbe65406b, 0xbe862a50}},
    {{0x4275d475, 0x42f5df8a}, {0x42623d66, 0x42f45204}, {0x3f7ac0bc, 0x3e1f0240}},
    {{0x418000c2, 0x425faf06}, {0x4174726a, 0x42371e54}, {0x3e13f486, 0x4001cf08}},
    {{0x4157351d, 0x43403e1c}, {0x4151cda5, 0x43470de0}, {0x3d8a58c4, 0xbfae605a}},
    {{0x41b13080, 0x430f0e59}, {0xc0367bfc, 0x42ece48c}, {0x40a00000, 0x409d807a}},
    {{0x41a29302, 0x4340d65e}, {0x41696322, 0x43442536}, {0x3f92d168, 0xbf295e6a}},
    {{0x41ae53e1, 0x42bf8a50}, {0xc04d60f8, 0x42b3f83f}, {0x40a00000, 0x3f941a72}},
    {{0x4147bbc8, 0x430aa8e0}, {0x3e246680, 0x431666c0}, {0x401dbb58, 0xc0164b34}},
    {{0x40d903cf, 0x4333ea18}, {0x41185c16, 0x432859d8}, {0xbf0c53c8, 0x40140333}},
    {{0x4059c1a8, 0x437b6aee}, {0x411d62c2, 0x43634285}, {0xbfa4b6f3, 0x409a9c38}},
    {{0x428d22ad, 0x433abec3}, {0x42777013, 0x432a463a}, {0x3fdeee8e, 0x4052d3a2}},
    {{0x41c687b1, 0x42adc514}, {0xbe3c277c, 0x42b6a463}, {0x40a00000, 0xbf63217c}},
    {{0x421e82ae, 0x42b8bfa7}, {0x417e8a7d, 0x42a6f74e}, {0x4097cce4, 0x3fe39e09}},
    {{0x41ddf736, 0x437e23a5}, {0x41a52213, 0x43760331}, {0x3fb5dd3c, 0x3fd00b9c}},
    {{0xc17d3dfe, 0x435501bb}, {0x3e0c4460, 0x43486cad}, {0xc04c58da, 0x40210d84}},
    {{0x4244b2b2, 0x42f1f98b}, {0x421849ce, 0x42cf6338}, {0x400e1c75, 0x405d5bad}},
    {{0x4220db3e, 0x432c63dd}, {0x417d72f8, 0x4341a983}, {0x409bfd9a, 0xc0882424}},
};
constexpr std::uint64_t kLastFrameChecksum = 0x8904852ea6a8ac22u;

// Runs in a fresh temporary folder holding a copy of the project's sprite, where the
// program looks for it.
class DeterministicRunTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        folder.Enter();
        std::filesystem::copy_file(FLOCK_SOURCE_DIR "/assets/enemyBullet.png", "enemyBullet.png");
    }

    TempFolder folder{"flock-run"};
};

std::string Hex(std::uint32_t bits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", static_cast<unsigned>(bits));
    return text;
}

void ExpectBits(const char* what, std::size_t agent, const std::uint32_t (&expected)[2],
                const C_Vector2& got)
{
    const std::uint32_t gotBits[2] = {std::bit_cast<std::uint32_t>(got.x),
                                      std::bit_cast<std::uint32_t>(got.y)};
    for (int axis = 0; axis < 2; ++axis)
    {
        EXPECT_EQ(gotBits[axis], expected[axis])
            << "agent " << agent << " " << what << (axis == 0 ? ".x" : ".y") << ": expected "
            << Hex(expected[axis]) << " (" << std::bit_cast<float>(expected[axis]) << "), got "
            << Hex(gotBits[axis]) << " (" << (axis == 0 ? got.x : got.y) << ")";
    }
}

TEST_F(DeterministicRunTest, FourHundredStepsGiveTheRecordedBits)
{
    TracingCore core;
    core.SetFrameTimes(TracingCore::EvenFrameTimes(kFrameInterval, kFrameCount));
    core.SetRecordTexts(false);
    std::optional<TracingCore::Step> last;
    core.OnStep([&](const TracingCore::Step& step) { last = step; });

    ASSERT_EQ(RunKit(core), 0);

    EXPECT_EQ(core.FramesRun(), static_cast<int>(kFrameCount));
    ASSERT_EQ(core.StepsRun(), kSteps);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->step, kSteps);
    EXPECT_EQ(last->frame, 1600);
    EXPECT_EQ(last->time, 25600.0f);
    ASSERT_EQ(last->agents.size(), 20u);
    for (std::size_t i = 0; i < last->agents.size(); ++i)
    {
        ExpectBits("position", i, kAfterStep400[i].position, last->agents[i].position);
        ExpectBits("previousPosition", i, kAfterStep400[i].previousPosition,
                   last->agents[i].previousPosition);
        ExpectBits("velocity", i, kAfterStep400[i].velocity, last->agents[i].velocity);
    }

    const std::uint64_t checksum = TracingCore::Checksum(core.FrameBuffer());
    char expected[24];
    char got[24];
    std::snprintf(expected, sizeof expected, "0x%016llx",
                  static_cast<unsigned long long>(kLastFrameChecksum));
    std::snprintf(got, sizeof got, "0x%016llx", static_cast<unsigned long long>(checksum));
    EXPECT_EQ(checksum, kLastFrameChecksum)
        << "last frame buffer FNV-1a 64: expected " << expected << ", got " << got;
}

// The recorder reports each frame once and each step once, on the frame that ran it,
// with the world's state right after the step.
TEST_F(DeterministicRunTest, RecordsTheStepOnTheFrameThatRanIt)
{
    TracingCore core;
    // Steps need more than 50 ms: frames at 40 and 50 do not step, 51 does; 101 does not
    // (51 + 50 is not less than 101), 102 does.
    core.SetFrameTimes({40, 50, 51, 101, 102});
    std::vector<TracingCore::Step> steps;
    std::vector<int> frames;
    core.OnStep([&](const TracingCore::Step& step) { steps.push_back(step); });
    core.OnFrame([&](int frame, const std::vector<std::uint8_t>& pixels) {
        frames.push_back(frame);
        EXPECT_EQ(pixels.size(), 800u * 600u * 4u);
    });

    ASSERT_EQ(RunKit(core), 0);

    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5}));
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].step, 1);
    EXPECT_EQ(steps[0].frame, 3);
    EXPECT_EQ(steps[0].time, 51.0f);
    EXPECT_EQ(steps[1].step, 2);
    EXPECT_EQ(steps[1].frame, 5);
    EXPECT_EQ(steps[1].time, 102.0f);
    ASSERT_EQ(steps[0].agents.size(), 20u);
    // After the first step the first agent's move started from its start position.
    EXPECT_EQ(steps[0].agents[0].previousPosition, C_Vector2(435.0f, 41.0f));
    EXPECT_EQ(steps[1].agents[0].previousPosition, steps[0].agents[0].position);
}

// The frame files that the trace tool writes: the PNG holds the picture (blue, green
// and red; the frame buffer's fourth byte is no part of it) as the real decoder reads
// it back, and the raw file holds the bytes as they are.
TEST_F(DeterministicRunTest, FrameFilesHoldTheFrameBuffer)
{
    const int width = 5;
    const int height = 3;
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < width * height; ++i)
    {
        pixels.push_back(static_cast<std::uint8_t>(i * 17));
        pixels.push_back(static_cast<std::uint8_t>(255 - i * 3));
        pixels.push_back(static_cast<std::uint8_t>(i * 29 % 256));
        pixels.push_back(static_cast<std::uint8_t>(i % 2 == 0 ? 0 : 77));
    }

    ASSERT_TRUE(FrameFile::WritePng("frame.png", pixels, width, height));
    std::uint8_t* decoded = nullptr;
    int decodedWidth = 0;
    int decodedHeight = 0;
    std::string reason;
    ASSERT_TRUE(ImageDecoder::Load("frame.png", &decoded, &decodedWidth, &decodedHeight, &reason))
        << reason;
    const std::unique_ptr<std::uint8_t[]> owned(decoded);
    ASSERT_EQ(decodedWidth, width);
    ASSERT_EQ(decodedHeight, height);
    for (std::size_t i = 0; i < pixels.size(); i += 4)
    {
        const std::vector<int> expected = {pixels[i], pixels[i + 1], pixels[i + 2], 255};
        const std::vector<int> got = {decoded[i], decoded[i + 1], decoded[i + 2], decoded[i + 3]};
        EXPECT_EQ(got, expected) << "pixel " << i / 4 << " (B, G, R, A)";
    }

    ASSERT_TRUE(FrameFile::WriteRaw("frame.raw", pixels));
    std::ifstream raw("frame.raw", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(raw)),
                                          std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes, pixels);

    EXPECT_FALSE(FrameFile::WritePng("short.png", std::vector<std::uint8_t>(8), width, height));
    EXPECT_FALSE(FrameFile::WritePng("missing-folder/frame.png", pixels, width, height));
}

// The trace line carries every component as a decimal that reads back to the same float
// and as its exact bit pattern; JSON has no NaN or infinity, so those decimals are null.
TEST(TraceWriterTest, WritesEachComponentAsDecimalAndBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const TracingCore::Step step{
        7, 28, 448.0f,
        {{{435.0f, 41.0f}, {0.1f, -2.5f}, {nan, -infinity}},
         {{0.0f, -0.0f}, {1e-7f, 3e9f}, {1.0f, 1.0f}}}};
    EXPECT_EQ(
        TraceWriter::StepLine(step),
        "{\"step\":7,\"frame\":28,\"time\":448,\"agents\":["
        "{\"position\":{\"x\":435.0,\"xBits\":\"0x43d98000\",\"y\":41.0,\"yBits\":\"0x42240000\"},"
        "\"previousPosition\":{\"x\":0.1,\"xBits\":\"0x3dcccccd\","
        "\"y\":-2.5,\"yBits\":\"0xc0200000\"},"
        "\"velocity\":{\"x\":null,\"xBits\":\"0x7fc00000\",\"y\":null,\"yBits\":\"0xff800000\"}},"
        "{\"position\":{\"x\":0.0,\"xBits\":\"0x00000000\",\"y\":-0.0,\"yBits\":\"0x80000000\"},"
        "\"previousPosition\":{\"x\":1e-07,\"xBits\":\"0x33d6bf95\","
        "\"y\":3e+09,\"yBits\":\"0x4f32d05e\"},"
        "\"velocity\":{\"x\":1.0,\"xBits\":\"0x3f800000\",\"y\":1.0,\"yBits\":\"0x3f800000\"}}]}");
}
}
