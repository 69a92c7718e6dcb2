// The flocking agent on small hand-worked fixtures: the three rules and the speed
// limit, the edge turn and advance, the interpolated drawing, and the order in which
// the world steps its agents. Expected values are written as the same float
// operations in the same order as the agent performs them, so they compare bit for bit.

#include "app/C_World.h"
#include "entities/C_FlockingEntity.h"
#include "graphics/C_Graphics.h"
#include "tests/support/KitFixture.h"
#include "tests/support/PngWriter.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

::testing::AssertionResult SameFloat(const char* expectedText, const char* gotText,
                                     float expected, float got)
{
    if (std::bit_cast<std::uint32_t>(expected) == std::bit_cast<std::uint32_t>(got))
        return ::testing::AssertionSuccess();
    char message[160];
    std::snprintf(message, sizeof message, "expected %s = %.9g (0x%08x), got %s = %.9g (0x%08x)",
                  expectedText, static_cast<double>(expected),
                  static_cast<unsigned>(std::bit_cast<std::uint32_t>(expected)), gotText,
                  static_cast<double>(got),
                  static_cast<unsigned>(std::bit_cast<std::uint32_t>(got)));
    return ::testing::AssertionFailure() << message;
}

#define EXPECT_SAME_VECTOR(expected, got)                          \
    do                                                             \
    {                                                              \
        EXPECT_PRED_FORMAT2(SameFloat, (expected).x, (got).x);     \
        EXPECT_PRED_FORMAT2(SameFloat, (expected).y, (got).y);     \
    } while (false)

// A test name from a case's description: its letters and digits in camel case.
std::string NameOf(const char* description)
{
    std::string name;
    bool upper = true;
    for (const char* c = description; *c; ++c)
    {
        const unsigned char letter = static_cast<unsigned char>(*c);
        if (std::isalnum(letter))
        {
            name += static_cast<char>(upper ? std::toupper(letter) : letter);
            upper = false;
        }
        else
        {
            upper = true;
        }
    }
    return name;
}

// One agent of a fixture: where its last move started, its velocity, its flag.
struct AgentSetup
{
    float x;
    float y;
    float vx;
    float vy;
    bool alive = true;
};

// Builds the agents of a fixture. Their position is NaN, so that a rule reading
// position instead of previousPosition shows up as a NaN in its result.
std::vector<std::unique_ptr<C_FlockingEntity>> MakeAgents(const std::vector<AgentSetup>& setups)
{
    std::vector<std::unique_ptr<C_FlockingEntity>> agents;
    for (const AgentSetup& setup : setups)
    {
        auto agent = std::make_unique<C_FlockingEntity>(0, 0, 5, setup.x, setup.y);
        *agent->position = C_Vector2(kNaN, kNaN);
        *agent->velocity = C_Vector2(setup.vx, setup.vy);
        agent->SetAlive(setup.alive);
        agents.push_back(std::move(agent));
    }
    return agents;
}

EntityList ListOf(const std::vector<std::unique_ptr<C_FlockingEntity>>& agents)
{
    EntityList list;
    for (const auto& agent : agents)
        list.push_back(agent.get());
    return list;
}

enum class Rule
{
    Alignment,
    Cohesion,
    Separation,
    Update,
};

// A rule applied to agent 0 of the fixture, given the list of all of them.
struct RuleCase
{
    const char* name;
    Rule rule;
    std::vector<AgentSetup> agents;
    C_Vector2 expected;
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.name;
}

class SteeringTest : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(SteeringTest, GivesTheHandWorkedResult)
{
    const RuleCase& c = GetParam();
    auto agents = MakeAgents(c.agents);
    C_FlockingEntity& subject = *agents[0];
    const EntityList list = ListOf(agents);
    C_Vector2 got;
    switch (c.rule)
    {
    case Rule::Alignment: got = subject.Alignment(list); break;
    case Rule::Cohesion: got = subject.Cohesion(list); break;
    case Rule::Separation: got = subject.Separation(list); break;
    case Rule::Update:
        subject.Update(list);
        got = *subject.velocity;
        break;
    }
    EXPECT_SAME_VECTOR(c.expected, got);
}

// Update of agent 0 in {A (0, 0) v (own), B (10, 0) v (2, 0), C (100, 100) v (0, -2)}:
// alignment (2 / 2, -2 / 2), cohesion ((110 / 2 - 0) / 100, (100 / 2 - 0) / 100),
// separation from B only: (-10 / 10, 0 / 10). Summed from (0, 0) in that order.
const C_Vector2 kThreeAgentUpdate(((0.0f + 2.0f / 2.0f) + (110.0f / 2.0f - 0.0f) / 100.0f) +
                                      -10.0f / 10.0f,
                                  ((0.0f + -2.0f / 2.0f) + (100.0f / 2.0f - 0.0f) / 100.0f) +
                                      0.0f / 10.0f);

// Update of agent 0 in {A (0, 0), B (200, 0) v (10, 0), C (0, 200) v (10, 0)}: the sum
// (10, 0) + (1, 1) = (11, 1) exceeds 5 in x and is scaled to length 5.
const float kLength11_1 = std::sqrt(11.0f * 11.0f + 1.0f * 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Rules, SteeringTest,
    ::testing::Values(
        RuleCase{"alignment in the first step: every velocity (1, 1)", Rule::Alignment,
                 {{0, 0, 1, 1}, {100, 0, 1, 1}, {0, 100, 1, 1}, {100, 100, 1, 1}},
                 {1.0f, 1.0f}},
        RuleCase{"alignment is the others' mean velocity, the agent's own left out",
                 Rule::Alignment,
                 {{0, 0, 9, 9}, {100, 0, 1, 2}, {0, 100, 3, -4}, {100, 100, 0.5f, 0}},
                 {((1.0f + 3.0f) + 0.5f) / 3.0f, ((2.0f + -4.0f) + 0.0f) / 3.0f}},
        RuleCase{"alignment counts a dead entity", Rule::Alignment,
                 {{0, 0, 1, 1}, {100, 0, 3, 3, false}, {0, 100, 0, 0}},
                 {(3.0f + 0.0f) / 2.0f, (3.0f + 0.0f) / 2.0f}},
        RuleCase{"alignment of an agent alone is (0, 0)", Rule::Alignment,
                 {{0, 0, 1, 1}},
                 {0.0f, 0.0f}},
        RuleCase{"cohesion pulls a hundredth of the way to the others' mean position",
                 Rule::Cohesion,
                 {{0, 0, 1, 1}, {30, 0, 1, 1}, {0, 60, 1, 1}, {30, 60, 1, 1}},
                 {(((30.0f + 0.0f) + 30.0f) / 3.0f - 0.0f) / 100.0f,
                  (((0.0f + 60.0f) + 60.0f) / 3.0f - 0.0f) / 100.0f}},
        RuleCase{"cohesion is measured from the agent's own previous position", Rule::Cohesion,
                 {{10, 20, 1, 1}, {40, 50, 1, 1}, {70, -10, 1, 1}},
                 {((40.0f + 70.0f) / 2.0f - 10.0f) / 100.0f,
                  ((50.0f + -10.0f) / 2.0f - 20.0f) / 100.0f}},
        RuleCase{"cohesion counts a dead entity", Rule::Cohesion,
                 {{0, 0, 1, 1}, {50, 100, 1, 1, false}},
                 {(50.0f / 1.0f - 0.0f) / 100.0f, (100.0f / 1.0f - 0.0f) / 100.0f}},
        RuleCase{"cohesion of an agent alone is (0, 0)", Rule::Cohesion,
                 {{40, 40, 1, 1}},
                 {0.0f, 0.0f}},
        RuleCase{"separation leaves out a neighbour at exactly 30.0 along an axis",
                 Rule::Separation,
                 {{0, 0, 1, 1}, {30, 0, 1, 1}},
                 {0.0f, 0.0f}},
        RuleCase{"separation leaves out a neighbour at exactly 30.0 on a diagonal (18, 24)",
                 Rule::Separation,
                 {{0, 0, 1, 1}, {18, 24, 1, 1}},
                 {0.0f, 0.0f}},
        RuleCase{"separation counts a neighbour at 29.9", Rule::Separation,
                 {{0, 0, 1, 1}, {29.9f, 0, 1, 1}},
                 {(0.0f - 29.9f) / 10.0f, 0.0f / 10.0f}},
        RuleCase{"separation counts a coincident agent with a zero offset", Rule::Separation,
                 {{5, 5, 1, 1}, {5, 5, 1, 1}, {12, 5, 1, 1}},
                 {((5.0f - 5.0f) + (5.0f - 12.0f)) / 10.0f, 0.0f / 10.0f}},
        RuleCase{"separation adds the offsets unweighted, divided by 10", Rule::Separation,
                 {{50, 50, 1, 1}, {60, 50, 1, 1}, {50, 30, 1, 1}, {100, 100, 1, 1}},
                 {((50.0f - 60.0f) + (50.0f - 50.0f)) / 10.0f,
                  ((50.0f - 50.0f) + (50.0f - 30.0f)) / 10.0f}},
        RuleCase{"separation counts a dead entity", Rule::Separation,
                 {{0, 0, 1, 1}, {3, 4, 1, 1, false}},
                 {(0.0f - 3.0f) / 10.0f, (0.0f - 4.0f) / 10.0f}},
        RuleCase{"update sums alignment, cohesion and separation in that order", Rule::Update,
                 {{0, 0, 1, 1}, {10, 0, 2, 0}, {100, 100, 0, -2}},
                 kThreeAgentUpdate},
        RuleCase{"update is the same whatever the agent's own old velocity", Rule::Update,
                 {{0, 0, -40, 77}, {10, 0, 2, 0}, {100, 100, 0, -2}},
                 kThreeAgentUpdate},
        RuleCase{"update limits the sum", Rule::Update,
                 {{0, 0, 1, 1}, {200, 0, 10, 0}, {0, 200, 10, 0}},
                 {11.0f / kLength11_1 * 5.0f, 1.0f / kLength11_1 * 5.0f}},
        RuleCase{"update of an agent alone gives (0, 0)", Rule::Update,
                 {{0, 0, 3, 3}},
                 {0.0f, 0.0f}}),
    [](const ::testing::TestParamInfo<RuleCase>& caseInfo) {
        return NameOf(caseInfo.param.name);
    });

// The divisor is the list size less one, not a count of the others visited: a list that
// does not hold the agent divides the sum of all three by 2.
TEST(SteeringDivisorTest, ComesFromTheListSizeAlone)
{
    auto agents = MakeAgents({{0, 0, 1, 1}, {10, 0, 1, 2}, {0, 50, 2, 2}, {50, 50, 3, 2}});
    const EntityList others{agents[1].get(), agents[2].get(), agents[3].get()};
    const C_Vector2 expected(((1.0f + 2.0f) + 3.0f) / 2.0f, ((2.0f + 2.0f) + 2.0f) / 2.0f);
    EXPECT_SAME_VECTOR(expected, agents[0]->Alignment(others));
}

struct LimitCase
{
    C_Vector2 velocity;
    C_Vector2 expected;
};

void PrintTo(const LimitCase& c, std::ostream* out)
{
    *out << "(" << c.velocity.x << ", " << c.velocity.y << ")";
}

class LimitSpeedTest : public ::testing::TestWithParam<LimitCase>
{
};

TEST_P(LimitSpeedTest, TestsEachComponentAndScalesToLengthFive)
{
    C_FlockingEntity agent(0, 0, 5, 0.0f, 0.0f);
    *agent.velocity = GetParam().velocity;
    agent.LimitSpeed();
    EXPECT_SAME_VECTOR(GetParam().expected, *agent.velocity);
}

const float kLength7_1 = std::sqrt(-7.0f * -7.0f + 1.0f * 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Velocities, LimitSpeedTest,
    ::testing::Values(LimitCase{{5.0f, -5.0f}, {5.0f, -5.0f}},
                      LimitCase{{5.0f, 5.0f}, {5.0f, 5.0f}},
                      LimitCase{{-7.0f, 1.0f},
                                {-7.0f / kLength7_1 * 5.0f, 1.0f / kLength7_1 * 5.0f}},
                      LimitCase{{0.0f, 5.0001f}, {0.0f, 5.0f}},
                      LimitCase{{5.5f, 0.0f}, {5.0f, 0.0f}},
                      LimitCase{{6.0f, 8.0f}, {3.0f, 4.0f}},
                      LimitCase{{0.0f, 0.0f}, {0.0f, 0.0f}}));

// (-7, 1) keeps its direction and ends at length 5 to within rounding.
TEST(LimitSpeedDirectionTest, KeepsTheDirection)
{
    C_FlockingEntity agent(0, 0, 5, 0.0f, 0.0f);
    *agent.velocity = C_Vector2(-7.0f, 1.0f);
    agent.LimitSpeed();
    EXPECT_NEAR(agent.velocity->Length(), 5.0f, 1e-5f);
    EXPECT_NEAR(agent.velocity->x / agent.velocity->y, -7.0f, 1e-5f);
}

struct MoveCase
{
    const char* name;
    C_Vector2 start;
    C_Vector2 velocity;
    C_Vector2 turned;  // the velocity after the edge test
    C_Vector2 end;     // start + turned * 5
};

void PrintTo(const MoveCase& c, std::ostream* out)
{
    *out << c.name;
}

class MoveTest : public KitFixture, public ::testing::WithParamInterface<MoveCase>
{
};

TEST_P(MoveTest, TurnsAtTheEdgesBeforeItAdvances)
{
    const MoveCase& c = GetParam();
    C_Graphics::Create(800, 600);
    C_FlockingEntity agent(0, 0, 5, c.start.x, c.start.y);
    *agent.velocity = c.velocity;
    agent.Move();
    EXPECT_SAME_VECTOR(c.turned, *agent.velocity);
    EXPECT_SAME_VECTOR(c.end, *agent.position);
    EXPECT_SAME_VECTOR(c.start, *agent.previousPosition);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, MoveTest,
    ::testing::Values(
        MoveCase{"x exactly W keeps the velocity", {800, 300}, {2, 1}, {2, 1}, {810, 305}},
        MoveCase{"x at W + 0.01 turns left", {800.01f, 300}, {2, 1}, {-5, 1},
                 {800.01f + -25.0f, 305}},
        MoveCase{"x at -0.01 turns right", {-0.01f, 300}, {-2, 1}, {5, 1},
                 {-0.01f + 25.0f, 305}},
        MoveCase{"x and y exactly 0 keep the velocity", {0, 0}, {-1, -1}, {-1, -1}, {-5, -5}},
        MoveCase{"y exactly H keeps the velocity", {400, 600}, {1, 2}, {1, 2}, {405, 610}},
        MoveCase{"y at H + 0.01 turns up", {400, 600.01f}, {1, 2}, {1, -5},
                 {405, 600.01f + -25.0f}},
        MoveCase{"y at -0.01 turns down", {400, -0.01f}, {1, -2}, {1, 5},
                 {405, -0.01f + 25.0f}},
        MoveCase{"beyond a corner both turn before the advance", {801, 601}, {4, 4}, {-5, -5},
                 {776, 576}},
        MoveCase{"a turn sets the full speed instead of mirroring", {-1, 601}, {-0.5f, 0.5f},
                 {5, -5}, {24, 576}},
        MoveCase{"one advance with velocity (3, -2) and speed 5", {100, 100}, {3, -2}, {3, -2},
                 {115, 90}}),
    [](const ::testing::TestParamInfo<MoveCase>& caseInfo) {
        return NameOf(caseInfo.param.name);
    });

class MoveScreenTest : public KitFixture
{
};

TEST_F(MoveScreenTest, TurnsAtTheGraphicsObjectsCurrentSize)
{
    C_Graphics::Create(320, 200);
    C_FlockingEntity agent(0, 0, 5, 320.5f, 200.0f);
    agent.Move();
    EXPECT_SAME_VECTOR(C_Vector2(-5.0f, 1.0f), *agent.velocity);
}

// A 24 x 24 probe sprite, opaque, whose pixel at column c and row r is red 200, green
// r, blue c: every drawn pixel tells which sprite pixel it is, so the frame buffer
// shows where the sprite's top-left corner landed even when it is clipped.
constexpr int kProbeSize = 24;

bool WriteProbeSprite(const std::string& path)
{
    std::vector<std::uint8_t> bgra;
    for (int row = 0; row < kProbeSize; ++row)
    {
        for (int column = 0; column < kProbeSize; ++column)
        {
            bgra.push_back(static_cast<std::uint8_t>(column));
            bgra.push_back(static_cast<std::uint8_t>(row));
            bgra.push_back(200);
            bgra.push_back(255);
        }
    }
    return PngWriter::WriteBgra(path, kProbeSize, kProbeSize, bgra);
}

struct Landing
{
    int x = 0;
    int y = 0;
    int pixels = 0;
    bool consistent = true;
};

// Where the probe's corner landed, from every drawn pixel; nullopt when none was drawn.
std::optional<Landing> FindProbe(const C_Graphics& graphics)
{
    std::optional<Landing> landing;
    for (int row = 0; row < graphics.height; ++row)
    {
        for (int column = 0; column < graphics.width; ++column)
        {
            const std::size_t index =
                static_cast<std::size_t>(row) * static_cast<std::size_t>(graphics.width) +
                static_cast<std::size_t>(column);
            const std::uint8_t* pixel = graphics.screen + index * 4;
            if (pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0)
                continue;
            const int x = column - pixel[0];
            const int y = row - pixel[1];
            if (!landing)
                landing = Landing{x, y, 0, pixel[2] == 200};
            landing->consistent = landing->consistent && landing->x == x && landing->y == y &&
                                  pixel[2] == 200;
            ++landing->pixels;
        }
    }
    return landing;
}

// The pixels of a probe at (x, y) that fall inside a width x height screen.
int VisiblePixels(int x, int y, int width, int height)
{
    const int columns = std::min(x + kProbeSize, width) - std::max(x, 0);
    const int rows = std::min(y + kProbeSize, height) - std::max(y, 0);
    return columns > 0 && rows > 0 ? columns * rows : 0;
}

// The world opens a 64 x 48 headless screen and holds the probe sprite as sprite 0.
class DrawFixture : public KitFixture
{
protected:
    void SetUp() override
    {
        KitFixture::SetUp();
        const std::string sprite = folder.FilePath("probe.png");
        ASSERT_TRUE(WriteProbeSprite(sprite));
        kit.SetScreenSize(64, 48);
        C_World::Create();
        ASSERT_TRUE(C_World::GetInstance()->Initialise());
        graphics = C_Graphics::GetInstance();
        int index = 0;
        ASSERT_TRUE(graphics->AddSprite(sprite.c_str(), index, 0, kProbeSize, kProbeSize, true));
        ASSERT_EQ(index, 0);
    }

    TempFolder folder{"flock-agent"};
    C_Graphics* graphics = nullptr;
};

// An agent moved from previous to current, drawn at fraction; x and y are where the
// sprite's corner is expected, for a case that draws.
struct DrawCase
{
    const char* name;
    C_Vector2 previous;
    C_Vector2 current;
    float fraction;
    int x = 0;
    int y = 0;
};

void PrintTo(const DrawCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string DrawCaseName(const ::testing::TestParamInfo<DrawCase>& caseInfo)
{
    return NameOf(caseInfo.param.name);
}

class DrawTest : public DrawFixture, public ::testing::WithParamInterface<DrawCase>
{
protected:
    // Draws the case's agent onto a black frame; where the probe landed, if anywhere.
    std::optional<Landing> DrawAgent()
    {
        const DrawCase& c = GetParam();
        C_FlockingEntity agent(0, 0, 5, c.previous.x, c.previous.y);
        *agent.position = c.current;
        graphics->ClearScreen(0, 0, 0);
        agent.Draw(c.fraction);
        return FindProbe(*graphics);
    }
};

TEST_P(DrawTest, DrawsAtTheInterpolatedTruncatedPosition)
{
    const DrawCase& c = GetParam();
    const std::optional<Landing> landing = DrawAgent();
    ASSERT_TRUE(landing.has_value()) << "nothing drawn; expected the corner at (" << c.x << ", "
                                     << c.y << ")";
    EXPECT_TRUE(landing->consistent) << "the drawn pixels are not one probe at one place";
    EXPECT_EQ(landing->x, c.x) << "corner column";
    EXPECT_EQ(landing->y, c.y) << "corner row";
    EXPECT_EQ(landing->pixels, VisiblePixels(c.x, c.y, graphics->width, graphics->height))
        << "drawn pixels";
}

// The corner the agent reports is the one Draw uses, so those who ask for it (the
// benchmark's recorded run) see where the sprite went.
TEST_P(DrawTest, ReportsTheCornerItDrawsAt)
{
    const DrawCase& c = GetParam();
    C_FlockingEntity agent(0, 0, 5, c.previous.x, c.previous.y);
    *agent.position = c.current;
    int x = -1;
    int y = -1;
    agent.DrawnCorner(c.fraction, x, y);
    EXPECT_EQ(x, c.x) << "corner column: expected " << c.x << ", got " << x;
    EXPECT_EQ(y, c.y) << "corner row: expected " << c.y << ", got " << y;
}

INSTANTIATE_TEST_SUITE_P(
    Fractions, DrawTest,
    ::testing::Values(
        DrawCase{"fraction 0 draws at previousPosition", {10, 20}, {20, 30}, 0.0f, 10, 20},
        DrawCase{"fraction 0.5 draws halfway", {10, 20}, {20, 30}, 0.5f, 15, 25},
        DrawCase{"fraction 1 draws at position", {10, 20}, {20, 30}, 1.0f, 20, 30},
        DrawCase{"halfway at (11.5, 20.5) truncates to (11, 20)", {10, 20}, {13, 21}, 0.5f, 11, 20},
        DrawCase{"equal positions draw there at fraction 0.7", {7.5f, 8.5f}, {7.5f, 8.5f}, 0.7f,
                 7, 8},
        DrawCase{"equal positions draw there at fraction 3", {7.5f, 8.5f}, {7.5f, 8.5f}, 3.0f,
                 7, 8},
        DrawCase{"equal positions draw there at a NaN fraction", {7.5f, 8.5f}, {7.5f, 8.5f}, kNaN,
                 7, 8},
        DrawCase{"(-0.5, 3.99) truncates towards zero to (0, 3)", {-0.5f, 3.99f}, {-0.5f, 3.99f},
                 0.0f, 0, 3},
        DrawCase{"(-16.5, 10) truncates towards zero to (-16, 10)", {-16.5f, 10}, {-16.5f, 10},
                 0.0f, -16, 10},
        DrawCase{"an interpolated (-0.5, 3.99) draws at (0, 3)", {0, 0}, {-1, 7.98f}, 0.5f, 0, 3},
        DrawCase{"a corner left of the screen is clipped", {-20, -3}, {-20, -3}, 0.0f, -20, -3},
        DrawCase{"a corner near the far edge is clipped", {60, 40}, {60, 40}, 0.0f, 60, 40}),
    DrawCaseName);

// Cases whose agent is not drawn at all.
class DrawNothingTest : public DrawTest
{
};

TEST_P(DrawNothingTest, LeavesTheFrameBufferBlack)
{
    const std::optional<Landing> landing = DrawAgent();
    EXPECT_FALSE(landing.has_value()) << landing->pixels << " pixels drawn with the corner at ("
                                      << landing->x << ", " << landing->y << ")";
}

INSTANTIATE_TEST_SUITE_P(
    OffScreen, DrawNothingTest,
    ::testing::Values(
        DrawCase{"a NaN position", {10, 10}, {kNaN, 10}, 0.5f},
        DrawCase{"a NaN previous position", {10, kNaN}, {10, 10}, 0.5f},
        DrawCase{"NaN in both positions", {kNaN, kNaN}, {kNaN, kNaN}, 0.0f},
        DrawCase{"a position beyond the int range", {1e10f, 5}, {1e10f, 5}, 0.0f},
        DrawCase{"a position below the int range", {5, -1e10f}, {5, -1e10f}, 0.0f},
        DrawCase{"an infinite position", {10, 10}, {10, std::numeric_limits<float>::infinity()},
                 0.5f},
        DrawCase{"wholly right of the screen", {64, 10}, {64, 10}, 0.0f}),
    DrawCaseName);

class WorldStepOrderTest : public DrawFixture
{
};

// The world updates and moves entity i before it updates entity i + 1. A starts at
// previousPosition (10, 10), position (12, 10); B at (50, 10); both (1, 1), no
// separation. A: alignment (1, 1), cohesion ((50 - 10) / 100, 0): (1.4, 1); its move
// sets previousPosition (12, 10). B then sees A's new velocity (1.4, 1) and
// previousPosition (12, 10): cohesion ((12 - 50) / 100, 0), velocity (1.02, 1).
TEST_F(WorldStepOrderTest, UpdatesAndMovesEachAgentBeforeTheNextIsUpdated)
{
    C_World* world = C_World::GetInstance();
    auto* first = new C_FlockingEntity(0, 0, 5, 10.0f, 10.0f);
    *first->position = C_Vector2(12.0f, 10.0f);
    auto* second = new C_FlockingEntity(0, 0, 5, 50.0f, 10.0f);
    world->entities = {first, second};

    kit.SetTime(51);
    world->RunFrame();

    const C_Vector2 firstVelocity(1.0f + (50.0f - 10.0f) / 100.0f, 1.0f + (10.0f - 10.0f) / 100.0f);
    EXPECT_SAME_VECTOR(firstVelocity, *first->velocity);
    EXPECT_SAME_VECTOR(C_Vector2(12.0f, 10.0f), *first->previousPosition);
    EXPECT_SAME_VECTOR(C_Vector2(12.0f + firstVelocity.x * 5.0f, 10.0f + firstVelocity.y * 5.0f),
                       *first->position);

    const C_Vector2 secondVelocity(firstVelocity.x + (12.0f - 50.0f) / 100.0f,
                                   firstVelocity.y + (10.0f - 10.0f) / 100.0f);
    EXPECT_SAME_VECTOR(secondVelocity, *second->velocity);
    EXPECT_SAME_VECTOR(C_Vector2(50.0f + secondVelocity.x * 5.0f, 10.0f + secondVelocity.y * 5.0f),
                       *second->position);
}
}
