// Hours of kit time through the whole program on the headless core: the world
// populated from the project's sprite runs frame after frame 16 ms apart. No
// position or velocity may become NaN or infinite, and the heap must stay flat
// once the run has settled.

#include "app/C_World.h"
#include "tests/support/KitFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own allocator serves every allocation; GCC ships no header for
// its statistics, so the one function used is declared here.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace
{
constexpr std::uint32_t kFrameInterval = 16;
// 1,000,000 frames of 16 ms: 16,000 s, about 4.4 hours of kit time, 250,000 steps.
constexpr std::uint32_t kLongSoakFrames = 1'000'000;
// The sanitizer build runs many times slower: a shorter soak of 100,000 frames (about
// 27 minutes of kit time) there.
constexpr std::uint32_t kShortSoakFrames = 100'000;
// Every agent's state is checked this often.
constexpr std::uint32_t kCheckEvery = 1'000;

// Bytes the program holds on the heap now.
std::size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

bool Finite(const C_Vector2& vector)
{
    return std::isfinite(vector.x) && std::isfinite(vector.y);
}

class SoakTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        folder.Enter();
        std::filesystem::copy_file(FLOCK_SOURCE_DIR "/assets/enemyBullet.png", "enemyBullet.png");
        kit.SetRecordTexts(false);
    }

    // Runs frames first .. last - 1 (frame n at kit time n * 16 ms); stops at the first
    // agent found with a NaN or infinite value, and says which.
    static void RunFrames(C_World& world, HeadlessCore& core, std::uint32_t first,
                          std::uint32_t last)
    {
        for (std::uint32_t frame = first; frame < last; ++frame)
        {
            core.SetTime(frame * kFrameInterval);
            world.RunFrame();
            if (frame % kCheckEvery == 0 || frame + 1 == last)
            {
                ExpectFinite(world, frame);
                if (::testing::Test::HasFailure())
                    return;
            }
        }
    }

    static void ExpectFinite(C_World& world, std::uint32_t frame)
    {
        for (std::size_t i = 0; i < world.entities.size(); ++i)
        {
            C_WorldEntity& agent = *world.entities[i];
            EXPECT_TRUE(Finite(*agent.position) && Finite(*agent.previousPosition) &&
                        Finite(*agent.GetVelocity()))
                << "agent " << i << " at frame " << frame << " (kit time "
                << frame * kFrameInterval << " ms): expected finite values, got position ("
                << agent.position->x << ", " << agent.position->y << "), previous ("
                << agent.previousPosition->x << ", " << agent.previousPosition->y
                << "), velocity (" << agent.GetVelocity()->x << ", " << agent.GetVelocity()->y
                << ")";
        }
    }

    void Soak(std::uint32_t frames)
    {
        C_World::Create();
        C_World& world = *C_World::GetInstance();
        ASSERT_TRUE(world.Initialise());
        world.Populate();
        ASSERT_EQ(world.entities.size(), 20u) << "expected the sprite to load and 20 agents";

        // The first half lets every container reach its size; the second must not
        // allocate anything that stays.
        const std::uint32_t half = frames / 2;
        RunFrames(world, kit, 1, half);
        ASSERT_FALSE(HasFailure());
        const std::size_t heapBefore = HeapInUse();
        RunFrames(world, kit, half, frames + 1);
        ASSERT_FALSE(HasFailure());
        const std::size_t heapAfter = HeapInUse();
        EXPECT_EQ(heapAfter, heapBefore)
            << "expected the heap in use to stay at " << heapBefore << " bytes over frames "
            << half << " to " << frames << ", got " << heapAfter << " bytes";
        EXPECT_TRUE(kit.TextCalls().empty()) << "expected no text record with recording off";
        EXPECT_EQ(world.currentTime, static_cast<float>(frames * kFrameInterval));
    }

    TempFolder folder{"flock-soak"};
};

TEST_F(SoakTest, MillionFramesStayFiniteAndFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a million frames take minutes under AddressSanitizer; the release "
                    "build runs them, ShortSoakStaysFiniteAndFlat runs here";
#else
    Soak(kLongSoakFrames);
#endif
}

TEST_F(SoakTest, ShortSoakStaysFiniteAndFlat)
{
#if defined(__SANITIZE_ADDRESS__)
    Soak(kShortSoakFrames);
#else
    GTEST_SKIP() << "the release build runs the million frames instead";
#endif
}
}
