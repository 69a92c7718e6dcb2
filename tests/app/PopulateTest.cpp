// The population of the world: twenty agents at start positions that are the same on
// every run, their starting values, tiny screens, and a sprite that fails to load.

#include "app/C_Random.h"
#include "app/C_World.h"
#include "entities/C_FlockingEntity.h"
#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Each test runs in a fresh temporary folder, where the program looks for its sprite.
class PopulateTest : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        folder.Enter();
    }

    static void PutSprite()
    {
        std::filesystem::copy_file(FLOCK_SOURCE_DIR "/assets/enemyBullet.png", "enemyBullet.png",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // Creates and opens the world, then populates it.
    static C_World& Populated()
    {
        C_World::Create();
        C_World& world = *C_World::GetInstance();
        EXPECT_TRUE(world.Initialise());
        world.Populate();
        return world;
    }

    // Each entity's start position, in list order.
    static std::vector<C_Vector2> StartPositions(const C_World& world)
    {
        std::vector<C_Vector2> positions;
        for (const C_WorldEntity* entity : world.entities)
            positions.push_back(*entity->position);
        return positions;
    }

    static C_FlockingEntity& Agent(C_World& world, std::size_t index)
    {
        return *static_cast<C_FlockingEntity*>(world.entities.at(index));
    }

    TempFolder folder{"flock-populate"};
};

TEST_F(PopulateTest, PlacesTheFirstTwoAgentsWhereTheGeneratorSays)
{
    PutSprite();
    C_World& world = Populated();
    ASSERT_EQ(world.entities.size(), 20u);
    // Draws 41 and 18467, then 6334 and 26500: y = draw % 584, x = draw % 784.
    EXPECT_EQ(Agent(world, 0).position->x, 435.0f);
    EXPECT_EQ(Agent(world, 0).position->y, 41.0f);
    EXPECT_EQ(Agent(world, 1).position->x, 628.0f);
    EXPECT_EQ(Agent(world, 1).position->y, 494.0f);
}

TEST_F(PopulateTest, EveryAgentStartsOnWholePixelsWithinTheScreenLessSeventeen)
{
    PutSprite();
    C_World& world = Populated();
    const C_Graphics& graphics = *C_Graphics::GetInstance();
    ASSERT_EQ(world.entities.size(), 20u);
    for (std::size_t i = 0; i < world.entities.size(); ++i)
    {
        SCOPED_TRACE("agent " + std::to_string(i));
        const C_FlockingEntity& agent = Agent(world, i);
        const float x = agent.position->x;
        const float y = agent.position->y;
        EXPECT_EQ(std::trunc(x), x);
        EXPECT_EQ(std::trunc(y), y);
        EXPECT_GE(x, 0.0f);
        EXPECT_GE(y, 0.0f);
        EXPECT_LE(x, static_cast<float>(graphics.width - 17));
        EXPECT_LE(y, static_cast<float>(graphics.height - 17));
        EXPECT_EQ(*agent.previousPosition, *agent.position);
        EXPECT_NE(agent.previousPosition.get(), agent.position.get());
    }
}

TEST_F(PopulateTest, EveryAgentStartsWithTheSameValues)
{
    PutSprite();
    C_World& world = Populated();
    ASSERT_EQ(world.entities.size(), 20u);
    ASSERT_EQ(C_Graphics::GetInstance()->sprites.size(), 1u);
    for (std::size_t i = 0; i < world.entities.size(); ++i)
    {
        SCOPED_TRACE("agent " + std::to_string(i));
        const C_FlockingEntity& agent = Agent(world, i);
        EXPECT_TRUE(agent.alive);
        EXPECT_EQ(agent.spriteIndex, 0);
        EXPECT_EQ(agent.frame, 0);
        EXPECT_EQ(agent.speed, 5);
        EXPECT_EQ(agent.neighbourRadius, 30);
        EXPECT_EQ(agent.maxSpeed, 5);
        EXPECT_EQ(*agent.velocity, C_Vector2(1.0f, 1.0f));
    }
}

TEST_F(PopulateTest, GivesTheSameStartPositionsOnEveryRun)
{
    PutSprite();
    const std::vector<C_Vector2> first = StartPositions(Populated());
    C_World::Destroy();
    const std::vector<C_Vector2> second = StartPositions(Populated());

    ASSERT_EQ(first.size(), 20u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_EQ(second[i].x, first[i].x) << "agent " << i;
        EXPECT_EQ(second[i].y, first[i].y) << "agent " << i;
    }
}

// Any number of agents is placed as the population places its twenty: the first
// twenty are the population's, and the next carry on the same generator.
TEST_F(PopulateTest, AddAgentsPlacesAsThePopulationPlaces)
{
    PutSprite();
    const std::vector<C_Vector2> populated = StartPositions(Populated());
    C_World::Destroy();
    ASSERT_EQ(populated.size(), 20u);

    C_World::Create();
    C_World& world = *C_World::GetInstance();
    ASSERT_TRUE(world.Initialise());
    world.AddAgents(0, 22);
    ASSERT_EQ(world.entities.size(), 22u);
    for (std::size_t i = 0; i < populated.size(); ++i)
    {
        EXPECT_EQ(*world.entities[i]->position, populated[i]) << "agent " << i;
    }
    // Draws 41 to 44 of the generator: y = draw % 584, then x = draw % 784.
    C_Random random;
    for (int i = 0; i < 40; ++i)
        random.Next();
    for (std::size_t i = 20; i < 22; ++i)
    {
        const float y = static_cast<float>(random.Next() % 584);
        const float x = static_cast<float>(random.Next() % 784);
        EXPECT_EQ(*world.entities[i]->position, C_Vector2(x, y)) << "agent " << i;
        EXPECT_EQ(*world.entities[i]->previousPosition, C_Vector2(x, y)) << "agent " << i;
        EXPECT_EQ(world.entities[i]->speed, 5) << "agent " << i;
    }
}

// A screen of 16 pixels or less in a dimension starts every agent at 0 there, while the
// other dimension still takes its draws in order (y first: 41, 6334, ...; x: 18467, 26500).
struct TinyScreenCase
{
    int width;
    int height;
    float firstX;
    float firstY;
    float secondX;
    float secondY;
};

void PrintTo(const TinyScreenCase& c, std::ostream* out)
{
    *out << c.width << " x " << c.height;
}

class TinyScreenTest : public PopulateTest, public ::testing::WithParamInterface<TinyScreenCase>
{
};

TEST_P(TinyScreenTest, StartsAgentsAtZeroWhereTheScreenLeavesNoRoom)
{
    const TinyScreenCase& c = GetParam();
    PutSprite();
    kit.SetScreenSize(c.width, c.height);
    C_World& world = Populated();
    ASSERT_EQ(world.entities.size(), 20u);
    EXPECT_EQ(Agent(world, 0).position->x, c.firstX);
    EXPECT_EQ(Agent(world, 0).position->y, c.firstY);
    EXPECT_EQ(Agent(world, 1).position->x, c.secondX);
    EXPECT_EQ(Agent(world, 1).position->y, c.secondY);
    for (std::size_t i = 0; i < world.entities.size(); ++i)
    {
        const C_Vector2& start = *world.entities[i]->position;
        if (c.width <= 16)
        {
            EXPECT_EQ(start.x, 0.0f) << "agent " << i;
        }
        if (c.height <= 16)
        {
            EXPECT_EQ(start.y, 0.0f) << "agent " << i;
        }
        EXPECT_TRUE(std::isfinite(start.x) && std::isfinite(start.y)) << "agent " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, TinyScreenTest,
    ::testing::Values(TinyScreenCase{10, 600, 0.0f, 41.0f, 0.0f, 494.0f},
                      TinyScreenCase{16, 600, 0.0f, 41.0f, 0.0f, 494.0f},
                      TinyScreenCase{800, 16, 435.0f, 0.0f, 628.0f, 0.0f},
                      TinyScreenCase{1, 1, 0.0f, 0.0f, 0.0f, 0.0f},
                      // One pixel to spare: every draw modulo 1 is 0.
                      TinyScreenCase{17, 17, 0.0f, 0.0f, 0.0f, 0.0f},
                      // Two to spare: 18467 % 2 = 1, 26500 % 2 = 0, 41 % 2 = 1, 6334 % 2 = 0.
                      TinyScreenCase{18, 18, 1.0f, 1.0f, 0.0f, 0.0f}));

TEST_F(PopulateTest, AFailedSpriteLoadLeavesTheWorldEmpty)
{
    C_World& world = Populated();
    EXPECT_TRUE(world.entities.empty());
    EXPECT_TRUE(C_Graphics::GetInstance()->sprites.empty());
    ASSERT_EQ(kit.MessageCalls().size(), 1u);
    EXPECT_EQ(kit.MessageCalls()[0].title, "Texture Load Error");
}

// A failed load takes no draw: a later population still starts at the first draws.
TEST_F(PopulateTest, AFailedSpriteLoadTakesNoRandomDraw)
{
    C_World& world = Populated();
    ASSERT_TRUE(world.entities.empty());
    PutSprite();
    world.Populate();
    ASSERT_EQ(world.entities.size(), 20u);
    EXPECT_EQ(Agent(world, 0).position->x, 435.0f);
    EXPECT_EQ(Agent(world, 0).position->y, 41.0f);
}

// The headless core with Escape pressed after a given number of frames; it notes the
// number of entities the world held at each Update.
class EscapeAfterCore : public HeadlessCore
{
public:
    explicit EscapeAfterCore(int frames) : framesBeforeEscape(frames) {}

    bool Update() override
    {
        if (const C_World* world = C_World::GetInstance())
            entityCounts.push_back(world->entities.size());
        // Calls before this one: the first Update and one per frame that ran.
        if (UpdateCount() == framesBeforeEscape)
            SetKey(VirtualKey::Escape, true);
        return HeadlessCore::Update();
    }

    int framesBeforeEscape;
    std::vector<std::size_t> entityCounts;
};

TEST_F(PopulateTest, WithoutTheSpriteTheLoopRunsUntilEscape)
{
    EscapeAfterCore core(3);
    std::vector<std::uint32_t> times;
    for (std::uint32_t i = 1; i <= 100; ++i)
        times.push_back(i * 20);
    core.SetFrameTimes(times);

    EXPECT_EQ(RunKit(core), 0);

    // Three frames, then the frame that saw Escape, then the Update that ends the run.
    EXPECT_EQ(core.UpdateCount(), 5);
    EXPECT_TRUE(core.CloseRequested());
    int hints = 0;
    for (const HeadlessCore::TextCall& call : core.TextCalls())
        hints += call.text == "Press Esc to Exit" ? 1 : 0;
    EXPECT_EQ(hints, 4) << "one exit hint per frame";
    ASSERT_EQ(core.MessageCalls().size(), 1u);
    EXPECT_EQ(core.MessageCalls()[0].title, "Texture Load Error");
    EXPECT_EQ(core.entityCounts, std::vector<std::size_t>(5, 0)) << "entities at each Update";
    for (std::size_t i = 0; i < core.FrameBuffer().size(); i += 4)
    {
        const std::uint8_t* pixel = core.FrameBuffer().data() + i;
        ASSERT_TRUE(pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0) << "pixel " << i / 4;
    }
    EXPECT_EQ(C_World::GetInstance(), nullptr);
}
}
